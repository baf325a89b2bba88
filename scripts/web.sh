#!/bin/sh
# web.sh: builds the page, build/web/qel.html (or $QEL_BUILD_DIR/web/qel.html): one file that
# opens from file:// with no server or network. Installs Debian's emscripten when it is missing;
# the WebAssembly build tree is build/wasm. The npm packages of web/npm (Graphviz for the page,
# axe-core for its tests), at the versions its lock file pins, go to build/npm.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/packages.sh"
BUILD=${QEL_BUILD_DIR:-$ROOT/build}
install_missing $QEL_WEB_BUILD_PACKAGES

# npm ci again only when the lock file changed since the last install.
NPM_DIR=$BUILD/npm
if ! cmp -s "$ROOT/web/npm/package-lock.json" "$NPM_DIR/package-lock.json" || [ ! -d "$NPM_DIR/node_modules" ]; then
  command -v npm >/dev/null || { echo "web: npm is missing (it comes with Node.js)"; exit 1; }
  rm -rf "$NPM_DIR"
  mkdir -p "$NPM_DIR"
  cp "$ROOT/web/npm/package.json" "$ROOT/web/npm/package-lock.json" "$NPM_DIR/"
  (cd "$NPM_DIR" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

# Debian's emscripten needs the acorn module that Debian keeps under /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$ROOT" -B "$BUILD/wasm" -G Ninja -DQEL_BUILD_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DQEL_WEB_OUTPUT_DIR="$BUILD/web" -DQEL_WEB_NPM_DIR="$NPM_DIR/node_modules" >/dev/null
cmake --build "$BUILD/wasm"
echo "web: $BUILD/web/qel.html"
