// phases.cpp: qel-bench-phases, in-process timings of the engine's phases on the benchmark
// families: read (scanner and parser building the store), sets (compute_sets on the input
// grammar), correction, sets of the corrected grammar, report lines, and a whole run.
// Sizes come from QEL_PHASES_SIZES (comma-separated rule counts, default "1000,20000") and
// families from QEL_PHASES_FAMILIES (default: all of the linear ones).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/families.h"
#include "driver/analyzer.h"
#include "driver/report.h"
#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/reader/reader.h"

namespace {

// Reads `text` into the empty grammar store; false when the reader rejects it.
bool read_text(const std::string &text)
{
    reset_grammar();
    // The stream is opened for reading, so nothing is written through the const_cast. It reads the
    // string's own bytes, which must stay in place until the fclose below.
    FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (!in)
        return false;
    scanner_restart(in);
    int parsed = parse_grammar();
    std::fclose(in);
    return parsed == 0;
}

// The FIRST and FOLLOW lines of every row, written as the driver writes them.
std::string set_lines(std::size_t input_bytes)
{
    std::string out;
    // Reserves 96 bytes a rule, so 1000 rules start with 96000 bytes, to keep regrowth of the
    // string out of the report timing; a longer text still fits by growing.
    out.reserve(static_cast<std::size_t>(rule_count) * 96);
    append_set_lines(out, rule_count, rule_count, FirstSets, follow_count, FollowSets,
                     input_bytes);
    return out;
}

void phase_read(benchmark::State &state, const std::string &text)
{
    // The timing covers the whole of read_text: clearing the store and opening and closing the
    // memory stream as well as the parse.
    for (auto _ : state)
        if (!read_text(text))
            state.SkipWithError("rejected");
    reset_grammar();
}

void phase_sets(benchmark::State &state, const std::string &text)
{
    read_text(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(compute_sets());
    reset_grammar();
}

void phase_correction(benchmark::State &state, const std::string &text)
{
    // The correction works on the store in place, so each pass needs a freshly read grammar with
    // its sets computed. That preparation runs with the clock paused; without it, later passes
    // would time an already corrected grammar.
    for (auto _ : state) {
        state.PauseTiming();
        read_text(text);
        compute_sets();
        state.ResumeTiming();
        correct_grammar();
    }
    reset_grammar();
}

void phase_sets_corrected(benchmark::State &state, const std::string &text)
{
    read_text(text);
    compute_sets();
    // The correction needs the sets of the input grammar first, so compute_sets runs once before
    // the clock starts and the loop times it on the corrected store.
    correct_grammar();
    for (auto _ : state)
        benchmark::DoNotOptimize(compute_sets());
    reset_grammar();
}

void phase_report(benchmark::State &state, const std::string &text)
{
    read_text(text);
    compute_sets();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string lines = set_lines(text.size());
        bytes = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    reset_grammar();
}

void phase_run(benchmark::State &state, const std::string &text)
{
    // A writable array, since mkdtemp replaces the X's in place with the name it created.
    char dir[] = "/tmp/qel-phases.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Analyzer *analyzer = Analyzer::instance();
    analyzer->set_work_directory(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer->run(text));
    // rmdir removes an empty directory only, so the work file has to go first.
    unlink((std::string(dir) + "/qel.tmp").c_str());
    rmdir(dir);
}

// Cuts a comma-separated list into items, taking the fallback when the variable is unset or empty.
// Empty items are dropped: "1000,,20000" gives two.
std::vector<std::string> split(const char *list, const char *fallback)
{
    std::vector<std::string> items;
    std::istringstream in(list && *list ? list : fallback);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

void register_phases()
{
    using Phase = void (*)(benchmark::State &, const std::string &);
    static const std::pair<const char *, Phase> kPhases[] = {
        {"read", phase_read},         {"sets", phase_sets},
        {"correction", phase_correction}, {"sets_corrected", phase_sets_corrected},
        {"report", phase_report},     {"run", phase_run},
    };
    // The empty fallback gives an empty list, which stands for the default choice below; "tower"
    // is left out there because its output outgrows its rules.
    std::vector<std::string> families = split(std::getenv("QEL_PHASES_FAMILIES"), "");
    if (families.empty())
        for (const GrammarFamily &f : grammar_families())
            if (f.linear_output)
                families.push_back(f.name);
    for (const std::string &name : families) {
        const GrammarFamily *family = find_family(name);
        if (!family)
            continue;
        for (const std::string &size : split(std::getenv("QEL_PHASES_SIZES"), "1000,20000")) {
            std::string text = family->generate(std::atoi(size.c_str()));
            // Names read family/size/phase, such as "expr/1000/read". The benchmarks run after
            // this function has returned, so each registration keeps its own copy of the text. The
            // defaults give 7 families by 2 sizes by 6 phases, 84 benchmarks.
            for (const auto &[phase, run] : kPhases)
                benchmark::RegisterBenchmark((name + "/" + size + "/" + phase).c_str(), run, text)
                    ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // The scanner's echo is sent to the null device before any phase runs, so that it does not mix
    // with the results; the stream stays open because the scanner holds it until exit.
    FILE *sink = std::fopen("/dev/null", "w");
    if (sink)
        scanner_set_echo(sink);
    register_phases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
