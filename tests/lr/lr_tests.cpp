// lr_tests.cpp: the bottom-up analysis of the textbook's grammars, with their published
// automata and conflicts for the four kinds.
#include <gtest/gtest.h>

#include "engine/lr/lr.h"
#include "tests/lr/plain_grammar.h"

namespace {

struct KindCase {
    const char *name;
    const char *grammar;
    int states[4];     // LR(0) (also SLR(1) and LALR(1)) ... LR(1)
    int conflicts[4];  // cells in conflict per kind
};

void PrintTo(const KindCase &c, std::ostream *out) { *out << c.grammar; }

const KindCase kKindCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a", {12, 12, 12, 22}, {2, 0, 0, 0}},
    {"PointerAssignment", "S ::= L = R | R; L ::= * R | a; R ::= L", {10, 10, 10, 14}, {1, 1, 0, 0}},
    {"LalrMerge", "S ::= a A d | b B d | a B e | b A e; A ::= c; B ::= c", {13, 13, 13, 14}, {6, 2, 2, 0}},
    {"DanglingElse", "S ::= i E t S | i E t S e S | a; E ::= b", {10, 10, 10, 17}, {1, 1, 1, 1}},
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, StatesAndConflicts)
{
    const KindCase &c = GetParam();
    textbook::Grammar g = qeltest::plain_grammar(c.grammar);
    for (int k = 0; k < 4; ++k) {
        auto a = lr::analyse(g, lr::kKinds[k]);
        ASSERT_TRUE(a->table);
        EXPECT_EQ(a->summary[k].states, c.states[k]) << lr::kind_name(lr::kKinds[k]);
        EXPECT_EQ(static_cast<int>(a->table->conflicts.size()), c.conflicts[k])
            << lr::kind_name(lr::kKinds[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Textbook, Kinds, ::testing::ValuesIn(kKindCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
