// correction_tests.cpp: correct_grammar() on grammars built directly in the store: the rewritten
// grammar with the order of its rules and the names made, the flag, the store's shape, the
// symbol table's order, and the sets of the corrected grammars.
#include <gtest/gtest.h>

#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "tests/analysis/store_checks.h"
#include "tests/support/grammar_fixture.h"
#include "tests/support/grammar_text.h"

using qeltest::build_grammar;
using qeltest::grammar_text;
using qeltest::rows_text;
using qeltest::symbols_text;

// Grammar; the grammar after correct_grammar().
const GrammarCase kCorrectedCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
     "E ::= T E'; E' ::= + T E' | $; T ::= F T'; T' ::= * F T' | $; F ::= ( E ) | id"},
    {"RecursiveInReverse", "A ::= A a | b | A c | d", "A ::= b A' | d A'; A' ::= c A' | a A' | $"},
    {"NewRuleBeforeNext", "A ::= b c | A a; B ::= b", "A ::= b c A'; A' ::= a A' | $; B ::= b"},
    {"OnlyRecursive", "A ::= A a", "A ::=; A' ::= a A' | $"},
    {"OnlyRecursiveThenUse", "A ::= A x | A y; B ::= A b",
     "A ::=; A' ::= y A' | x A' | $; B ::= A b"},
    {"Factor", "A ::= x a | x b", "A ::= x A'; A' ::= a | b"},
    {"FactorKeepsOther", "A ::= x a | x b | y", "A ::= x A' | y; A' ::= a | b"},
    {"FactorMovedInReverse", "A ::= x a | x b | x c", "A ::= x A'; A' ::= a | c | b"},
    {"FactorShortFirst", "A ::= x | x y", "A ::= x A'; A' ::= $ | y"},
    {"FactorShortLater", "A ::= x y | x", "A ::= x A'; A' ::= y | $"},
    {"FactorShortMoved", "A ::= x a | x | x b", "A ::= x A'; A' ::= a | b | $"},
    {"TwoFactorsInOrder", "A ::= x a | x b | y c | y d",
     "A ::= x A' | y A''; A' ::= a | b; A'' ::= c | d"},
    {"TwoFactorsInterleaved", "A ::= x a | y b | x c | y d",
     "A ::= x A' | y A''; A' ::= a | c; A'' ::= b | d"},
    // Sixteen alternatives: long enough to be grouped by first symbol; the ones above are walked.
    {"GroupsInterleavedWithSingles",
     "A ::= x a | y b | x c | z | y d | x e | z f | w | v a | x g | v | y h | u | z i | x j | v k",
     "A ::= x A' | y A'' | z A''' | w | v A'''' | u; A' ::= a | j | g | e | c; A'' ::= b | h | d; "
     "A''' ::= $ | i | f; A'''' ::= a | k | $"},
    {"FactorLaterAlternative", "A ::= a | B x | B y | B z; B ::= b",
     "A ::= a | B A'; A' ::= x | z | y; B ::= b"},
    {"OneSymbolDeep", "A ::= x y a | x y b", "A ::= x A'; A' ::= y a | y b"},
    {"FactorBeforeRecursionRule", "A ::= A z | x a | x b",
     "A ::= x A''; A'' ::= a A' | b A'; A' ::= z A' | $"},
    {"FactorsRecursionRule", "A ::= A a b | A a | c",
     "A ::= c A'; A' ::= a A'' | $; A'' ::= A' | b A'"},
    {"ThreePrimes", "A ::= A z | x a | x b | y c | y d",
     "A ::= x A'' | y A'''; A'' ::= a A' | b A'; A''' ::= c A' | d A'; A' ::= z A' | $"},
    {"NameFromPrimedName", "A ::= A a b | A a | c | x p | x q",
     "A ::= c A' | x A''; A'' ::= p A' | q A'; A' ::= a A''' | $; A''' ::= A' | b A'"},
    {"RightRecursionFactored", "S ::= x S | x", "S ::= x S'; S' ::= S | $"},
    {"OwnSymbolAloneDropped", "A ::= A | b", "A ::= b"},
    {"OwnSymbolAloneDroppedBesideRecursion", "A ::= A | A x | b", "A ::= b A'; A' ::= x A' | $"},
    {"OwnSymbolAloneOnly", "A ::= A", "A ::="},
};

// Grammars that the correction leaves as they are.
const char *const kUnchangedGrammars[] = {
    "A ::= B x; B ::= A y",
    "S ::= a B c | d; B ::= b B | e",
    "A ::= a | b A; B ::= c",
};

// Takes its cases as parameters, so a failing grammar is reported as a test of its own and the
// others still run.
class CorrectedGrammar : public GrammarTest, public ::testing::WithParamInterface<GrammarCase> {};

// As the driver runs it: sets first, which leave current_rule at the first rule.
static void correct(const char *grammar)
{
    // The build may leave current_rule on a later rule; compute_sets() moves it to the first one,
    // which is why `first` is read only after that call.
    build_grammar(grammar);
    // ASSERT_EQ can stand only in a function returning void, and on failure it leaves this helper
    // alone: the calling test goes on with its own checks.
    ASSERT_EQ(compute_sets(), 0);
    GrammarNode *first = current_rule;
    // -1 comes back for rewritten, unchanged and empty grammars alike, so only grammar_corrected
    // tells whether something changed.
    EXPECT_EQ(correct_grammar(), -1);
    // The first rule keeps its node, and new rules are linked in behind existing ones, so reading
    // from current_rule still covers the whole grammar.
    EXPECT_EQ(current_rule, first);
    expect_consistent_store(first);
}

