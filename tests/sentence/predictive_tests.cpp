// predictive_tests.cpp: the predictive parse of the corrected expression grammar: the
// textbook's trace for "a + a * a", and sentences stopped at a known token with the tokens
// expected there.
#include <gtest/gtest.h>

#include "engine/sentence/predictive.h"
#include "tests/sentence/sentence_text.h"

namespace {

// The expression grammar with its left recursion moved into E' and T', which is what lets one
// token of lookahead choose every alternative. E comes first because the first rule gives the
// start symbol.
const char kExpression[] =
    "E ::= T E'\nE' ::= + T E' | ε\nT ::= F T'\nT' ::= * F T' | ε\nF ::= ( E ) | a";

struct PredictiveCase {
    const char *name;
    const char *sentence;
    const char *steps;  // as steps_text writes them
};

// Each line shows the stack with its top at the left, the input still to read, and the action
// taken on them. With T' on top and + next, T' ::= ε is chosen because + can follow T'. An error
// on a nonterminal lists the tokens whose cells are filled: for T' these are * from its own
// alternative and ⊣ + ) from what may follow it. An error on a terminal lists that terminal alone.
const PredictiveCase kCases[] = {
    {"Accepted", "a + a * a",
     "E ⊣ | a + a * a ⊣ | E ::= T E'\n"
     "T E' ⊣ | a + a * a ⊣ | T ::= F T'\n"
     "F T' E' ⊣ | a + a * a ⊣ | F ::= a\n"
     "a T' E' ⊣ | a + a * a ⊣ | match a\n"
     "T' E' ⊣ | + a * a ⊣ | T' ::= ε\n"
     "E' ⊣ | + a * a ⊣ | E' ::= + T E'\n"
     "+ T E' ⊣ | + a * a ⊣ | match +\n"
     "T E' ⊣ | a * a ⊣ | T ::= F T'\n"
     "F T' E' ⊣ | a * a ⊣ | F ::= a\n"
     "a T' E' ⊣ | a * a ⊣ | match a\n"
     "T' E' ⊣ | * a ⊣ | T' ::= * F T'\n"
     "* F T' E' ⊣ | * a ⊣ | match *\n"
     "F T' E' ⊣ | a ⊣ | F ::= a\n"
     "a T' E' ⊣ | a ⊣ | match a\n"
     "T' E' ⊣ | ⊣ | T' ::= ε\n"
     "E' ⊣ | ⊣ | E' ::= ε\n"
     "⊣ | ⊣ | accept\n"},
    {"NonterminalOnTop", "a + * a",
     "E ⊣ | a + * a ⊣ | E ::= T E'\n"
     "T E' ⊣ | a + * a ⊣ | T ::= F T'\n"
     "F T' E' ⊣ | a + * a ⊣ | F ::= a\n"
     "a T' E' ⊣ | a + * a ⊣ | match a\n"
     "T' E' ⊣ | + * a ⊣ | T' ::= ε\n"
     "E' ⊣ | + * a ⊣ | E' ::= + T E'\n"
     "+ T E' ⊣ | + * a ⊣ | match +\n"
     "T E' ⊣ | * a ⊣ | error, expected ( a\n"},
    {"EmptyCellsAfterAFactor", "a a",
     "E ⊣ | a a ⊣ | E ::= T E'\n"
     "T E' ⊣ | a a ⊣ | T ::= F T'\n"
     "F T' E' ⊣ | a a ⊣ | F ::= a\n"
     "a T' E' ⊣ | a a ⊣ | match a\n"
     "T' E' ⊣ | a ⊣ | error, expected ⊣ + * )\n"},
    {"TerminalOnTopAtTheEnd", "( a",
     "E ⊣ | ( a ⊣ | E ::= T E'\n"
     "T E' ⊣ | ( a ⊣ | T ::= F T'\n"
     "F T' E' ⊣ | ( a ⊣ | F ::= ( E )\n"
     "( E ) T' E' ⊣ | ( a ⊣ | match (\n"
     "E ) T' E' ⊣ | a ⊣ | E ::= T E'\n"
     "T E' ) T' E' ⊣ | a ⊣ | T ::= F T'\n"
     "F T' E' ) T' E' ⊣ | a ⊣ | F ::= a\n"
     "a T' E' ) T' E' ⊣ | a ⊣ | match a\n"
     "T' E' ) T' E' ⊣ | ⊣ | T' ::= ε\n"
     "E' ) T' E' ⊣ | ⊣ | E' ::= ε\n"
     ") T' E' ⊣ | ⊣ | error, expected )\n"},
    {"EmptySentence", "", "E ⊣ | ⊣ | error, expected ( a\n"},
};

void PrintTo(const PredictiveCase &c, std::ostream *out) { *out << c.name; }

class Predictive : public ::testing::TestWithParam<PredictiveCase> {};

TEST_P(Predictive, Steps)
{
    const textbook::Grammar g = qeltest::grammar_of(kExpression);
    const textbook::Analysis a = textbook::analyse(g);
    // Asserted first, because a cell in conflict would end the parse in a way that these traces do
    // not describe.
    ASSERT_TRUE(a.ll1());
    const auto sentence = qeltest::sentence_of(g, GetParam().sentence);
    const sentence::PredictiveResult r = sentence::parse_predictive(g, a, sentence);
    EXPECT_EQ(qeltest::steps_text(g, a, r, sentence), GetParam().steps);
    // Without conflicts a parse ends in acceptance or in an error, and an error names at least one
    // token that would have fitted.
    EXPECT_EQ(r.accepted, r.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(Sentence, Predictive, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A grammar that is not LL(1) stops at the first cell in conflict that the sentence meets,
// or at an empty cell before it.
TEST(PredictiveConflict, StopsAtTheFirstConflictMet)
{
    // Both alternatives of A begin with a, so the cell for A and a holds 0 and 1, while the two
    // alternatives of B begin with different tokens. Thus "x a b" meets the conflict, "y b" is
    // accepted without reaching A, and "x b" stops earlier at the empty cell for A and b.
    const textbook::Grammar g =
        qeltest::grammar_of("S ::= x A | y B\nA ::= a | a b\nB ::= b | A");
    const textbook::Analysis a = textbook::analyse(g);
    const struct {
        const char *sentence, *steps;
    } kCases[] = {
        {"x a b", "S ⊣ | x a b ⊣ | S ::= x A\nx A ⊣ | x a b ⊣ | match x\nA ⊣ | a b ⊣ | conflict 0 1\n"},
        {"y b", "S ⊣ | y b ⊣ | S ::= y B\ny B ⊣ | y b ⊣ | match y\nB ⊣ | b ⊣ | B ::= b\n"
                "b ⊣ | b ⊣ | match b\n⊣ | ⊣ | accept\n"},
        {"x b", "S ⊣ | x b ⊣ | S ::= x A\nx A ⊣ | x b ⊣ | match x\nA ⊣ | b ⊣ | error, expected a\n"},
    };
    for (const auto &c : kCases) {
        const auto sentence = qeltest::sentence_of(g, c.sentence);
        EXPECT_EQ(qeltest::steps_text(g, a, sentence::parse_predictive(g, a, sentence), sentence),
                  c.steps);
    }
}

// The stack shown in a step is cut at its top; its depth stays whole.
TEST(PredictiveStack, DeepStackIsCut)
{
    const textbook::Grammar g = qeltest::grammar_of("S ::= a S b | c");
    const textbook::Analysis a = textbook::analyse(g);
    // The sentence is forty a, one c and forty b. The indexes rely on the terminals being numbered
    // in the order of their appearance in the grammar: a, b, c.
    std::vector<int32_t> sentence(40, g.terminals[0]);
    sentence.push_back(g.terminals[2]);
    sentence.insert(sentence.end(), 40, g.terminals[1]);
    const sentence::PredictiveResult r = sentence::parse_predictive(g, a, sentence);
    EXPECT_TRUE(r.accepted);
    std::size_t deepest = 0;
    for (const sentence::Step &s : r.steps) {
        // A stack no deeper than SHOWN_STACK must be shown whole, and a deeper one must show
        // exactly that many symbols.
        EXPECT_EQ(s.top.size(), std::min<std::size_t>(s.depth, sentence::SHOWN_STACK));
        deepest = std::max<std::size_t>(deepest, s.depth);
    }
    // After 39 matches the stack holds ⊣, 39 b and S, which is 41. Replacing S by a S b makes 43,
    // and matching the a brings it down to 42, so the peak is visible only in the step that
    // matches the last a.
    EXPECT_EQ(deepest, 43u);  // ⊣, forty b, then S and a before the fortieth a
}

}  // namespace
