#!/bin/sh
# run.sh: builds Qel and checks a bundled example grammar with qel-cli.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/setup.sh"
"$BUILD/cli/qel-cli" "$ROOT/examples/expression.qel"
