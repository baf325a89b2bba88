#!/bin/sh
# run.sh: builds Qel (Release) into build/bench and times qel-cli against the floor program
# (read, cut into tokens, hash every name) on every benchmark family and size. Prints one
# table: input and output size, wall time of both (the best of a few runs, taken in turns),
# their ratio, the growth exponent of qel-cli's time since the previous size, and qel-cli's peak
# memory, alone, in bytes per input byte (what the input limit's memory estimate rests on) and as
# a multiple of input plus output; then, per family, the figures that the targets name. Last,
# qel-cli --textbook beside the default run of qel-cli on the linear families
# (QEL_BENCH_TEXTBOOK_SIZES, "" to leave it out): both times, their ratio and the exponent;
# then qel-cli --transform's steps beside the default run (QEL_BENCH_TRANSFORM_SIZES).
# Then Debian's jikespg (-first -follow -notable, the same grammar renamed, installed here when
# missing) beside qel-cli at QEL_BENCH_JIKESPG_SIZES (default 1000; "" leaves it out); the memory
# per production of QEL_BENCH_SMALL_RULES rules "Ai ::= a b | c" (default 1000000; "" leaves it
# out). With QEL_BENCH_BEFORE naming another qel-cli (an older build), that one runs in the same
# turns in the jikespg rows and beside the 10^6 rules, and last, before and after in turns with
# the floor at QEL_BENCH_COMPARE_SIZES (default "1000 20000"; families whose output grows faster
# than the rules up to QEL_BENCH_FASTER_MAX), in the default run, --textbook and --textbook
# --json, and --parse of a sentence of QEL_BENCH_SENTENCE tokens (default 100000).
# Settings (environment): QEL_BENCH_SIZES ("" leaves the first table out), QEL_BENCH_FAMILIES,
# QEL_BENCH_REPS, QEL_BENCH_TIMEOUT (CPU seconds per run), QEL_BENCH_MEMORY_MB (address space
# per run), QEL_BENCH_FASTER_MAX (largest size for families whose output grows faster than the
# rules), QEL_BENCH_STAT ("best" or "median" of the runs), QEL_BENCH_BUILD, and the ones above.
# Only what the targets name, before and after (the first tables left out):
#   QEL_BENCH_BEFORE=/path/to/old/qel-cli QEL_BENCH_SIZES= QEL_BENCH_TEXTBOOK_SIZES= \
#   QEL_BENCH_TRANSFORM_SIZES= QEL_BENCH_LR_SIZES= bench/run.sh
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QEL_BENCH_BUILD:-$ROOT/build/bench}
SIZES=${QEL_BENCH_SIZES-"100 200 500 1000 2000 5000 10000 20000"}
REPS=${QEL_BENCH_REPS:-5}
LIMIT_S=${QEL_BENCH_TIMEOUT:-60}
LIMIT_MB=${QEL_BENCH_MEMORY_MB:-8192}
FASTER_MAX=${QEL_BENCH_FASTER_MAX:-5000}
# The best run is the least disturbed by whatever else the machine is doing.
STAT=${QEL_BENCH_STAT:-best}
TIME_FIELD=3  # of qel-bench-measure's line: 2 the median, 3 the best
[ "$STAT" = median ] && TIME_FIELD=2

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=ON \
  -DQEL_BUILD_APP=OFF >/dev/null
cmake --build "$BUILD" --target qel-cli qel-bench-gen qel-bench-floor qel-bench-measure >/dev/null

GEN=$BUILD/bench/qel-bench-gen
FLOOR=$BUILD/bench/qel-bench-floor
MEASURE=$BUILD/bench/qel-bench-measure
CLI=$BUILD/cli/qel-cli
FAMILIES=${QEL_BENCH_FAMILIES:-$("$GEN" --list | cut -f1)}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qel-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

echo "qel-cli against the floor; $STAT of up to $REPS runs; limits ${LIMIT_S} s CPU, ${LIMIT_MB} MB"
"$GEN" --list | awk -F'\t' '{ printf "  %-7s %s\n", $1, $3 }'

