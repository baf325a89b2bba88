#!/bin/sh
# run.sh: runs page_test.py with /usr/bin/python3, for which Debian installs Selenium (a python3
# earlier on PATH does not see it); reports the test skipped (77) when that Python is missing.
if [ -x /usr/bin/python3 ]; then
  exec /usr/bin/python3 "$(dirname "$0")/page_test.py" "$@"
fi
echo "SKIPPED: /usr/bin/python3 is missing; QEL_WEB=1 scripts/setup.sh installs the browser tests' packages"
exit 77
