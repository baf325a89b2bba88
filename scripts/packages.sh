#!/bin/sh
# packages.sh: installs the Debian packages named that are not installed yet, and names the
# packages of the page's build and of its browser tests. Sourced by setup.sh and web.sh; run on
# its own, installs the packages given as arguments. Fails when apt-get cannot install them.
QEL_WEB_BUILD_PACKAGES="emscripten node-acorn cmake ninja-build flex bison nlohmann-json3-dev rapidjson-dev"
QEL_WEB_TEST_PACKAGES="chromium chromium-driver python3-selenium"

install_missing() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
}

case "$0" in
  *packages.sh) set -e; install_missing "$@" ;;
esac