# The floor and qel-cli run in turns, one run each, so that both meet the machine in the same
# state; the turns stop after REPS, or once qel-cli has used two seconds or failed. With an
# option as $2, the default run of qel-cli takes the floor's place and qel-cli runs with it.
measure_pair() {
  : >"$WORK/floor.runs"
  : >"$WORK/qel.runs"
  spent=0
  rep=0
  while [ "$rep" -lt "$REPS" ]; do
    if [ -n "${2:-}" ]; then
      "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/floor.out" -- "$CLI" "$1" >>"$WORK/floor.runs"
      "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/qel.out" -- "$CLI" "$2" "$1" >>"$WORK/qel.runs"
    else
      "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/floor.out" -- "$FLOOR" "$1" >>"$WORK/floor.runs"
      "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/qel.out" -- "$CLI" "$1" >>"$WORK/qel.runs"
    fi
    rep=$((rep + 1))
    last=$(tail -n 1 "$WORK/qel.runs")
    spent=$(echo "$spent $last" | awk '{ print $1 + $3 }')
    case "$last" in ok\ *) ;; *) break ;; esac
    if awk -v s="$spent" 'BEGIN { exit !(s >= 2.0) }'; then break; fi
  done
}

# One line as qel-bench-measure prints it (STATUS MEDIAN MIN PEAK_KB BYTES) from its lines of
# single runs: the last status, the median and the least time, the largest peak, the last size.
summarise() {
  sort -k2,2g "$1" | awk '{ t[NR] = $2; if ($4 > peak) peak = $4 }
    END { printf "%s %.6f %.6f %d %d\n", st, t[int((NR + 1) / 2)], t[1], peak, bytes }' \
    st="$(tail -n 1 "$1" | cut -d' ' -f1)" bytes="$(tail -n 1 "$1" | cut -d' ' -f5)"
}

if [ -n "$SIZES" ]; then
echo
printf '%-7s %6s %9s %10s %9s %10s %7s %6s %9s %6s %6s  %s\n' family rules in_KB out_KB floor_ms \
  qel_ms ratio exp peak_MB B/in mem_x status
for family in $FAMILIES; do
  growth=$("$GEN" --list | awk -F'\t' -v f="$family" '$1 == f { print $2 }')
  prev=""
  stopped=""
  for n in $SIZES; do
    if [ "$growth" != linear ] && [ "$n" -gt "$FASTER_MAX" ]; then
      continue
    fi
    if [ -n "$stopped" ]; then
      printf '%-7s %6s %9s %10s %9s %10s %7s %6s %9s %6s %6s  %s\n' "$family" "$n" - - - - - - - - - \
        "not run ($stopped at a smaller size)"
      continue
    fi
    "$GEN" "$family" "$n" >"$WORK/grammar.qel"
    in_bytes=$(wc -c <"$WORK/grammar.qel")
    measure_pair "$WORK/grammar.qel"
    floor=$(summarise "$WORK/floor.runs")
    qel=$(summarise "$WORK/qel.runs")
    line=$(echo "$family $n $in_bytes $floor $qel $prev" | awk -v limit_mb="$LIMIT_MB" -v stat="$STAT" '{
      fam = $1; n = $2; inb = $3; ft = stat == "median" ? $5 : $6; st = $9
      qt = stat == "median" ? $10 : $11; peak = $12; outb = $13
      pn = $14; pt = $15
      ex = (pn != "" && pt > 0 && st == "ok") ? sprintf("%.2f", log(qt / pt) / log(n / pn)) : "-"
      ratio = st == "ok" ? sprintf("%.1f", qt / ft) : "-"
      memx = st == "ok" ? sprintf("%.1f", peak * 1024 / (inb + outb)) : "-"
      perin = st == "ok" ? sprintf("%.0f", peak * 1024 / inb) : "-"
      out = st == "ok" ? sprintf("%.1f", outb / 1024) : "-"
      qms = st == "ok" ? sprintf("%.1f", qt * 1000) : sprintf(">%.0f", qt * 1000)
      if (st != "ok" && peak >= 0.95 * limit_mb * 1024) st = st "(memory)"
      printf "%-7s %6d %9.1f %10s %9.2f %10s %7s %6s %9.1f %6s %6s  %s|%s %.6f %s\n", fam, n,
        inb / 1024, out, ft * 1000, qms, ratio, ex, peak / 1024, perin, memx, st, n, qt, st }')
    echo "${line%%|*}"
    echo "$family ${line##*|} $in_bytes $(wc -c <"$WORK/qel.out") $(echo "$floor" | cut -d' ' -f"$TIME_FIELD")" \
      >>"$WORK/summary"
    set -- ${line##*|}
    if [ "$3" = ok ]; then prev="$1 $2"; else stopped=$3; fi
  done
done

echo
echo "Per family: exponent of qel-cli's time from 1000 to the largest size run (target <= 1.2 where"
echo "the output grows linearly; otherwise the exponent of time against output size, target ~1),"
echo "and the ratio to the floor at that size (target <= 10)."
awk '{
  fam = $1; n = $2; t = $3; st = $4; outb = $6; ft = $7
  if (st != "ok") { bad[fam] = 1; next }
  if (n >= 1000 && !(fam in n0)) { n0[fam] = n; t0[fam] = t; o0[fam] = outb }
  n1[fam] = n; t1[fam] = t; o1[fam] = outb; f1[fam] = ft
  if (!(fam in order)) { order[fam] = ++count; names[count] = fam }
}
END {
  for (i = 1; i <= count; ++i) {
    f = names[i]
    if (!(f in n0) || n1[f] == n0[f]) { printf "  %-7s too few sizes of 1000 rules or more\n", f; continue }
    e = log(t1[f] / t0[f]) / log(n1[f] / n0[f])
    eo = log(t1[f] / t0[f]) / log(o1[f] / o0[f])
    printf "  %-7s N %d..%d: time ~ N^%.2f, time ~ output^%.2f, ratio to floor %.1f%s\n", f,
      n0[f], n1[f], e, eo, t1[f] / f1[f], (f in bad) ? "  (larger sizes hit a limit)" : ""
  }
}' "$WORK/summary"
fi

