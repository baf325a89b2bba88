#!/bin/sh
# setup.sh: installs the Debian packages that the build needs when they are missing, then
# configures and builds into build/ (or $QEL_BUILD_DIR). Sourced by run.sh and test.sh.
# QEL_WEB=1 installs the page's build and browser packages as well (scripts/web.sh builds it).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/packages.sh"
BUILD=${QEL_BUILD_DIR:-$ROOT/build}
PACKAGES="build-essential cmake ninja-build flex bison libgtest-dev libgmock-dev qt6-base-dev \
qt6-translations-l10n qt6-svg-dev libgraphviz-dev pkg-config libx11-dev nlohmann-json3-dev rapidjson-dev \
${QEL_EXTRA_PACKAGES:-}"

if [ "${QEL_WEB:-0}" = 1 ]; then
  PACKAGES="$PACKAGES $QEL_WEB_BUILD_PACKAGES $QEL_WEB_TEST_PACKAGES"
fi
install_missing $PACKAGES

cmake -S "$ROOT" -B "$BUILD" -G Ninja ${QEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD"
