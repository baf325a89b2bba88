#!/bin/sh
# hostile.sh: times qel-cli on hostile and huge grammar files and prints, for each, its size,
# the exit status expected and got (0 accepted, 1 rejected), the median wall time, the peak
# memory and the throughput. Sizes step by ten where the figure is about growth.
# Settings (environment): QEL_HOSTILE_BUILD (build folder, default build/rel), QEL_HOSTILE_REPS,
# QEL_HOSTILE_TIMEOUT (CPU seconds per run), QEL_HOSTILE_MEMORY_MB (address space per run).
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QEL_HOSTILE_BUILD:-$ROOT/build/rel}
REPS=${QEL_HOSTILE_REPS:-3}
LIMIT_S=${QEL_HOSTILE_TIMEOUT:-120}
LIMIT_MB=${QEL_HOSTILE_MEMORY_MB:-8192}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target qel-cli qel-bench-measure >/dev/null
CLI=$BUILD/cli/qel-cli
MEASURE=$BUILD/bench/qel-bench-measure
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qel-hostile.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
IN=$WORK/input.qel

# ==== the inputs ====

# $1 bytes of one letter pattern (a run of letters, no separator).
letters() { head -c "$1" /dev/zero | tr '\0' 'q'; }
# $1 bytes that are all separators: every byte value of the class "other", in turn.
separators() {
  awk -v n="$1" 'BEGIN { for (b = 1; b < 256; b++) if (b != 10 && b != 124 && !(b >= 65 && b <= 90) &&
                         !(b >= 97 && b <= 122) && index("()*+-/:;<=>[]{}", sprintf("%c", b)) == 0)
                           s = s sprintf("%c", b);
                         for (; n >= length(s); n -= length(s)) printf "%s", s;
                         printf "%s", substr(s, 1, n) }'
}
# $1 productions "r<name> ::= a <name> | b", each left side a name of its own.
productions() {
  awk -v n="$1" 'function name(i,  s) { s = ""; do { s = s sprintf("%c", 97 + i % 26);
                 i = int(i / 26) } while (i > 0); return "r" s }
               BEGIN { for (i = 0; i < n; i++) printf "%s ::= a %s | b\n", name(i), name(i + 1) }'
}

make_input() {
  case $1 in
  random-*) head -c "$2" /dev/urandom ;;
  separators-*) separators "$2"; printf 'S ::= a | b\n' ;;
  symbol-*) printf 'S ::= '; letters "$2"; printf ' | b\n' ;;
  productions-*) productions "$2" ;;
  lone-cr-*) productions "$2" | tr '\n' '\r' ;;
  esac >"$IN"
}

# ==== the table ====

MB=1048576
ENTRIES="random-1mb:$MB:1 random-10mb:$((10 * MB)):1 random-100mb:$((100 * MB)):1
separators-1mb:$MB:0 separators-10mb:$((10 * MB)):0 separators-100mb:$((100 * MB)):0
symbol-1mb:$MB:0 symbol-10mb:$((10 * MB)):0 symbol-100mb:$((100 * MB)):0
productions-1e4:10000:0 productions-1e5:100000:0 productions-1e6:1000000:0
lone-cr-1e6:1000000:1"

printf '%-18s %10s %6s %8s %10s %9s %9s\n' entry bytes expect got median_s peak_MB MB/s
for entry in $ENTRIES; do
  name=${entry%%:*}
  rest=${entry#*:}
  size=${rest%%:*}
  expect=$(echo "${rest#*:}" | sed 's/^0$/ok/; s/^1$/exit1/')
  make_input "$name" "$size"
  bytes=$(wc -c <"$IN")
  set -- $("$MEASURE" "$REPS" "$LIMIT_S" "$LIMIT_MB" "$WORK/out" -- "$CLI" "$IN")
  awk -v n="$name" -v b="$bytes" -v e="$expect" -v g="$1" -v t="$2" -v p="$4" 'BEGIN {
    printf "%-18s %10d %6s %8s %10.3f %9.1f %9.1f%s\n", n, b, e, g, t, p / 1024,
           (t > 0 ? b / 1048576 / t : 0), (e == g ? "" : "  <-- unexpected") }'
done
