// sets_tests.cpp: compute_sets() on grammars built directly in the store: the FIRST and FOLLOW
// rows after the fixed closure passes, the results for empty and duplicate grammars, the state
// left behind, and the moment at which "$" enters the symbol table.
#include <gtest/gtest.h>

#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"
#include "tests/analysis/store_checks.h"
#include "tests/support/grammar_fixture.h"
#include "tests/support/grammar_text.h"

using qeltest::build_grammar;
using qeltest::rows_text;
using qeltest::symbols_text;

static std::string first_rows() { return rows_text(FirstSets, rule_count); }
static std::string follow_rows() { return rows_text(FollowSets, follow_count); }

// Grammar; FIRST rows after compute_sets().
const GrammarCase kFirstCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
     "E: (, id; T: (, id; F: (, id"},
    {"NonterminalInMiddle", "A ::= b | C d | e; C ::= f | g", "A: b, f, g, e; C: f, g"},
    {"TwoRowCycleStays", "A ::= B x; B ::= A y", "A: [B]; B: [A]"},
    {"RowBehindCycleStays", "C ::= B d; B ::= A x | b; A ::= B y", "C: [B]; B: [A], b; A: [B]"},
    // The copy of C's row adds no second d: a copy leaves out what the row holds before it.
    {"FourPassesLeaveAReference", "A ::= B | C | D; B ::= C; C ::= D; D ::= d",
     "A: d, [D]; B: d; C: d; D: d"},
    // Needs the rows changed earlier in the same pass: in three passes A's row has three
    // references to resolve, and B and C become resolved only within the first pass.
    {"ChangesSeenInSamePass", "A ::= a; B ::= A; C ::= B; S ::= C | B | A",
     "A: a; B: a; C: a; S: a"},
    {"OneReferencePerRule", "A ::= a | B x | B y | B z; B ::= b", "A: a, b; B: b"},
    {"OneEntryPerTerminal", "A ::= a | a b | c a", "A: a, c"},
    {"CopiesNotCompared", "A ::= B | b; B ::= b", "A: b, b; B: b"},
    {"ReferenceToEmptyRowRemoved", "B ::= A b | c; A ::= A a; C ::= B d", "B: c; A:; C: c"},
};

// Grammar; FOLLOW rows after compute_sets().
const GrammarCase kFollowCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
     "E: +, ); T: +, ), *; F: +, ), *"},
    {"OwnSymbolAtEndAddsNothing", "S ::= a B c | d; B ::= b B | e", "S:; B: c"},
    {"TwoRowCycleStays", "A ::= x B; B ::= y A", "A: [B]; B: [A]"},
    {"EmptyEntries", "S ::= A B | B c; A ::= a; B ::= b | A", "S:; A: b, a, ·, c; B: ·, c"},
    {"UnresolvedFirstRowGivesNothing", "S ::= D C; C ::= B d; B ::= A x | b; A ::= B y; D ::= q",
     "S:; C: ·; B: d, y; A: x; D:"},
    {"FirstRowPastItsReference", "S ::= D B; B ::= A x | b; A ::= B y; D ::= q",
     "S:; B: ·, y; A: x; D: b"},
    // B's references to S and T leave one empty entry (the copy of T's adds no second one);
    // D's reference to B is replaced by a copy of it.
    {"EmptyEntriesCopied", "S ::= x B | T; T ::= y B; B ::= b D; D ::= d",
     "S:; T: ·; B: ·; D: ·"},
    {"FirstRowTerminalsOnce", "S ::= A B; A ::= a; B ::= C | b; C ::= b", "S:; A: b; B: ·; C: ·"},
    {"RightRecursionOnly", "A ::= x A | y", "A:"},
};

class FirstRows : public GrammarTest, public ::testing::WithParamInterface<GrammarCase> {};
class FollowRows : public GrammarTest, public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(FirstRows, AfterClosure)
{
    build_grammar(GetParam().grammar);
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(first_rows(), GetParam().expected);
    expect_linked_rows();
}

