// lr_tests.cpp: the bottom-up analysis of the textbook's grammars with their published automata
// and conflicts for the four kinds; every conflict's explanation run on the table; LALR(1)
// lookaheads against the merge of canonical LR(1) states; the reduction; the LR parse against
// the general parser on generated grammars.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/lr/lr.h"
#include "engine/sentence/general.h"
#include "tests/corpus/grammar_generator.h"
#include "tests/lr/plain_grammar.h"
#include "tests/sentence/generated.h"

namespace {

struct KindCase {
    const char *name;
    const char *grammar;  // productions separated by ";", "$" for the empty word
    int states[4];        // LR(0), SLR(1), LALR(1), LR(1)
    int conflicts[4];     // cells in conflict per kind
};

void PrintTo(const KindCase &c, std::ostream *out) { *out << c.grammar; }

const KindCase kKindCases[] = {
    {"Expression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a", {12, 12, 12, 22}, {2, 0, 0, 0}},
    {"PointerAssignment", "S ::= L = R | R; L ::= * R | a; R ::= L", {10, 10, 10, 14}, {1, 1, 0, 0}},
    {"LalrMerge", "S ::= a A d | b B d | a B e | b A e; A ::= c; B ::= c", {13, 13, 13, 14}, {6, 2, 2, 0}},
    {"DanglingElse", "S ::= i E t S | i E t S e S | a; E ::= b", {10, 10, 10, 17}, {1, 1, 1, 1}},
    // Empty alternatives: A and B reduce on what may follow them.
    {"EmptyAlternatives", "S ::= A B c; A ::= a | $; B ::= b | $", {7, 7, 7, 7}, {2, 0, 0, 0}},
    {"EmptyRightRecursion", "L ::= x L | $", {4, 4, 4, 4}, {2, 0, 0, 0}},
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
        EXPECT_EQ(a->summary[k].conflicts, c.conflicts[k]);
    }
}

// Whether the string of symbols `form` derives the terminals `example` in `g`: a new start
// Z' → form, tried by the general parser.
bool derives(const textbook::Grammar &g, const std::vector<int32_t> &form,
             const std::vector<int32_t> &example)
{
    textbook::Grammar z = g;
    z.names.push_back("Z'");
    z.terminal_pos.push_back(-1);
    z.rules.insert(z.rules.begin(), textbook::Rule{static_cast<int32_t>(z.names.size() - 1), {form}});
    z.rule_of.assign(z.names.size(), -1);
    for (std::size_t r = 0; r < z.rules.size(); ++r)
        z.rule_of[z.rules[r].lhs] = static_cast<int32_t>(r);
    return sentence::parse_general(z, example).derived;
}

// The explanation of every conflict: its prefix spells a path from state 0 to the state, its
// example is derived from the prefix, and the example followed by the lookahead drives the
// table into the conflicting cell unless an earlier conflict stops it on the way.
TEST_P(Kinds, ExplanationsReachTheirConflicts)
{
    textbook::Grammar g = qeltest::plain_grammar(GetParam().grammar);
    int driven = 0;
    for (lr::Kind kind : lr::kKinds) {
        auto a = lr::analyse(g, kind);
        const lr::Table &t = *a->table;
        for (const lr::Explanation &e : a->explanations) {
            int32_t s = 0;
            for (int32_t x : e.witness->prefix)
                for (const lr::Transition &tr : a->states().states[s].transitions)
                    if (tr.symbol == x) {
                        s = tr.to;
                        break;
                    }
            EXPECT_EQ(s, e.state);
            EXPECT_TRUE(derives(*a->aug->g, e.witness->prefix, e.witness->example)) << lr::kind_name(kind);
            std::vector<int32_t> input = e.witness->example;
            const int32_t la = t.cells[e.cell].lookahead;
            if (la != 0)
                input.push_back(a->aug->terminal_of(la));
            const lr::ParseResult r = lr::parse(*a->aug, t, input);
            ASSERT_FALSE(r.steps.empty());
            ASSERT_EQ(r.steps.back().type, lr::ParseStep::Conflict) << lr::kind_name(kind);
            if (r.error_position < static_cast<int32_t>(e.witness->example.size()))
                continue;  // an earlier conflict on the way
            EXPECT_EQ(r.steps.back().states.back(), e.state);
            EXPECT_EQ(r.steps.back().value, e.cell);
            ++driven;
            for (const lr::Item &why : e.reasons)
                EXPECT_GE(why.production, 0);
        }
    }
    EXPECT_GT(driven, 0);
}

