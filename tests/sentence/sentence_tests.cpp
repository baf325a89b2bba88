// sentence_tests.cpp: sentences cut into tokens, and the predictive parser's verdict against the
// general parser's on random sentences of the LL(1) grammars among the generated ones, as read
// and as corrected: sentences made by random derivation, and mutated ones.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/reader/reader.h"
#include "engine/sentence/general.h"
#include "engine/sentence/predictive.h"
#include "engine/textbook/snapshot.h"
#include "tests/corpus/grammar_generator.h"
#include "tests/corpus/rng.h"
#include "tests/sentence/sentence_text.h"

namespace {

struct TokenCase {
    const char *text;
    const char *tokens;  // "text@line:column", joined by blanks
};

const TokenCase kTokenCases[] = {
    {"a + a * a", "a@1:1 +@1:3 a@1:5 *@1:7 a@1:9"},
    {"id+id*id", "id@1:1 +@1:3 id@1:4 *@1:6 id@1:7"},
    {"x1y\tAbC", "x@1:1 y@1:3 AbC@1:5"},
    {"a|b\nc", "a@1:1 b@1:3 c@2:1"},
    {"::=<>", ":@1:1 :@1:2 =@1:3 <@1:4 >@1:5"},
    {"\xBF\xF3\xB3w $'", "w@1:4"},
    {"", ""},
};

TEST(SentenceTokens, ByteClassesOfTheNotation)
{
    for (const TokenCase &c : kTokenCases) {
        SCOPED_TRACE(c.text);
        std::string out;
        for (const sentence::Token &t : sentence::tokenize(c.text))
            out += (out.empty() ? "" : " ") + t.text + "@" + std::to_string(t.line) + ":" +
                   std::to_string(t.column);
        EXPECT_EQ(out, c.tokens);
    }
}

TEST(SentenceTokens, UnknownTokenIsNamed)
{
    const textbook::Grammar g = qeltest::grammar_of("E ::= E + a | a");
    int32_t unknown = 0;
    auto tokens = sentence::tokenize("a + a");
    EXPECT_EQ(sentence::terminal_ids(g, tokens, unknown).size(), 3u);
    EXPECT_EQ(unknown, -1);
    const std::pair<const char *, int32_t> kUnknown[] = {{"a + E", 2}, {"a + b", 2}, {"a - a", 1}};
    for (auto [text, at] : kUnknown) {
        sentence::terminal_ids(g, sentence::tokenize(text), unknown);
        EXPECT_EQ(unknown, at) << text;
    }
}

// ==== agreement on generated grammars ====

// The grammar of `text` as read and as corrected; false when the text is rejected.
bool read_both(const std::string &text, textbook::Grammar &input, textbook::Grammar &corrected)
{
    reset_grammar();
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    scanner_restart(f);
    const bool ok = parse_grammar() == 0 && compute_sets() == 0;
    if (ok) {
        input = textbook::snapshot_grammar();
        correct_grammar();
        corrected = textbook::snapshot_grammar();
    }
    reset_grammar();
    std::fclose(f);
    return ok;
}

// Least derivation height of each rule's symbol; -1 for an unproductive one.
std::vector<int> heights(const textbook::Grammar &g)
{
    std::vector<int> h(g.names.size(), -1);
    for (int32_t t : g.terminals)
        h[t] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto &rule : g.rules)
            for (const auto &alt : rule.alternatives) {
                int most = 0;
                for (int32_t s : alt)
                    most = h[s] < 0 || most < 0 ? -1 : std::max(most, h[s]);
                if (most >= 0 && (h[rule.lhs] < 0 || most + 1 < h[rule.lhs]))
                    h[rule.lhs] = most + 1, changed = true;
            }
    }
    return h;
}

// A sentence by random leftmost derivation: free choices while shallow and short, then the
// alternatives that end soonest.
std::vector<int32_t> derive(const textbook::Grammar &g, const std::vector<int> &h, Rng &rng)
{
    std::vector<int32_t> out;
    std::vector<std::pair<int32_t, int>> stack{{g.rules[0].lhs, 0}};  // symbol, depth
    while (!stack.empty()) {
        auto [s, depth] = stack.back();
        stack.pop_back();
        if (g.rule_of[s] < 0) {
            out.push_back(s);
            continue;
        }
        const auto &alts = g.rules[g.rule_of[s]].alternatives;
        std::vector<std::size_t> fit;
        for (std::size_t a = 0; a < alts.size(); ++a) {
            int most = 0;
            for (int32_t x : alts[a])
                most = h[x] < 0 || most < 0 ? -1 : std::max(most, h[x]);
            if (most >= 0 && (depth < 6 && out.size() < 30 ? true : most + 1 == h[s]))
                fit.push_back(a);
        }
        const auto &alt = alts[fit[static_cast<std::size_t>(rng.below(static_cast<int>(fit.size())))]];
        for (std::size_t i = alt.size(); i-- > 0;)
            stack.emplace_back(alt[i], depth + 1);
    }
    return out;
}

// One token dropped, added or replaced.
std::vector<int32_t> mutate(const textbook::Grammar &g, std::vector<int32_t> s, Rng &rng)
{
    const int32_t t = g.terminals[static_cast<std::size_t>(rng.below(static_cast<int>(g.terminals.size())))];
    const auto at = s.begin() + rng.below(static_cast<int>(s.size()) + 1);
    const int kind = s.empty() ? 1 : rng.below(3);
    if (kind == 0)
        s.erase(at == s.end() ? at - 1 : at);
    else if (kind == 1)
        s.insert(at, t);
    else
        *(at == s.end() ? at - 1 : at) = t;
    return s;
}

TEST(SentenceAgreement, PredictiveAndGeneralOnGeneratedGrammars)
{
    int grammars = 0, derived = 0, rejected = 0;
    for (uint64_t seed = 0; seed < 400; ++seed) {
        textbook::Grammar both[2];
        if (!read_both(generate_grammar(seed), both[0], both[1]))
            continue;
        for (const textbook::Grammar &g : both) {
            const textbook::Analysis a = textbook::analyse(g);
            const std::vector<int> h = heights(g);
            if (!a.ll1() || g.terminals.empty() || h[g.rules[0].lhs] < 0)
                continue;
            ++grammars;
            Rng rng{seed};
            for (int k = 0; k < 12; ++k) {
                std::vector<int32_t> s = derive(g, h, rng);
                if (k % 2)
                    s = mutate(g, s, rng);
                const bool predictive = sentence::parse_predictive(g, a, s).accepted;
                const sentence::GeneralResult general = sentence::parse_general(g, s);
                ASSERT_EQ(predictive, general.derived) << "seed " << seed << " sentence " << k;
                EXPECT_FALSE(general.ambiguous) << "seed " << seed;
                EXPECT_TRUE(k % 2 || predictive) << "seed " << seed;
                (predictive ? derived : rejected) += 1;
            }
        }
    }
    EXPECT_GT(grammars, 20);
    EXPECT_GT(rejected, 20);
    EXPECT_GT(derived, 200);
}

}  // namespace
