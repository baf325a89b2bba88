#!/bin/sh
# screenshot.sh: takes a picture of the window with an analysed grammar under a private X server.
# Starts Xvfb (and openbox for a window frame, when installed), opens an example in qel, clicks
# Check and Show corrected, and saves the whole 710 x 493 window as a PNG; given RESULTS.txt, it
# then also saves the results file through Ctrl+S and the file dialog.
#   scripts/screenshot.sh [OUTPUT.png [GRAMMAR.qel [RESULTS.txt]]]
#   (defaults: docs/screenshot.png, examples/expression.qel, no results file)
# Needs: xvfb xdotool x11-utils imagemagick (openbox optional); qel built in $QEL_BUILD_DIR or build/.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QEL_BUILD_DIR:-$ROOT/build}
QEL=${QEL:-$BUILD/app/qel}
OUT=$(realpath -m "${1:-$ROOT/docs/screenshot.png}")
GRAMMAR=$(realpath "${2:-$ROOT/examples/expression.qel}")
RESULTS=${3:+$(realpath -m "$3")}
for tool in Xvfb xdotool xwininfo xprop import; do
  command -v $tool >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 2; }
done
[ -x "$QEL" ] || { echo "screenshot.sh: $QEL is not built" >&2; exit 2; }
QEL=$(realpath "$QEL")

N=90
while [ -e /tmp/.X11-unix/X$N ] || [ -e /tmp/.X$N-lock ]; do N=$((N + 1)); done
export DISPLAY=:$N
WORK=$(mktemp -d)
PIDS=""
cleanup() {
  for pid in $PIDS; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS="$!"
for i in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  openbox >"$WORK/openbox.log" 2>&1 &
  PIDS="$! $PIDS"
  sleep 0.5
fi
(cd "$WORK" && XDG_RUNTIME_DIR="$WORK" exec "$QEL" "$GRAMMAR") >"$WORK/qel.log" 2>&1 &
PIDS="$! $PIDS"

TITLE="Qel - $(basename "$GRAMMAR")"
WID=$(timeout 20 xdotool search --sync --name "^$TITLE\$" | head -n 1) || true
[ -n "$WID" ] || { echo "screenshot.sh: no window \"$TITLE\"" >&2; cat "$WORK/qel.log" >&2; exit 1; }
sleep 0.5
# The window's client area on the screen, and the window manager's frame around it.
X=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$WID" | awk '/Absolute upper-left Y/ {print $4}')
set -- $(xprop -id "$WID" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,) 0 0 0 0
LEFT=$1 TOP=$3

# Toolbar buttons 3 (Check) and 4 (Show corrected), below the menu bar.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
click 121 42
timeout 10 xdotool search --sync --name '^Informacja$' >/dev/null ||
  { echo "screenshot.sh: no answer to Check" >&2; exit 1; }
sleep 0.3
xdotool key Return
sleep 0.3
click 162 42
xdotool mousemove 1000 750
xdotool windowactivate "$WID" 2>/dev/null || true
sleep 0.8

mkdir -p "$(dirname "$OUT")"
import -window root -crop 710x493+$((X - LEFT))+$((Y - TOP)) +repage "$OUT"
echo "$OUT"

if [ -n "$RESULTS" ]; then
  rm -f "$RESULTS"
  xdotool key ctrl+s
  sleep 1
  xdotool type --delay 20 "$RESULTS"
  xdotool key Return
  for i in $(seq 50); do [ -s "$RESULTS" ] && break; sleep 0.1; done
  [ -s "$RESULTS" ] || { echo "screenshot.sh: the results file was not saved" >&2; exit 1; }
  echo "$RESULTS"
fi