INSTANTIATE_TEST_SUITE_P(Textbook, Kinds, ::testing::ValuesIn(kKindCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LrConflicts, LalrMergeIsNamedAndDanglingElseIsNot)
{
    auto merge = lr::analyse(qeltest::plain_grammar(kKindCases[2].grammar), lr::Kind::Lalr1);
    ASSERT_EQ(merge->explanations.size(), 2u);
    for (const lr::Explanation &e : merge->explanations)
        EXPECT_EQ(e.in_lr1, 0);
    auto dangling = lr::analyse(qeltest::plain_grammar(kKindCases[3].grammar), lr::Kind::Lalr1);
    ASSERT_EQ(dangling->explanations.size(), 1u);
    const lr::Explanation &e = dangling->explanations[0];
    EXPECT_EQ(e.in_lr1, 1);
    const auto &names = dangling->aug->g->names;
    std::string example;
    for (int32_t x : e.witness->example)
        example += names[x] + " ";
    EXPECT_EQ(example, "i b t a ");
    EXPECT_EQ(lr::conflict_kinds(dangling->table->actions_of(dangling->table->cells[e.cell])).shift_reduce,
              true);
}

TEST(LrConflicts, ShiftBesideTwoReductionsIsBothKinds)
{
    auto a = lr::analyse(qeltest::plain_grammar("S ::= A a | B a | a b; A ::= $; B ::= $"), lr::Kind::Lalr1);
    ASSERT_EQ(a->table->conflicts.size(), 1u);
    EXPECT_EQ(a->table->shift_reduce, 1);
    EXPECT_EQ(a->table->reduce_reduce, 1);
}

TEST(LrReduction, AsBisonReducesAndNothingForAnUnproductiveStart)
{
    textbook::Grammar g = qeltest::plain_grammar("S ::= a | B c | D; B ::= B b; D ::= d; U ::= u");
    lr::Reduction r = lr::reduce(g);
    ASSERT_FALSE(r.empty);
    ASSERT_EQ(r.removed_nonterminals.size(), 2u);
    EXPECT_EQ(g.names[r.removed_nonterminals[0]], "B");
    EXPECT_EQ(g.names[r.removed_nonterminals[1]], "U");
    ASSERT_EQ(r.removed_alternatives.size(), 1u);
    EXPECT_EQ(r.removed_alternatives[0], std::make_pair(0, 1));
    EXPECT_EQ(r.grammar.rules.size(), 2u);
    EXPECT_EQ(r.grammar.terminals.size(), 2u);  // a, d: c, b and u went with their rules
    EXPECT_TRUE(lr::reduce(qeltest::plain_grammar("S ::= S a | A; A ::= A b")).empty);
    EXPECT_FALSE(lr::analyse(qeltest::plain_grammar("S ::= S a"), lr::Kind::Lr1)->table);
}

TEST(LrLimits, CanonicalCollectionStopsAtItsLimit)
{
    lr::Limits limits;
    limits.max_lr1_states = 10;
    auto a = lr::analyse(qeltest::plain_grammar(kKindCases[0].grammar), lr::Kind::Lalr1, limits);
    EXPECT_TRUE(a->lr1.beyond_limit);
    EXPECT_FALSE(a->summary[3].known);
    EXPECT_TRUE(a->table);
    EXPECT_FALSE(lr::analyse(qeltest::plain_grammar(kKindCases[0].grammar), lr::Kind::Lr1, limits)->table);
}

TEST(LrLimits, MemoryBoundEndsInBadAlloc)
{
    std::string text;
    for (int i = 0; i < 300; ++i)  // an expression chain: its closures grow with the square
        text += "E" + std::to_string(i) + " ::= E" + std::to_string(i) + " o" + std::to_string(i) +
                " E" + std::to_string(i + 1) + " | E" + std::to_string(i + 1) + "; ";
    text += "E300 ::= ( E0 ) | a";
    lr::Limits limits;
    limits.max_bytes = 1 << 20;
    EXPECT_THROW(lr::analyse(qeltest::plain_grammar(text), lr::Kind::Lalr1, limits), std::bad_alloc);
    limits.max_bytes = SIZE_MAX;
    EXPECT_EQ(lr::analyse(qeltest::plain_grammar(text), lr::Kind::Lalr1, limits)->table->conflicts.size(), 0u);
}

// LALR(1) lookaheads are, by definition, the union of the LR(1) lookaheads of the states with
// the same core: DeRemer and Pennello's relations must give exactly that, item by item.
void expect_lalr_is_merged_lr1(const textbook::Grammar &g, const std::string &what)
{
    auto a = lr::analyse(g, lr::Kind::Lalr1);
    if (!a->aug || a->lr1.beyond_limit)
        return;
    const std::size_t n = a->lr0.states.size();
    std::vector<std::vector<std::vector<int32_t>>> kernel(n), closure(n);
    for (std::size_t s = 0; s < n; ++s) {
        kernel[s].resize(a->lr0.states[s].kernel.size());
        closure[s].resize(a->lr0.states[s].closure.size());
    }
    auto add = [](std::vector<int32_t> &into, const std::vector<int32_t> &from) {
        into.insert(into.end(), from.begin(), from.end());
        std::sort(into.begin(), into.end());
        into.erase(std::unique(into.begin(), into.end()), into.end());
    };
    for (std::size_t s = 0; s < a->lr1.states.size(); ++s) {
        const int32_t c = a->lr1.states[s].core;
        for (std::size_t j = 0; j < kernel[c].size(); ++j)
            add(kernel[c][j], a->lr1.la.pool[a->lr1.la.kernel[s][j]]);
        for (std::size_t b = 0; b < closure[c].size(); ++b)
            add(closure[c][b], a->lr1.la.pool[a->lr1.la.closure[s][b]]);
    }
    for (std::size_t s = 0; s < n; ++s) {
        for (std::size_t j = 0; j < kernel[s].size(); ++j)
            ASSERT_EQ(a->lalr.pool[a->lalr.kernel[s][j]], kernel[s][j]) << what << " state " << s;
        for (std::size_t b = 0; b < closure[s].size(); ++b)
            ASSERT_EQ(a->lalr.pool[a->lalr.closure[s][b]], closure[s][b]) << what << " state " << s;
    }
    // Every LR(1) core is an LR(0) state, and every LR(0) state is some LR(1) state's core.
    std::vector<bool> seen(n, false);
    for (const lr::State &st : a->lr1.states)
        seen[st.core] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(n)) << what;
}

