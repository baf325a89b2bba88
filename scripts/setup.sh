#!/bin/sh
# setup.sh: installs the Debian packages that the build needs when they are missing, then
# configures and builds into build/ (or $QEL_BUILD_DIR). Sourced by run.sh and test.sh.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QEL_BUILD_DIR:-$ROOT/build}
PACKAGES="build-essential cmake ninja-build flex bison libgtest-dev libgmock-dev qt6-base-dev \
qt6-translations-l10n libx11-dev nlohmann-json3-dev ${QEL_EXTRA_PACKAGES:-}"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja ${QEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD"