TEXTBOOK_SIZES=${QEL_BENCH_TEXTBOOK_SIZES-"1000 5000 20000"}
if [ -n "$TEXTBOOK_SIZES" ]; then
echo
echo "qel-cli --textbook beside the default run; $STAT of up to $REPS runs each, taken in turns"
echo "(targets: ratio <= ~3 at 20000 rules, exponent <= 1.2)"
printf '%-7s %6s %10s %11s %7s %6s %9s %10s  %s\n' family rules default_ms textbook_ms ratio exp \
  peak_MB out_KB status
for family in $FAMILIES; do
  growth=$("$GEN" --list | awk -F'\t' -v f="$family" '$1 == f { print $2 }')
  [ "$growth" = linear ] || continue
  prev=""
  for n in $TEXTBOOK_SIZES; do
    "$GEN" "$family" "$n" >"$WORK/grammar.qel"
    measure_pair "$WORK/grammar.qel" --textbook
    plain=$(summarise "$WORK/floor.runs")
    textbook=$(summarise "$WORK/qel.runs")
    line=$(echo "$family $n $plain $textbook $prev" | awk -v stat="$STAT" '{
      dt = stat == "median" ? $4 : $5; st = $8; tt = stat == "median" ? $9 : $10
      peak = $11; outb = $12; pn = $13; pt = $14
      ex = (pn != "" && pt > 0 && st == "ok") ? sprintf("%.2f", log(tt / pt) / log($2 / pn)) : "-"
      printf "%-7s %6d %10.1f %11.1f %7.1f %6s %9.1f %10.1f  %s|%d %.6f\n", $1, $2, dt * 1000,
        tt * 1000, tt / dt, ex, peak / 1024, outb / 1024, st, $2, tt }')
    echo "${line%%|*}"
    prev=${line##*|}
  done
done
fi

# The best time of REPS runs (at most two seconds spent) of a command with its peak memory and
# output size: "SECONDS PEAK_KB BYTES", or "- - - STATUS" when it failed.
best_time() {
  : >"$WORK/lr.runs"
  rep=0
  spent=0
  while [ "$rep" -lt "$REPS" ]; do
    "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/lr.out" -- "$@" >>"$WORK/lr.runs"
    rep=$((rep + 1))
    last=$(tail -n 1 "$WORK/lr.runs")
    case "$last" in ok\ *) ;; *) echo "- - - ${last%% *}"; return ;; esac
    spent=$(echo "$spent $last" | awk '{ print $1 + $3 }')
    if awk -v s="$spent" 'BEGIN { exit !(s >= 2.0) }'; then break; fi
  done
  sort -k3,3g "$WORK/lr.runs" | head -n 1 | awk '{ printf "%.6f %d %d\n", $3, $4, $5 }'
}

