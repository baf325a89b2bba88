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
#include "tests/sentence/generated.h"
#include "tests/sentence/sentence_text.h"

using qeltest::derive;
using qeltest::heights;
using qeltest::mutate;
using qeltest::read_both;

namespace {

struct TokenCase {
    const char *text;
    const char *tokens;  // "text@line:column", joined by blanks
};

// Lines and columns count from 1, and a column is one byte: the three bytes before w put it at
// column 4, and a tab advances by one. Digits, bars and blanks separate tokens without becoming
// any, letters join into one token, and each symbol character stands alone, so "::=" gives three.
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
    // Starts at 0 so that the -1 expected below can only come from the call.
    int32_t unknown = 0;
    auto tokens = sentence::tokenize("a + a");
    EXPECT_EQ(sentence::terminal_ids(g, tokens, unknown).size(), 3u);
    EXPECT_EQ(unknown, -1);
    // The number is the index of the first token that is not a terminal. E is a name in the
    // grammar but a nonterminal, so "a + E" fails at 2 just as "a + b" does.
    const std::pair<const char *, int32_t> kUnknown[] = {{"a + E", 2}, {"a + b", 2}, {"a - a", 1}};
    for (auto [text, at] : kUnknown) {
        sentence::terminal_ids(g, sentence::tokenize(text), unknown);
        EXPECT_EQ(unknown, at) << text;
    }
}

// ==== agreement on generated grammars ====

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
            // derive needs a start symbol of finite height, or no alternative would fit, and
            // mutate needs a terminal to draw.
            if (!a.ll1() || g.terminals.empty() || h[g.rules[0].lhs] < 0)
                continue;
            ++grammars;
            // The generator restarts for each grammar, so a failing sentence is found again by
            // replaying the draws from k = 0 with the reported seed.
            Rng rng{seed};
            for (int k = 0; k < 12; ++k) {
                std::vector<int32_t> s = derive(g, h, rng);
                // Odd sentences are mutated and may still belong to the language, so only the
                // agreement of the two parsers is checked for them. Even ones are derived and must
                // be accepted.
                if (k % 2)
                    s = mutate(g, s, rng);
                const bool predictive = sentence::parse_predictive(g, a, s).accepted;
                const sentence::GeneralResult general = sentence::parse_general(g, s);
                ASSERT_EQ(predictive, general.derived) << "seed " << seed << " sentence " << k;
                // No LL(1) grammar is ambiguous, so a second tree would show an error in the
                // general parser or in the analysis.
                EXPECT_FALSE(general.ambiguous) << "seed " << seed;
                EXPECT_TRUE(k % 2 || predictive) << "seed " << seed;
                (predictive ? derived : rejected) += 1;
            }
        }
    }
    // These floors keep the test from passing emptily if the filters above were to skip nearly
    // every grammar or the mutations hardly ever broke a sentence.
    EXPECT_GT(grammars, 20);
    EXPECT_GT(rejected, 20);
    EXPECT_GT(derived, 200);
}

}  // namespace
