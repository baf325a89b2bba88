#!/bin/sh
# web.sh: builds the page, build/web/qel.html (or $QEL_BUILD_DIR/web/qel.html): one file that
# opens from file:// with no server or network. Installs Debian's emscripten when it is missing;
# the WebAssembly build tree is build/wasm.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/packages.sh"
BUILD=${QEL_BUILD_DIR:-$ROOT/build}
install_missing $QEL_WEB_BUILD_PACKAGES

# Debian's emscripten needs the acorn module that Debian keeps under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$ROOT" -B "$BUILD/wasm" -G Ninja -DQEL_BUILD_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DQEL_WEB_OUTPUT_DIR="$BUILD/web" >/dev/null
cmake --build "$BUILD/wasm"
echo "web: $BUILD/web/qel.html"