TEST_P(FollowRows, AfterClosure)
{
    build_grammar(GetParam().grammar);
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(follow_rows(), GetParam().expected);
    expect_linked_rows();
}

static std::string case_name(const ::testing::TestParamInfo<GrammarCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sets, FirstRows, ::testing::ValuesIn(kFirstCases), case_name);
INSTANTIATE_TEST_SUITE_P(Sets, FollowRows, ::testing::ValuesIn(kFollowCases), case_name);

// ==== results and state ====

using ComputeSets = GrammarTest;

TEST_F(ComputeSets, EmptyStoreChangesNothing)
{
    EXPECT_EQ(compute_sets(), -1);
    EXPECT_EQ(FirstSets, nullptr);
    EXPECT_EQ(rule_count, 0);

    build_grammar("A ::= a");
    ASSERT_EQ(compute_sets(), 0);
    SetEntry **rows = FirstSets;
    current_rule = nullptr;
    EXPECT_EQ(compute_sets(), -1);
    EXPECT_EQ(FirstSets, rows);
    EXPECT_EQ(first_rows(), "A: a");
}

TEST_F(ComputeSets, DuplicateRuleGivesEmptyRows)
{
    build_grammar("A ::= a; B ::= c; A ::= b");
    grammar_corrected = 1;
    EXPECT_EQ(compute_sets(), 1);
    EXPECT_EQ(first_rows(), "A:; B:; A:");
    EXPECT_EQ(follow_rows(), "A:; B:; A:");
    EXPECT_EQ(grammar_corrected, 1);
}

TEST_F(ComputeSets, CompletedComputationClearsCorrectedFlag)
{
    build_grammar("A ::= a");
    grammar_corrected = 1;
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(grammar_corrected, 0);
}

TEST_F(ComputeSets, LeavesCurrentRuleAtFirstRule)
{
    build_grammar("A ::= a; B ::= b | c");
    ASSERT_NE(current_rule, RuleList);
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(current_rule, RuleList);
}

TEST_F(ComputeSets, SecondCallStartsAfresh)
{
    build_grammar("S ::= A B | B c; A ::= a; B ::= b | A");
    ASSERT_EQ(compute_sets(), 0);
    std::string first = first_rows(), follow = follow_rows();
    int registered = 0, again = 0;
    for (NodeCell *c = NodeRegistry; c; c = c->next)
        ++registered;
    ASSERT_EQ(compute_sets(), 0);
    for (NodeCell *c = NodeRegistry; c; c = c->next)
        ++again;
    EXPECT_EQ(first_rows(), first);
    EXPECT_EQ(follow_rows(), follow);
    EXPECT_EQ(again, registered);  // the old row names were released, not kept beside the new
}

// Grammar; symbol table after compute_sets(). "$" comes in only when the FOLLOW step meets a
// FIRST-row entry that is neither a reference nor already in the row.
const GrammarCase kEmptySymbolCases[] = {
    {"NewTerminal", "S ::= A B c; A ::= a; B ::= b", "S A B c a b $"},
    {"TerminalAlreadyInRow", "S ::= A b | A B; A ::= a; B ::= b", "S A b B a"},
    {"ReferenceOnly", "S ::= D C; C ::= B d; B ::= A x | b; A ::= B y; D ::= q",
     "S D C B d A x b y q"},
    {"NoNonterminalFollows", "A ::= B x; B ::= A y", "A B x y"},
};

class EmptySymbolInterning : public GrammarTest,
                             public ::testing::WithParamInterface<GrammarCase> {};

TEST_P(EmptySymbolInterning, Moment)
{
    build_grammar(GetParam().grammar);
    ASSERT_EQ(compute_sets(), 0);
    EXPECT_EQ(symbols_text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sets, EmptySymbolInterning, ::testing::ValuesIn(kEmptySymbolCases),
                         case_name);