# qel-cli --transform beside the default run on the linear families (QEL_BENCH_TRANSFORM_SIZES,
# "" to leave it out): the best of REPS runs of the default run, of useless, unit, factor and ll1
# with --readable (the steps and the grammar written), of ll1's whole report (the result read
# back and analysed), and the ratio of each to the default run. A step whose result outgrows
# --transform-limit (unit on a chain of units, ll1 on a ring of left recursion: results that
# grow as the square of the rules) shows "limit".
TRANSFORM_SIZES=${QEL_BENCH_TRANSFORM_SIZES-"1000 5000 20000"}
if [ -n "$TRANSFORM_SIZES" ]; then
echo
echo "qel-cli --transform beside the default run; best of up to $REPS runs each"
echo "(target: useless, unit, factor and ll1 within a few times the default run at 20000 rules)"
printf '%-7s %6s %10s %10s %10s %10s %10s %10s  %s\n' family rules default_ms useless_ms unit_ms \
  factor_ms ll1_ms report_ms "ratios (useless unit factor ll1 report)"
for family in $FAMILIES; do
  growth=$("$GEN" --list | awk -F'\t' -v f="$family" '$1 == f { print $2 }')
  [ "$growth" = linear ] || continue
  for n in $TRANSFORM_SIZES; do
    "$GEN" "$family" "$n" >"$WORK/grammar.qel"
    times=$(best_time "$CLI" "$WORK/grammar.qel" | cut -d' ' -f1)
    for step in useless unit factor ll1; do
      times="$times $(best_time "$CLI" --transform "$step" --readable "$WORK/grammar.qel" | cut -d' ' -f1)"
    done
    times="$times $(best_time "$CLI" --transform ll1 "$WORK/grammar.qel" | cut -d' ' -f1)"
    echo "$family $n $times" | awk '{
      printf "%-7s %6d", $1, $2
      for (i = 3; i <= 8; i++) printf " %10s", $i == "-" ? "limit" : sprintf("%.1f", $i * 1000)
      printf " "
      for (i = 4; i <= 8; i++) printf " %s", ($i == "-" || $3 == "-") ? "-" : sprintf("%.1f", $i / $3)
      printf "\n" }'
  done
done
fi

# qel-cli --lr beside the default run and bison on the linear families (QEL_BENCH_LR_SIZES, ""
# to leave it out): the best of REPS runs of each, the LALR(1) report's time, its ratio to the
# default run, its exponent since the previous size, LR(0) and SLR(1) beside it, and bison
# -fsyntax-only on the same grammar as a yacc file (symbols renamed n0.. and t0..) with the
# ratio of bison's time to ours.
LR_SIZES=${QEL_BENCH_LR_SIZES-"1000 5000 20000"}
if [ -n "$LR_SIZES" ]; then
BISON=$(command -v bison || true)

# The grammar file (one production per line, tokens between single spaces) as a yacc file.
qel_to_yacc() {
  awk 'NR == FNR { if (!($1 in nt)) nt[$1] = "n" count++; next }
    { line[FNR] = $0; lines = FNR }
    END {
      for (i = 1; i <= lines; i++) {
        n = split(line[i], w, " ")
        for (k = 3; k <= n; k++)
          if (w[k] != "|" && !(w[k] in nt) && !(w[k] in tm)) { tm[w[k]] = "t" tc; order[tc++] = w[k] }
      }
      printf "%%token"
      for (i = 0; i < tc; i++) printf " %s", tm[order[i]]
      printf "\n%%%%\n"
      for (i = 1; i <= lines; i++) {
        n = split(line[i], w, " ")
        printf "%s:", nt[w[1]]
        for (k = 3; k <= n; k++) printf " %s", w[k] == "|" ? "|" : (w[k] in nt) ? nt[w[k]] : tm[w[k]]
        printf " ;\n"
      }
    }' "$1" "$1"
}

