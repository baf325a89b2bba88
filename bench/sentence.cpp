// sentence.cpp: qel-bench-sentence, in-process timings of the sentence parsers: the predictive
// parse of 10^5 tokens on a 1000-rule LL(1) grammar, and the general parser at growing lengths
// on unambiguous grammars (left recursion, right recursion) and on an ambiguous one, each with
// the growth that Google Benchmark fits to the lengths.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/sentence/general.h"
#include "engine/sentence/predictive.h"

namespace {

// Grammars by hand: rules of (lhs, alternatives of names); names without a rule are terminals.
using Alts = std::vector<std::vector<std::string>>;

textbook::Grammar grammar(const std::vector<std::pair<std::string, Alts>> &rules)
{
    textbook::Grammar g;
    auto id = [&g](const std::string &name) {
        for (std::size_t i = 0; i < g.names.size(); ++i)
            if (g.names[i] == name)
                return static_cast<int32_t>(i);
        g.names.push_back(name);
        return static_cast<int32_t>(g.names.size() - 1);
    };
    for (const auto &[lhs, alts] : rules)
        g.rules.push_back(textbook::Rule{id(lhs), {}});
    for (std::size_t r = 0; r < rules.size(); ++r)
        for (const auto &alt : rules[r].second) {
            auto &seq = g.rules[r].alternatives.emplace_back();
            for (const std::string &s : alt)
                seq.push_back(id(s));
        }
    g.rule_of.assign(g.names.size(), -1);
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        g.rule_of[g.rules[r].lhs] = static_cast<int32_t>(r);
    g.terminal_pos.assign(g.names.size(), -1);
    for (std::size_t s = 0; s < g.names.size(); ++s)
        if (g.rule_of[s] < 0) {
            g.terminal_pos[s] = static_cast<int32_t>(g.terminals.size());
            g.terminals.push_back(static_cast<int32_t>(s));
        }
    return g;
}

int32_t id_of(const textbook::Grammar &g, const std::string &name)
{
    for (std::size_t i = 0; i < g.names.size(); ++i)
        if (g.names[i] == name)
            return static_cast<int32_t>(i);
    return -1;
}

// A letter and a number: "X12".
std::string name(char letter, int number)
{
    std::string s(1, letter);
    s += std::to_string(number);
    return s;
}

// S ::= X0 S | z;  Xi ::= ai Xi+1 | bi;  the last X ::= a.  1000 rules; a sentence of blocks
// a0 .. a(k-1) bk of pseudo-random depth k, then z.
void BM_Predictive(benchmark::State &state)
{
    const int kRules = 1000;
    std::vector<std::pair<std::string, Alts>> rules{{"S", {{"X0", "S"}, {"z"}}}};
    for (int i = 0; i + 2 < kRules; ++i)
        rules.push_back({name('X', i), {{name('a', i), name('X', i + 1)}, {name('b', i)}}});
    rules.push_back({name('X', kRules - 2), {{"a"}}});
    const textbook::Grammar g = grammar(rules);
    const textbook::Analysis a = textbook::analyse(g);
    std::vector<int32_t> sentence;
    for (uint32_t x = 12345; sentence.size() < 100000;) {
        x = x * 1103515245u + 12345u;
        const int k = static_cast<int>((x >> 16) % 200);
        for (int i = 0; i < k; ++i)
            sentence.push_back(id_of(g, name('a', i)));
        sentence.push_back(id_of(g, name('b', k)));
    }
    sentence.push_back(id_of(g, "z"));
    for (auto _ : state) {
        sentence::PredictiveResult r = sentence::parse_predictive(g, a, sentence);
        if (!r.accepted)
            state.SkipWithError("sentence not accepted");
        benchmark::DoNotOptimize(r.steps.data());
    }
    state.counters["tokens"] = static_cast<double>(sentence.size());
    state.counters["rules"] = kRules;
}
BENCHMARK(BM_Predictive)->Unit(benchmark::kMillisecond);

// Runs the general parser on `sentence` and checks the verdict.
void general(benchmark::State &state, const textbook::Grammar &g, const std::vector<int32_t> &sentence,
             bool ambiguous)
{
    for (auto _ : state) {
        sentence::GeneralResult r = sentence::parse_general(g, sentence);
        if (!r.derived || r.ambiguous != ambiguous)
            state.SkipWithError("unexpected verdict");
        benchmark::DoNotOptimize(r.tree.nodes.data());
    }
    state.SetComplexityN(static_cast<int64_t>(sentence.size()));
}

// a + a * a + a * a ...: the left-recursive expression grammar.
void BM_GeneralLeftRecursive(benchmark::State &state)
{
    const textbook::Grammar g = grammar({{"E", {{"E", "+", "T"}, {"T"}}},
                                         {"T", {{"T", "*", "F"}, {"F"}}},
                                         {"F", {{"(", "E", ")"}, {"a"}}}});
    std::vector<int32_t> s{id_of(g, "a")};
    while (static_cast<int64_t>(s.size()) < state.range(0)) {
        s.push_back(id_of(g, s.size() % 4 == 1 ? "+" : "*"));
        s.push_back(id_of(g, "a"));
    }
    general(state, g, s, false);
}
BENCHMARK(BM_GeneralLeftRecursive)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()
    ->Unit(benchmark::kMillisecond);

// a a a ... b: right recursion, linear through Leo's chains.
void BM_GeneralRightRecursive(benchmark::State &state)
{
    const textbook::Grammar g = grammar({{"S", {{"a", "S"}, {"b"}}}});
    std::vector<int32_t> s(static_cast<std::size_t>(state.range(0)) - 1, id_of(g, "a"));
    s.push_back(id_of(g, "b"));
    general(state, g, s, false);
}
BENCHMARK(BM_GeneralRightRecursive)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()
    ->Unit(benchmark::kMillisecond);

// a + a + ... + a on E ::= E + E | a: every bracketing is a tree; the sets grow with the
// square of the length, the work with its cube.
void BM_GeneralAmbiguous(benchmark::State &state)
{
    const textbook::Grammar g = grammar({{"E", {{"E", "+", "E"}, {"a"}}}});
    std::vector<int32_t> s{id_of(g, "a")};
    while (static_cast<int64_t>(s.size()) < state.range(0)) {
        s.push_back(id_of(g, "+"));
        s.push_back(id_of(g, "a"));
    }
    general(state, g, s, true);
}
BENCHMARK(BM_GeneralAmbiguous)->RangeMultiplier(2)->Range(100, 800)->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
