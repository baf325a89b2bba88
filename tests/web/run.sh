#!/bin/sh
# run.sh: runs page_test.py with /usr/bin/python3, for which Debian installs Selenium (a python3
# earlier on PATH does not see it); reports the test skipped (77) when that Python is missing.
# The browser and the tests keep their temporary files in a folder of their own, removed at the
# end (Chromium leaves a folder with its singleton socket in $TMPDIR for every start).
if [ ! -x /usr/bin/python3 ]; then
  echo "SKIPPED: /usr/bin/python3 is missing; QEL_WEB=1 scripts/setup.sh installs the browser tests' packages"
  exit 77
fi
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/qel-web-tests.XXXXXX") || exit 1
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
/usr/bin/python3 "$(dirname "$0")/page_test.py" "$@"