echo
echo "qel-cli --lr beside the default run and bison -fsyntax-only; best of up to $REPS runs each"
echo "(targets: lalr1 <= 5 x default at 20000 rules, exponent <= 1.2, bison/lalr1 >= 10;"
echo "lr0 and slr1 no slower than lalr1)"
printf '%-7s %6s %10s %9s %7s %6s %8s %8s %9s %8s %9s %10s\n' family rules default_ms lalr1_ms \
  ratio exp lr0_ms slr1_ms bison_ms bison_x peak_MB out_KB
for family in $FAMILIES; do
  growth=$("$GEN" --list | awk -F'\t' -v f="$family" '$1 == f { print $2 }')
  [ "$growth" = linear ] || continue
  prev=""
  failed=""
  for n in $LR_SIZES; do
    if [ -n "$failed" ]; then
      printf '%-7s %6s  not run (%s at a smaller size)\n' "$family" "$n" "$failed"
      continue
    fi
    "$GEN" "$family" "$n" >"$WORK/grammar.qel"
    default=$(best_time "$CLI" "$WORK/grammar.qel")
    lalr=$(best_time "$CLI" --lr lalr1 "$WORK/grammar.qel")
    lr0=$(best_time "$CLI" --lr lr0 "$WORK/grammar.qel")
    slr=$(best_time "$CLI" --lr slr1 "$WORK/grammar.qel")
    bison="-"
    if [ -n "$BISON" ]; then
      qel_to_yacc "$WORK/grammar.qel" >"$WORK/grammar.y"
      bison=$(best_time "$BISON" -fsyntax-only -Wnone "$WORK/grammar.y")
    fi
    line=$(echo "$family $n ${default%% *} $(echo "$lalr" | cut -d' ' -f1-3) ${lr0%% *} ${slr%% *} \
      ${bison%% *} $prev" | awk '{
      d = $3; l = $4; peak = $5; outb = $6; z = $7; s = $8; b = $9; pn = $10; pt = $11
      ex = (pn != "" && pt > 0 && l != "-") ? sprintf("%.2f", log(l / pt) / log($2 / pn)) : "-"
      r = (l != "-" && d != "-") ? sprintf("%.1f", l / d) : "-"
      bx = (l != "-" && b != "-") ? sprintf("%.1f", b / l) : "-"
      printf "%-7s %6d %10s %9s %7s %6s %8s %8s %9s %8s %9s %10s|%d %s\n", $1, $2,
        d == "-" ? "-" : sprintf("%.1f", d * 1000), l == "-" ? "-" : sprintf("%.1f", l * 1000), r, ex,
        z == "-" ? "-" : sprintf("%.1f", z * 1000), s == "-" ? "-" : sprintf("%.1f", s * 1000),
        b == "-" ? "-" : sprintf("%.1f", b * 1000), bx, l == "-" ? "-" : sprintf("%.1f", peak / 1024),
        l == "-" ? "-" : sprintf("%.1f", outb / 1024), $2, l }')
    echo "${line%%|*}"
    set -- ${line##*|}
    if [ "$2" != "-" ]; then prev="$1 $2"; else failed=$(echo "$lalr" | cut -d' ' -f4); fi
  done
done
fi

# ==== jikespg, small productions, before and after ====

# run_turns REPS CMD...: each command (a string; no argument of it holds a blank) run once per
# turn, REPS turns, into slot files turn0.runs, turn1.runs, ... in the order given.
run_turns() {
  reps=$1
  shift
  rm -f "$WORK"/turn*.runs
  i=0
  for cmd in "$@"; do : >"$WORK/turn$i.runs"; i=$((i + 1)); done
  rep=0
  while [ "$rep" -lt "$reps" ]; do
    i=0
    for cmd in "$@"; do
      # shellcheck disable=SC2086
      "$MEASURE" 1 "$LIMIT_S" "$LIMIT_MB" "$WORK/turn$i.out" -- $cmd >>"$WORK/turn$i.runs"
      i=$((i + 1))
    done
    rep=$((rep + 1))
    # A failed or cut-off run is not tried again.
    if cat "$WORK"/turn*.runs | grep -qv '^ok '; then break; fi
  done
}

# "STATUS TIME_MS PEAK_MB" of slot $1 after run_turns.
turn_result() {
  summarise "$WORK/turn$1.runs" | awk -v stat="$STAT" '{
    printf "%s %.1f %.1f\n", $1, (stat == "median" ? $2 : $3) * 1000, $4 / 1024 }'
}

