#!/bin/sh
# modes.sh: the peak memory of qel-cli per input byte in every mode, the figures that the
# memory estimates of driver/run_limits.h rest on. For each grammar (the linear families of
# qel-bench-gen and hostile shapes: many one-character alternatives, punctuation symbols, wide
# tables, self-references) the peak beyond the program's own (qel-cli --version) divided by
# the grammar's size, for the default run, --textbook, --textbook --json and --readable; then
# per sentence byte for --parse-file in text (cut, and with --steps all), JSON and DOT on sentences of 10^5 and 4·10^5
# tokens. Settings (environment): QEL_MODES_BUILD, QEL_MODES_SIZES, QEL_MODES_MEMORY_MB.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QEL_MODES_BUILD:-$ROOT/build/bench}
SIZES=${QEL_MODES_SIZES:-"5000 20000 100000"}
LIMIT_MB=${QEL_MODES_MEMORY_MB:-16384}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON \
  -DQEL_BUILD_APP=OFF >/dev/null
cmake --build "$BUILD" --target qel-cli qel-bench-gen qel-bench-measure >/dev/null
GEN=$BUILD/bench/qel-bench-gen
MEASURE=$BUILD/bench/qel-bench-measure
CLI=$BUILD/cli/qel-cli
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qel-modes.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

peak_kb() {  # the peak resident memory of one run of qel-cli with the arguments given
  "$MEASURE" 1 600 "$LIMIT_MB" "$WORK/out" -- "$CLI" --max-input=2G "$@" | awk '{ print $4 }'
}
BASE_KB=$(peak_kb --version)
per_byte() {  # SIZE PEAK_KB: bytes of peak beyond the program's own per input byte
  awk -v s="$1" -v p="$2" -v b="$BASE_KB" 'BEGIN { printf "%d", (p - b) * 1024 / s }'
}

# ==== grammars ====
name() { awk -v i="$1" -v k="$2" 'BEGIN { for (j = 0; j < k; j++) { printf "%c", 97 + int(i / 26 ^ j) % 26 } }'; }
shapes() {
  awk 'BEGIN { srand(1); for (i = 0; i < 2000; i++) { printf "S%c%c%c ::=", 97 + i % 26, 97 + int(i / 26) % 26, 97 + int(i / 676) % 26
                for (j = 0; j < 500; j++) printf "%s %c", j ? " |" : "", 97 + int(rand() * 26); print "" } }' >"$WORK/onechar.qel"
  awk 'BEGIN { p = "()*+-/:;<=>[]{}"; for (i = 0; i < 2000; i++) { printf "S%c%c%c ::=", 97 + i % 26, 97 + int(i / 26) % 26, 97 + int(i / 676) % 26
                for (j = 0; j < 500; j++) printf "%s %s", j ? " |" : "", substr(p, j % 15 + 1, 1); print "" } }' >"$WORK/punctuation.qel"
  awk 'BEGIN { for (i = 0; i < 3000; i++) { printf "A%c%c%c ::=", 97 + i % 26, 97 + int(i / 26) % 26, 97 + int(i / 676) % 26
                for (j = 0; j < 60; j++) printf "%s t%c%c", j ? " |" : "", 97 + j % 26, 97 + int(j / 26); print "" } }' >"$WORK/wide.qel"
  awk 'BEGIN { for (i = 0; i < 100000; i++) { n = sprintf("A%c%c%c%c", 97 + i % 26, 97 + int(i / 26) % 26, 97 + int(i / 676) % 26, 97 + int(i / 17576) % 26)
                print n " ::= " n " | a" } }' >"$WORK/selfref.qel"
}
shapes
printf '%-16s %10s %8s %9s %9s %9s\n' grammar bytes default textbook json readable
for family in expr shared lang names fib; do
  for n in $SIZES; do
    "$GEN" "$family" "$n" >"$WORK/g.qel"
    set -- "$family-$n" "$WORK/g.qel"
    size=$(wc -c <"$2")
    printf '%-16s %10s %8s %9s %9s %9s\n' "$1" "$size" "$(per_byte "$size" "$(peak_kb "$2")")" \
      "$(per_byte "$size" "$(peak_kb --textbook "$2")")" "$(per_byte "$size" "$(peak_kb --textbook --json "$2")")" \
      "$(per_byte "$size" "$(peak_kb --readable "$2")")"
  done
done
for shape in onechar punctuation wide selfref; do
  g=$WORK/$shape.qel
  size=$(wc -c <"$g")
  printf '%-16s %10s %8s %9s %9s %9s\n' "$shape" "$size" "$(per_byte "$size" "$(peak_kb "$g")")" \
    "$(per_byte "$size" "$(peak_kb --textbook "$g")")" "$(per_byte "$size" "$(peak_kb --textbook --json "$g")")" \
    "$(per_byte "$size" "$(peak_kb --readable "$g")")"
done

# ==== sentences ====
printf 'E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a\n' >"$WORK/expr.qel"
printf 'S ::= a S | a\n' >"$WORK/right.qel"
printf '\n%-22s %8s %10s %6s %6s %6s %6s\n' sentence tokens bytes text all json dot
for tokens in 100000 400000; do
  awk -v n="$tokens" 'BEGIN { printf "a"; for (i = 0; i < n / 6; i++) printf " + a * ( a )" }' >"$WORK/expr.txt"
  awk -v n="$tokens" 'BEGIN { for (i = 0; i < n; i++) printf "a " }' >"$WORK/right.txt"
  for run in "expr corrected" "expr input" "right corrected"; do
    set -- $run
    s=$WORK/$1.txt
    size=$(wc -c <"$s")
    printf '%-22s %8s %10s %6s %6s %6s %6s\n' "$1 ($2)" "$tokens" "$size" \
      "$(per_byte "$size" "$(peak_kb --parse-file "$s" --parse-with "$2" "$WORK/$1.qel")")" \
      "$(per_byte "$size" "$(peak_kb --parse-file "$s" --parse-with "$2" --steps all "$WORK/$1.qel")")" \
      "$(per_byte "$size" "$(peak_kb --parse-file "$s" --parse-with "$2" --json "$WORK/$1.qel")")" \
      "$(per_byte "$size" "$(peak_kb --parse-file "$s" --parse-with "$2" --dot "$WORK/$1.qel")")"
  done
done
