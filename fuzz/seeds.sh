#!/bin/sh
# seeds.sh BUILD-DIR CORPUS-DIR: makes the seed corpus of the fuzzers: the example grammars,
# the grammars written in the tests, and generated grammars. CORPUS-DIR/plain feeds qel_fuzz;
# CORPUS-DIR/no-memory holds the same texts behind a few failing-allocation numbers.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$1
CORPUS=$2
[ -n "$BUILD" ] && [ -n "$CORPUS" ] || { echo "usage: $0 BUILD-DIR CORPUS-DIR" >&2; exit 2; }
mkdir -p "$CORPUS/plain" "$CORPUS/no-memory"
cp "$ROOT"/examples/*.qel "$CORPUS/plain/"
"$BUILD/fuzz/qel_fuzz_seeds" "$CORPUS/plain" 300 $(find "$ROOT/tests" -name '*.cpp' | sort)
# The first two bytes (little-endian, plus one) name the allocation that fails.
for f in "$CORPUS"/plain/*; do
  name=$(basename "$f")
  for k in '\000\000' '\007\000' '\037\000' '\143\000'; do
    { printf "$k"; cat "$f"; } >"$CORPUS/no-memory/$(printf '%s' "$k" | tr -d '\\')-$name"
  done
done
echo "seeds: $(ls "$CORPUS/plain" | wc -l) texts"