TEST(LrLalr, LookaheadsAreMergedLr1OnTextbookAndGeneratedGrammars)
{
    for (const KindCase &c : kKindCases)
        expect_lalr_is_merged_lr1(qeltest::plain_grammar(c.grammar), c.name);
    int grammars = 0;
    for (uint64_t seed = 0; seed < 300; ++seed) {
        textbook::Grammar both[2];
        if (!qeltest::read_both(generate_grammar(seed), both[0], both[1]))
            continue;
        for (const textbook::Grammar &g : both) {
            expect_lalr_is_merged_lr1(g, "seed " + std::to_string(seed));
            ++grammars;
        }
    }
    EXPECT_GT(grammars, 100);
}

// On a conflict-free table the LR parse decides exactly what the general parser decides, and
// its tree yields the sentence.
TEST(LrParse, AgreesWithTheGeneralParserOnGeneratedGrammars)
{
    int grammars = 0, derived = 0, rejected = 0;
    for (uint64_t seed = 0; seed < 400; ++seed) {
        textbook::Grammar both[2];
        if (!qeltest::read_both(generate_grammar(seed), both[0], both[1]))
            continue;
        for (const textbook::Grammar &g : both) {
            const std::vector<int> h = qeltest::heights(g);
            if (g.terminals.empty() || h[g.rules[0].lhs] < 0)
                continue;
            for (lr::Kind kind : lr::kKinds) {
                auto a = lr::analyse(g, kind);
                if (!a->table || !a->table->conflicts.empty())
                    continue;
                ++grammars;
                Rng rng{seed};
                for (int k = 0; k < 8; ++k) {
                    std::vector<int32_t> s = qeltest::derive(g, h, rng);
                    if (k % 2)
                        s = qeltest::mutate(g, s, rng);
                    const lr::ParseResult r = lr::parse(*a->aug, *a->table, s);
                    ASSERT_EQ(r.accepted, sentence::parse_general(g, s).derived)
                        << "seed " << seed << " " << lr::kind_name(kind) << " sentence " << k;
                    if (r.accepted) {
                        std::vector<int32_t> yield;
                        for (const auto &node : r.tree.nodes)
                            if (node.token >= 0)
                                yield.push_back(node.symbol);
                        EXPECT_EQ(yield, s);
                    }
                    (r.accepted ? derived : rejected) += 1;
                }
            }
        }
    }
    EXPECT_GT(grammars, 40);
    EXPECT_GT(rejected, 40);
    EXPECT_GT(derived, 200);
}

}  // namespace

#include "driver/lr_report.h"
#include "driver/text_parts.h"

namespace {

// The estimate that qel-cli compares with the memory bound before writing the JSON is never
// below the document's size, and not wildly above it.
TEST(LrJson, EstimateBoundsTheDocument)
{
    std::string names;
    for (int i = 0; i < 60; ++i)
        names += "D" + std::to_string(i) + " ::= k" + std::to_string(i) + " D" + std::to_string(i + 1) +
                 " c | w" + std::to_string(i) + " C t" + std::to_string(i) + "; ";
    names += "D60 ::= f; C ::= x";
    std::vector<std::string> grammars{names};
    for (const KindCase &c : kKindCases)
        grammars.push_back(c.grammar);
    for (const std::string &text : grammars)
        for (lr::Kind kind : lr::kKinds) {
            const LrReport r = build_lr_report(qeltest::plain_grammar(text), kind, false, false, "", lr::Limits{});
            const std::size_t actual = joined(lr_report_json(r)).size();
            EXPECT_GE(lr_json_estimate(r), actual) << text << " " << lr::kind_name(kind);
            EXPECT_LE(lr_json_estimate(r), 8 * actual + 8192) << text << " " << lr::kind_name(kind);
        }
}

}  // namespace