# With QEL_BENCH_BEFORE, the older qel-cli runs in the same turns beside this one.
BEFORE=${QEL_BENCH_BEFORE:-}

# "A/B" of two times in ms, or "-" when either is missing.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.3f", a / b; else print "-" }'
}

JIKESPG_SIZES=${QEL_BENCH_JIKESPG_SIZES-1000}
if [ -n "$JIKESPG_SIZES" ]; then
  command -v jikespg >/dev/null 2>&1 || sh "$ROOT/scripts/packages.sh" jikespg
  echo
  echo "Debian's jikespg -first -follow -notable (LALR(1) states, FIRST and FOLLOW) beside qel-cli;"
  echo "$STAT of $REPS runs each, taken in turns; a jikespg status other than ok is its own failure"
  echo "(target: qel/jikes < 1)"
  if [ -n "$BEFORE" ]; then
    printf '%-7s %6s %10s %10s %10s %9s %9s  %s\n' family rules jikespg_ms before_ms qel_ms \
      before/j qel/jikes status
  else
    printf '%-7s %6s %10s %10s %9s  %s\n' family rules jikespg_ms qel_ms qel/jikes status
  fi
  for family in $FAMILIES; do
    for n in $JIKESPG_SIZES; do
      "$GEN" "$family" "$n" >"$WORK/grammar.qel"
      "$GEN" --jikespg "$family" "$n" >"$WORK/grammar.g"
      if [ -n "$BEFORE" ]; then
        (cd "$WORK" && run_turns "$REPS" "jikespg -first -follow -notable $WORK/grammar.g" \
          "$BEFORE $WORK/grammar.qel" "$CLI $WORK/grammar.qel")
        jikes=$(turn_result 0)
        # A failed jikespg (an abort, a refusal, the time limit) stops the turns at once; qel-cli's
        # runs are then taken again without it.
        first=1
        case "$jikes" in
        ok\ *) ;;
        *) run_turns "$REPS" "$BEFORE $WORK/grammar.qel" "$CLI $WORK/grammar.qel"; first=0 ;;
        esac
        set -- $jikes $(turn_result $first) $(turn_result $((first + 1)))
        printf '%-7s %6d %10s %10s %10s %9s %9s  jikespg %s, before %s, qel-cli %s\n' "$family" "$n" \
          "$2" "$5" "$8" "$(ratio "$5" "$2")" "$(ratio "$8" "$2")" "$1" "$4" "$7"
      else
        (cd "$WORK" && run_turns "$REPS" "jikespg -first -follow -notable $WORK/grammar.g" \
          "$CLI $WORK/grammar.qel")
        jikes=$(turn_result 0)
        first=1
        case "$jikes" in ok\ *) ;; *) run_turns "$REPS" "$CLI $WORK/grammar.qel"; first=0 ;; esac
        set -- $jikes $(turn_result $first)
        printf '%-7s %6d %10s %10s %9s  jikespg %s, qel-cli %s\n' "$family" "$n" "$2" "$5" \
          "$(ratio "$5" "$2")" "$1" "$4"
      fi
    done
  done
fi

SMALL_RULES=${QEL_BENCH_SMALL_RULES-1000000}
if [ -n "$SMALL_RULES" ]; then
  # Letters-only names: A followed by the rule's number in base 26 (a..z).
  awk -v n="$SMALL_RULES" 'BEGIN { for (i = 0; i < n; ++i) { s = ""; k = i
    do { s = sprintf("%c", 97 + k % 26) s; k = int(k / 26) } while (k > 0)
    printf "A%s ::= a b | c\n", s } }' >"$WORK/small.qel"
  echo
  echo "$SMALL_RULES productions \"Ai ::= a b | c\" (target: peak <= 600 MB)"
  if [ -n "$BEFORE" ]; then
    run_turns "$REPS" "$BEFORE --max-input=1G $WORK/small.qel" "$CLI --max-input=1G $WORK/small.qel"
    set -- $(turn_result 0)
    echo "  before: $2 ms, peak $3 MB," \
      "$(awk -v mb="$3" -v n="$SMALL_RULES" 'BEGIN { printf "%.0f", mb * 1048576 / n }') bytes a production ($1)"
    set -- $(turn_result 1)
  else
    run_turns "$REPS" "$CLI --max-input=1G $WORK/small.qel"
    set -- $(turn_result 0)
  fi
  echo "  qel-cli: $2 ms, peak $3 MB," \
    "$(awk -v mb="$3" -v n="$SMALL_RULES" 'BEGIN { printf "%.0f", mb * 1048576 / n }') bytes a production ($1)"
