#!/bin/sh
# package-check.sh: builds the Debian package in build/package with Debian's own compiler and
# linker flags, runs lintian on it (any line it prints fails the check), then, as root, installs
# it with apt-get, tries the installed programs and desktop entry, and removes it again, checking
# that none of its files is left. Elsewhere the install test is skipped with a message.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
PACKAGE_DIR=$ROOT/build/package

# ==== build ====
# Flags as a Debian package build sets them (hardening included); a fresh cache reads them again.
fail() { echo "package-check: $*"; exit 1; }
command -v dpkg-buildflags >/dev/null ||
  fail "dpkg-buildflags is missing; ./scripts/setup.sh installs it"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$PACKAGE_DIR/CMakeCache.txt"
QEL_BUILD_DIR=$PACKAGE_DIR QEL_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=None -DQEL_BUILD_TESTS=OFF" \
  QEL_EXTRA_PACKAGES="lintian desktop-file-utils" sh ./scripts/setup.sh
rm -f "$PACKAGE_DIR"/*.deb
(cd "$PACKAGE_DIR" && cpack -G DEB >cpack.log 2>&1) || { cat "$PACKAGE_DIR/cpack.log"; exit 1; }

# The package goes to a folder that every user may read: lintian runs as nobody when this runs as
# root (lintian warns about root), and apt-get's download user reads the file too.
WORK=$(mktemp -d)
chmod 755 "$WORK"
cp "$PACKAGE_DIR"/qel_*.deb "$WORK/"
DEB=$(ls "$WORK"/qel_*.deb)
chmod 644 "$DEB"
INSTALLED_BY_US=0
cleanup() {
  if [ "$INSTALLED_BY_US" -eq 1 ]; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=600 qel >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# ==== lintian ====
AS_USER=""
if [ "$(id -u)" -eq 0 ]; then
  AS_USER="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups env HOME=/tmp \
TMPDIR=/tmp"
fi
status=0
$AS_USER lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 || status=$?
echo "lintian $(basename "$DEB"):"
cat "$WORK/lintian.log"
if [ "$status" -ne 0 ] || [ -s "$WORK/lintian.log" ]; then
  fail "lintian reported the lines above"
fi
echo "(nothing)"

# ==== install and remove ====
if [ "$(id -u)" -ne 0 ]; then
  echo "package-check: not root, so the package is not installed and removed here"
  exit 0
fi
if dpkg-query -W -f='${Status}' qel 2>/dev/null | grep -q "install ok installed"; then
  echo "package-check: qel is installed on this machine already; install test skipped"
  exit 0
fi
# One install test at a time on this machine.
exec 9>/tmp/qel-package-check.lock
flock 9
APT="apt-get -y -qq -o DPkg::Lock::Timeout=600"
INSTALLED_BY_US=1
DEBIAN_FRONTEND=noninteractive $APT install "$DEB" >"$WORK/apt.log" 2>&1 ||
  { cat "$WORK/apt.log"; fail "apt-get install failed"; }
dpkg-query -L qel >"$WORK/files"
/usr/bin/qel-cli --version || fail "qel-cli --version failed"
/usr/bin/qel-cli --sets /usr/share/qel/examples/expression.qel >/dev/null ||
  fail "qel-cli rejected the installed example"
# The window's libraries load (its --help answers before any display is needed).
/usr/bin/qel --help >/dev/null || fail "qel --help failed"
ENTRY=/usr/share/applications/qel.desktop
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejected $ENTRY"
command -v "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$ENTRY")" >/dev/null ||
  fail "Exec of $ENTRY not found"
[ -f "/usr/share/icons/hicolor/32x32/apps/$(sed -n 's/^Icon=//p' "$ENTRY").png" ] ||
  fail "Icon of $ENTRY not found"
[ "$(man -w qel)" = /usr/share/man/man1/qel.1.gz ] || fail "man does not find qel(1)"
DEBIAN_FRONTEND=noninteractive $APT remove qel >"$WORK/apt.log" 2>&1 ||
  { cat "$WORK/apt.log"; fail "apt-get remove failed"; }
INSTALLED_BY_US=0
if dpkg-query -W -f='${Status}' qel 2>/dev/null | grep -qv "not-installed"; then
  fail "dpkg still knows qel after removal: $(dpkg-query -W -f='${Status}' qel)"
fi
# A folder that another package owns too (/usr/bin, hicolor's) stays; every other path of the
# package must be gone.
left=""
while read -r path; do
  [ -e "$path" ] || continue
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left="$left $path"
done <"$WORK/files"
if [ -n "$left" ]; then
  fail "left behind after removal:$left"
fi
echo "package-check: installed, qel-cli and the desktop entry work, removed without a trace"
