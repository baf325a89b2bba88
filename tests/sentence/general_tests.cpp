// general_tests.cpp: the general parser on grammars written by hand: left and right recursion,
// the empty word, cycles and ambiguity, with the trees it gives and where it stops.
#include <gtest/gtest.h>

#include "engine/sentence/general.h"
#include "tests/sentence/sentence_text.h"

using qeltest::grammar_of;
using qeltest::sentence_of;
using qeltest::tree_text;

namespace {

struct GeneralCase {
    const char *name;
    const char *grammar;
    const char *sentence;
    const char *tree;    // "" when not derived
    const char *second;  // "" when there is one tree only
    int stop;            // where a sentence not derived stops
};

const GeneralCase kCases[] = {
    {"LeftRecursiveExpression", "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a", "a + a * a",
     "E(E(T(F(a))) + T(T(F(a)) * F(a)))", "", -1},
    {"RightRecursion", "S ::= a S | b", "a a a b", "S(a S(a S(a S(b))))", "", -1},
    {"RightRecursionThroughTwoRules", "S ::= a T\nT ::= b S | c", "a b a b a c",
     "S(a T(b S(a T(b S(a T(c))))))", "", -1},
    {"NullableBeforeATerminal", "S ::= A B c\nA ::= a | ε\nB ::= b | ε", "c", "S(A B c)", "", -1},
    {"NullableTaken", "S ::= A B c\nA ::= a | ε\nB ::= b | ε", "a c", "S(A(a) B c)", "", -1},
    {"LeftRecursionBehindEmpty", "S ::= A S a | b\nA ::= ε", "b a a", "S(A S(A S(b) a) a)", "",
     -1},
    {"EmptySentenceNullableStart", "S ::= a S | ε", "", "S", "", -1},
    {"EmptySentenceNotNullable", "S ::= a", "", "", "", 0},
    {"StopsAtTheToken", "S ::= a b c", "a c c", "", "", 1},
    {"EndsTooEarly", "S ::= a b c", "a b", "", "", 2},
    {"Unproductive", "S ::= a S", "a a", "", "", 2},
    {"DanglingElse", "S ::= if b then S | if b then S else S | a", "if b then if b then a else a",
     "S(if b then S(if b then S(a)) else S(a))", "S(if b then S(if b then S(a) else S(a)))", -1},
    {"AmbiguousSum", "E ::= E + E | a", "a + a + a", "E(E(E(a) + E(a)) + E(a))",
     "E(E(a) + E(E(a) + E(a)))", -1},
    {"Cycle", "S ::= S | a", "a", "S(a)", "S(S(a))", -1},
    {"EmptyWordTwice", "S ::= A A\nA ::= a | ε", "a", "S(A A(a))", "S(A(a) A)", -1},
    {"TwoEmptyDerivations", "S ::= A\nA ::= B | ε\nB ::= ε", "", "S(A)", "S(A(B))", -1},
    {"AmbiguityBelowARightChain", "S ::= a S | B\nB ::= b | C\nC ::= b", "a a a b",
     "S(a S(a S(a S(B(b)))))", "S(a S(a S(a S(B(C(b))))))", -1},
    {"RightRecursionTwoWays", "S ::= a S | A\nA ::= a S | a", "a a", "S(A(a S(A(a))))", "S(a S(A(a)))", -1},
};

void PrintTo(const GeneralCase &c, std::ostream *out) { *out << c.name; }

class General : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(General, TreesAndStop)
{
    const GeneralCase &c = GetParam();
    textbook::Grammar g = grammar_of(c.grammar);
    auto sentence = sentence_of(g, c.sentence);
    sentence::GeneralResult r = sentence::parse_general(g, sentence);
    EXPECT_EQ(r.derived, *c.tree != '\0');
    EXPECT_EQ(tree_text(g, r.tree), c.tree);
    EXPECT_EQ(r.ambiguous, *c.second != '\0');
    EXPECT_EQ(tree_text(g, r.second), c.second);
    EXPECT_EQ(r.stop, c.stop);
    if (r.derived) {
        EXPECT_EQ(qeltest::yield_text(g, r.tree), c.sentence);
    }
}

INSTANTIATE_TEST_SUITE_P(Sentence, General, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An ambiguous grammar on a long sentence meets each bound, and says which.
TEST(GeneralLimits, ItemsAndTime)
{
    const textbook::Grammar g = grammar_of("E ::= E E | a");
    const std::vector<int32_t> sentence(400, g.terminals[0]);
    const struct {
        sentence::Limits limits;
        sentence::LimitHit hit;
    } kCases[] = {
        {{1000, 60}, sentence::LimitHit::Memory},
        {{100000000, 0}, sentence::LimitHit::Time},
        {{100000000, 60}, sentence::LimitHit::None},
    };
    for (const auto &c : kCases) {
        sentence::GeneralResult r = sentence::parse_general(g, sentence, c.limits);
        EXPECT_EQ(r.limit, c.hit);
        EXPECT_EQ(r.derived, c.hit == sentence::LimitHit::None);
        EXPECT_EQ(r.ambiguous, r.derived);
    }
}

TEST(GeneralProductive, StartDerivesSomeString)
{
    const std::pair<const char *, bool> kCases[] = {
        {"S ::= a S", false}, {"S ::= A b\nA ::= S | c", true}, {"S ::= A\nA ::= B\nB ::= A b", false},
        {"S ::= A\nA ::= ε", true},
    };
    for (auto [grammar, productive] : kCases)
        EXPECT_EQ(sentence::start_is_productive(grammar_of(grammar)), productive) << grammar;
}

}  // namespace