fi

[ -n "$BEFORE" ] || exit 0
COMPARE_SIZES=${QEL_BENCH_COMPARE_SIZES-"1000 20000"}
SENTENCE=${QEL_BENCH_SENTENCE:-100000}
echo
echo "Before ($BEFORE) and after ($CLI), in turns with the floor; $STAT of $REPS runs each;"
echo "ratios to the floor, or (modes) to the same build's default run; families whose output grows"
echo "faster than the rules only up to $FASTER_MAX rules (targets at 20000 rules: default <= 7 x the"
echo "floor on expr and lang, <= 12 on wide; --textbook --json <= 3 x default and <= 2 x --textbook's MB);"
echo "the sentence's after_x is after / before (target: <= 0.7 against the session's starting build)"
printf '%-7s %6s %-22s %9s %10s %10s %8s %8s %9s %9s\n' family rules mode floor_ms before_ms after_ms \
  before_x after_x before_MB after_MB
for family in $FAMILIES; do
  growth=$("$GEN" --list | awk -F'\t' -v f="$family" '$1 == f { print $2 }')
  for n in $COMPARE_SIZES; do
    if [ "$growth" != linear ] && [ "$n" -gt "$FASTER_MAX" ]; then
      continue
    fi
    "$GEN" "$family" "$n" >"$WORK/grammar.qel"
    run_turns "$REPS" "$FLOOR $WORK/grammar.qel" "$BEFORE $WORK/grammar.qel" "$CLI $WORK/grammar.qel"
    set -- $(turn_result 0) $(turn_result 1) $(turn_result 2)
    floor=$2 b_default=$5 a_default=$8
    printf '%-7s %6d %-22s %9s %10s %10s %8s %8s %9s %9s\n' "$family" "$n" default "$2" "$5" "$8" \
      "$(awk -v a="$5" -v b="$2" 'BEGIN { printf "%.1f", a / b }')" \
      "$(awk -v a="$8" -v b="$2" 'BEGIN { printf "%.1f", a / b }')" "$6" "$9"
    for mode in --textbook "--textbook --json"; do
      run_turns "$REPS" "$BEFORE $mode $WORK/grammar.qel" "$CLI $mode $WORK/grammar.qel"
      set -- $(turn_result 0) $(turn_result 1)
      printf '%-7s %6d %-22s %9s %10s %10s %8s %8s %9s %9s\n' "$family" "$n" "$mode" - "$2" "$5" \
        "$(awk -v a="$2" -v b="$b_default" 'BEGIN { printf "%.1f", a / b }')" \
        "$(awk -v a="$5" -v b="$a_default" 'BEGIN { printf "%.1f", a / b }')" "$3" "$6"
    done
  done
done
# A sentence of the expression example: a + a + ... + a, every step of the table written.
awk -v n="$SENTENCE" 'BEGIN { for (i = 0; i < n; i += 2) printf "a + "; print "a" }' >"$WORK/sentence.txt"
for mode in "--steps all" --json; do
  run_turns "$REPS" "$BEFORE --parse-file $WORK/sentence.txt $mode $ROOT/examples/expression.qel" \
    "$CLI --parse-file $WORK/sentence.txt $mode $ROOT/examples/expression.qel"
  set -- $(turn_result 0) $(turn_result 1)
  printf '%-7s %6s %-22s %9s %10s %10s %8s %8s %9s %9s\n' sentence "$SENTENCE" "--parse $mode" - "$2" "$5" \
    - "$(awk -v a="$5" -v b="$2" 'BEGIN { printf "%.2f", a / b }')" "$3" "$6"
done