TEST_P(CorrectedGrammar, Text)
{
    correct(GetParam().grammar);
    // The text is compared exactly, so the order of alternatives counts. Left recursion turns the
    // tails round: "A a | b | A c | d" gives A' ::= c A' | a A' | $. Factoring keeps the first
    // tail in front and reverses the others: "x a | x b | x c" gives A' ::= a | c | b.
    EXPECT_EQ(grammar_text(current_rule), GetParam().expected);
    // The flag is also set when no rule is added, as when "A ::= A | b" merely loses its
    // alternative A.
    EXPECT_EQ(grammar_corrected, 1);
}

// Supplies the last part of the test's name, as in Correction/CorrectedGrammar.Text/Expression.
// GoogleTest needs these names unique within one instantiation; another list may use "Expression"
// again.
static std::string case_name(const ::testing::TestParamInfo<GrammarCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Correction, CorrectedGrammar, ::testing::ValuesIn(kCorrectedCases),
                         case_name);

using Correction = GrammarTest;

TEST_F(Correction, UnchangedGrammars)
{
    // One string is both input and expected text, so an entry must be spelled just as
    // grammar_text() prints it. The first one shows that recursion through a second rule is left
    // alone.
    for (const char *grammar : kUnchangedGrammars) {
        SCOPED_TRACE(grammar);
        // The fixture is set up once for the whole test, not once per pass, so the reset between
        // grammars has to happen here.
        reset_grammar();
        correct(grammar);
        EXPECT_EQ(grammar_text(current_rule), grammar);
        EXPECT_EQ(grammar_corrected, 0);
    }
}

TEST_F(Correction, EmptyStoreDoesNothing)
{
    EXPECT_EQ(correct_grammar(), -1);
    EXPECT_EQ(RuleList, nullptr);
    // A null registry shows that the call left no node behind either.
    EXPECT_EQ(NodeRegistry, nullptr);
    EXPECT_EQ(grammar_corrected, 0);
}

// Grammar; symbol table after compute_sets(); after correct_grammar(). The new names and "$"
// come in the order in which the sets and the rewrite first need them.
const GrammarCase kSymbolOrderCases[] = {
    {"EmptySymbolFromSets", "S ::= A B; A ::= A a | a; B ::= b", "S A B a b $",
     "S A B a b $ A'"},
    {"EmptySymbolAfterName", "A ::= A a | b", "A a b", "A a b A' $"},
    {"NoEmptySymbolNeeded", "A ::= x a | x b", "A x a b", "A x a b A'"},
    {"NamesOfBothSteps", "A ::= A z | x | x b", "A z x b", "A z x b A' $ A''"},
};

class SymbolOrder : public GrammarTest, public ::testing::WithParamInterface<GrammarCase> {};

// In "A ::= A z | x | x b" the sets add no name; removing the recursion then adds A' and "$", and
// factoring x A' | x b A' adds A'' last.
TEST_P(SymbolOrder, SetsThenCorrection)
{
    build_grammar(GetParam().grammar);
    ASSERT_EQ(compute_sets(), 0);
    // Checked before the correction too, since the final order alone would not show which step
    // brought in "$".
    EXPECT_EQ(symbols_text(), GetParam().expected);
    correct_grammar();
    EXPECT_EQ(symbols_text(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Correction, SymbolOrder, ::testing::ValuesIn(kSymbolOrderCases),
                         case_name);

// Grammar before its correction; FIRST rows and FOLLOW rows of the corrected grammar.
const GrammarCase kCorrectedSetsCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
     "E: (, id; E': +, $; T: (, id; T': *, $; F: (, id", "E: ); E': ); T: +; T': +; F: *"},
    {"EmptyWordWithReferencedRow", "A ::= A a b | A a | c", "A: c; A': a, $; A'': a, $, b",
     "A:; A': ·, [A'']; A'': [A']"},
    {"RuleWithoutAlternatives", "A ::= A a", "A:; A': a, $", "A:; A':"},
    {"Factored", "A ::= x a | x b", "A: x; A': a, b", "A:; A': ·"},
    {"FollowCycle", "S ::= x S | x", "S: x; S': x, $", "S: [S']; S': [S]"},
};

class CorrectedSets : public GrammarTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(CorrectedSets, Rows)
{
    correct(GetParam().grammar);
    // The flag must be 1 here, or the last check, that compute_sets() clears it, would prove
    // nothing.
    ASSERT_EQ(grammar_corrected, 1);
    // correct() computed the rows for the grammar before its rewrite; this call replaces them with
    // rows that include the new rules.
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(rows_text(FirstSets, rule_count), GetParam().expected);
    // In FollowCycle the rules become S ::= x S' and S' ::= S | $. S' ends S and S ends S', so
    // either row refers to the other, and both references stay, printed in brackets.
    EXPECT_EQ(rows_text(FollowSets, follow_count), GetParam().second);
    EXPECT_EQ(grammar_corrected, 0);
}

INSTANTIATE_TEST_SUITE_P(Correction, CorrectedSets, ::testing::ValuesIn(kCorrectedSetsCases),
                         case_name);
