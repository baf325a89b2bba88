#!/bin/sh
# run.sh: builds Qel and opens the window with a bundled example grammar loaded. Without a
# display it says so and checks the same example with qel-cli instead.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/setup.sh"
EXAMPLE="$ROOT/examples/expression.qel"
if [ -n "${DISPLAY:-}" ] && { ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; }; then
  exec "$BUILD/app/qel" "$EXAMPLE"
fi
echo "Brak ekranu, na którym można otworzyć okno: przykład $EXAMPLE sprawdza qel-cli."
exec "$BUILD/cli/qel-cli" "$EXAMPLE"
