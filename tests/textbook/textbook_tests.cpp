// textbook_tests.cpp: the textbook analysis of grammars built in the store: the classic
// grammars with their published nullable, FIRST and FOLLOW sets and LL(1) conflicts, the table's
// cells, the plain copy of a corrected grammar, and the empty word written as a name.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/analysis/analysis.h"
#include "engine/textbook/graph.h"
#include "engine/textbook/snapshot.h"
#include "engine/textbook/textbook.h"
#include "tests/support/grammar_fixture.h"
#include "tests/support/grammar_text.h"
#include "tests/textbook/textbook_text.h"

using qeltest::build_grammar;
using textbook::Analysis;
using textbook::Grammar;

namespace {

struct TextbookCase {
    const char *name;
    const char *grammar;    // productions separated by ";", "$" for the empty word
    const char *nullable;   // nullable rules, by name
    const char *first;      // FIRST per rule, ε last
    const char *follow;     // FOLLOW per rule, ⊣ last
    const char *conflicts;  // "" when the grammar is LL(1)
};

void PrintTo(const TextbookCase &c, std::ostream *out) { *out << c.grammar; }

const TextbookCase kCases[] = {
    {"LeftRecursiveExpression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id", "",
     "E: (, id; T: (, id; F: (, id", "E: +, ), ⊣; T: +, *, ), ⊣; F: +, *, ), ⊣",
     "E ( 0,1 FIRST/FIRST; E id 0,1 FIRST/FIRST; T ( 0,1 FIRST/FIRST; T id 0,1 FIRST/FIRST"},
    {"Expression",
     "E ::= T E'; E' ::= + T E' | $; T ::= F T'; T' ::= * F T' | $; F ::= ( E ) | id", "E' T'",
     "E: (, id; E': +, ε; T: (, id; T': *, ε; F: (, id",
     "E: ), ⊣; E': ), ⊣; T: +, ), ⊣; T': +, ), ⊣; F: +, *, ), ⊣", ""},
    {"NullableSequence", "S ::= A B C d; A ::= a | $; B ::= b | $; C ::= c | $", "A B C",
     "S: d, a, b, c; A: a, ε; B: b, ε; C: c, ε", "S: ⊣; A: d, b, c; B: d, c; C: d", ""},
    {"NullableChain", "S ::= A x | y; A ::= B; B ::= C; C ::= $ | c", "A B C",
     "S: x, y, c; A: c, ε; B: c, ε; C: c, ε", "S: ⊣; A: x; B: x; C: x", ""},
    // One nullable symbol twice in an alternative: each occurrence counts, not the symbol once.
    {"NullableSymbolTwice", "S ::= B B; B ::= b | $", "S B", "S: b, ε; B: b, ε", "S: ⊣; B: b, ⊣",
     "B b 0,1 FIRST/FOLLOW"},
    {"NullableSymbolTwiceThenTerminal", "S ::= B B c; B ::= b | $", "B", "S: c, b; B: b, ε",
     "S: ⊣; B: c, b", "B b 0,1 FIRST/FOLLOW"},
    {"DanglingElse", "S ::= i E t S X | a; X ::= e S | $; E ::= b", "X", "S: i, a; X: e, ε; E: b",
     "S: e, ⊣; X: e, ⊣; E: t", "X e 0,1 FIRST/FOLLOW"},
    {"CommonPrefix", "S ::= a b | a c", "", "S: a", "S: ⊣", "S a 0,1 FIRST/FIRST"},
    {"IndirectLeftRecursion", "S ::= A a | b; A ::= S c | d", "", "S: b, d; A: b, d",
     "S: c, ⊣; A: a", "S b 0,1 FIRST/FIRST; A d 0,1 FIRST/FIRST"},
    {"TwoEmptyAlternatives", "S ::= A | B; A ::= a | $; B ::= b | $", "S A B",
     "S: a, b, ε; A: a, ε; B: b, ε", "S: ⊣; A: ⊣; B: ⊣", "S ⊣ 0,1 FIRST/FOLLOW"},
    {"LeftRecursionBehindEmpty", "A ::= A a | $", "A", "A: a, ε", "A: a, ⊣",
     "A a 0,1 FIRST/FOLLOW"},
    // Every nonterminal's FOLLOW takes the start's ⊣ through a chain of rule ends.
    {"EndMarkerThroughRuleEnds", "S ::= x A; A ::= y B | z; B ::= w S | v", "",
     "S: x; A: y, z; B: w, v", "S: ⊣; A: ⊣; B: ⊣", ""},
};

class TextbookSets : public GrammarTest, public ::testing::WithParamInterface<TextbookCase> {};

TEST_P(TextbookSets, MatchTheTextbook)
{
    build_grammar(GetParam().grammar);
    Grammar g = textbook::snapshot_grammar();
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::rules_text(g, a.nullable), GetParam().nullable);
    EXPECT_EQ(qeltest::sets_text(g, a.first, "ε"), GetParam().first);
    EXPECT_EQ(qeltest::sets_text(g, a.follow, "⊣"), GetParam().follow);
    EXPECT_EQ(qeltest::conflicts_text(g, a), GetParam().conflicts);
    EXPECT_EQ(a.ll1(), std::string(GetParam().conflicts).empty());
}

// The grammar with a last rule of 300 new terminals, which no other rule uses: its sets are too
// wide for rows of bits, so the analysis takes its other way, which must agree on every rule.
Grammar with_wide_rule(const Grammar &g)
{
    Grammar wide = g;
    const int32_t rule = static_cast<int32_t>(wide.rules.size());
    const int32_t lhs = static_cast<int32_t>(wide.names.size());
    wide.names.push_back("Wide");
    wide.rule_of.push_back(rule);
    std::vector<int32_t> alternative;
    for (int k = 0; k < 300; ++k) {
        alternative.push_back(static_cast<int32_t>(wide.names.size()));
        wide.names.push_back("t" + std::to_string(k));
        wide.rule_of.push_back(-1);
    }
    wide.rules.push_back({lhs, {alternative}});
    textbook::number_terminals(wide);
    return wide;
}

// `text` of the grammar, then the wide rule's entry.
void expect_prefix(const std::string &text, const std::string &wide)
{
    EXPECT_EQ(wide.substr(0, text.size()), text);
    EXPECT_EQ(wide.substr(text.size(), 6), text.empty() ? "Wide: " : "; Wide");
}

TEST_P(TextbookSets, WideSetsAgreeWithNarrowOnes)
{
    build_grammar(GetParam().grammar);
    Grammar g = textbook::snapshot_grammar();
    Grammar wide = with_wide_rule(g);
    Analysis a = textbook::analyse(g), w = textbook::analyse(wide);
    expect_prefix(qeltest::sets_text(g, a.first, "ε"), qeltest::sets_text(wide, w.first, "ε"));
    expect_prefix(qeltest::sets_text(g, a.follow, "⊣"), qeltest::sets_text(wide, w.follow, "⊣"));
    expect_prefix(qeltest::predict_text(g, a), qeltest::predict_text(wide, w));
    expect_prefix(qeltest::table_text(g, a), qeltest::table_text(wide, w));
    EXPECT_EQ(qeltest::conflicts_text(wide, w), qeltest::conflicts_text(g, a));
}

INSTANTIATE_TEST_SUITE_P(Textbook, TextbookSets, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using TextbookTable = GrammarTest;

TEST_F(TextbookTable, CellsAndPredictionsOfTheExpressionGrammar)
{
    build_grammar("E ::= T E'; E' ::= + T E' | $; T ::= F T'; T' ::= * F T' | $; F ::= ( E ) | id");
    Grammar g = textbook::snapshot_grammar();
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::table_text(g, a),
              "E: (→0, id→0; E': ⊣→1, +→0, )→1; T: (→0, id→0; T': ⊣→1, +→1, *→0, )→1; "
              "F: (→0, id→1");
    EXPECT_EQ(qeltest::predict_text(g, a),
              "E: (, id; E': + | ), ⊣; T: (, id; T': * | +, ), ⊣; F: ( | id");
    const int32_t plus = g.terminals[0], id = g.terminals[4];
    EXPECT_EQ(textbook::predicted_alternative(a, 1, plus), 0);
    EXPECT_EQ(textbook::predicted_alternative(a, 1, textbook::END_MARKER), 1);
    EXPECT_EQ(textbook::predicted_alternative(a, 1, id), -1);
    EXPECT_EQ(textbook::predicted_alternative(a, 9, id), -1);
}

// The lowest alternative takes a cell that two want.
TEST_F(TextbookTable, ConflictCellHoldsTheLowestAlternative)
{
    build_grammar("S ::= A a | b; A ::= S c | d");
    Grammar g = textbook::snapshot_grammar();
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::table_text(g, a), "S: b→0, d→0; A: b→0, d→0");
}

using TextbookSnapshot = GrammarTest;

TEST_F(TextbookSnapshot, CopiesNamesTerminalsAndTheCorrectedGrammar)
{
    build_grammar("S ::= A b; A ::= A a");
    ASSERT_EQ(compute_sets(), 0);
    correct_grammar();
    ASSERT_EQ(grammar_corrected, 1);
    Grammar g = textbook::snapshot_grammar();
    ASSERT_EQ(g.rules.size(), 3u);
    EXPECT_EQ(g.names[g.rules[1].lhs], "A");
    EXPECT_TRUE(g.rules[1].alternatives.empty());  // left without alternatives
    EXPECT_EQ(g.names[g.rules[2].lhs], "A'");
    ASSERT_EQ(g.rules[2].alternatives.size(), 2u);
    EXPECT_TRUE(g.rules[2].alternatives[1].empty());  // "$" is the empty alternative
    EXPECT_EQ(g.terminals.size(), 2u);
    EXPECT_EQ(g.names[g.terminals[0]], "b");
    EXPECT_EQ(g.terminal_pos[g.terminals[1]], 1);
    EXPECT_EQ(g.rule_of[g.rules[2].lhs], 2);
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::sets_text(g, a.first, "ε"), "S:; A:; A': a, ε");
    EXPECT_EQ(qeltest::sets_text(g, a.follow, "⊣"), "S: ⊣; A: b; A':");
}

TEST_F(TextbookSnapshot, EmptyStoreGivesNoRules)
{
    Grammar g = textbook::snapshot_grammar();
    EXPECT_TRUE(g.rules.empty());
    EXPECT_TRUE(textbook::analyse(g).ll1());
}

// Built by hand, without the store: names the notation cannot write, and "$" as an ordinary
// terminal (only the snapshot of the store reads it as the empty word).
TEST(TextbookByHand, AnalysesAGrammarBuiltWithoutTheStore)
{
    Grammar g;
    g.names = {"start here", "tail", "$", "x y"};
    g.rules = {{0, {{2, 1}}}, {1, {{3, 1}, {}}}};
    g.rule_of = {0, 1, -1, -1};
    textbook::number_terminals(g);
    ASSERT_EQ(g.terminals, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(g.terminal_pos, (std::vector<int32_t>{-1, -1, 0, 1}));
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::rules_text(g, a.nullable), "tail");
    EXPECT_EQ(qeltest::sets_text(g, a.first, "ε"), "start here: $; tail: x y, ε");
    EXPECT_EQ(qeltest::sets_text(g, a.follow, "⊣"), "start here: ⊣; tail: ⊣");
    EXPECT_TRUE(a.ll1());
}

// close_sets() against a walk from every node, on random graphs with cycles and repeated
// positions and edges, for set widths on both sides of each row of bits (64, 128, 256
// positions) and past them; some nodes get more than 16 own positions, which ListBuilder::build
// sorts the long way, the others the short way.
TEST(ClosedSets, MatchAWalkFromEveryNodeAtEveryWidth)
{
    std::mt19937 random(7);
    for (int32_t width : {5, 64, 65, 128, 200, 256, 257, 1000}) {
        const int32_t nodes = 60;
        textbook::ListBuilder own, edges;
        std::vector<std::set<int32_t>> own_of(nodes);
        std::vector<std::vector<int32_t>> next(nodes);
        for (int32_t v = 0; v < nodes; ++v) {
            const int32_t count = static_cast<int32_t>(random() % (v % 7 == 0 ? 40 : 3));
            for (int32_t k = 0; k < count; ++k) {
                const int32_t p = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
                own.add(v, p);
                own_of[v].insert(p);
            }
            for (int32_t k = 0; k < 2; ++k) {
                const int32_t w = static_cast<int32_t>(random() % nodes);
                edges.add(v, w);
                next[v].push_back(w);
            }
        }
        const textbook::Lists own_lists = own.build(nodes);
        const textbook::ClosedSets closed =
            textbook::close_sets(own.grouped(nodes), edges.grouped(nodes), width);
        for (int32_t v = 0; v < nodes; ++v) {
            EXPECT_EQ(std::vector<int32_t>(own_lists[v].begin(), own_lists[v].end()),
                      std::vector<int32_t>(own_of[v].begin(), own_of[v].end()))
                << "own, width " << width << ", node " << v;
            std::set<int32_t> want;
            std::vector<bool> seen(nodes, false);
            std::vector<int32_t> todo{v};
            seen[v] = true;
            while (!todo.empty()) {
                const int32_t u = todo.back();
                todo.pop_back();
                want.insert(own_of[u].begin(), own_of[u].end());
                for (int32_t w : next[u])
                    if (!seen[w]) {
                        seen[w] = true;
                        todo.push_back(w);
                    }
            }
            std::vector<int32_t> got;
            closed.each(static_cast<std::size_t>(v), [&](int32_t p) { got.push_back(p); });
            EXPECT_EQ(got, std::vector<int32_t>(want.begin(), want.end())) << "width " << width << ", node " << v;
            EXPECT_EQ(closed.count(static_cast<std::size_t>(v)), want.size());
            for (int32_t p = 0; p < width; ++p)
                if (closed.holds(static_cast<std::size_t>(v), p) != (want.count(p) > 0))
                    ADD_FAILURE() << "holds(" << v << ", " << p << "), width " << width;
        }
    }
}

// Grammar, name of the empty word; FIRST and FOLLOW after with_epsilon.
const TextbookCase kEpsilonCases[] = {
    {"AloneIsEmpty", "S ::= A b; A ::= eps | a", "A", "S: b, a; A: a, ε", "S: ⊣; A: b", ""},
    {"BesideOthersLeftOut", "S ::= a eps b", "", "S: a", "S: ⊣", ""},
    {"NonterminalUnchanged", "S ::= eps x; eps ::= y", "", "S: y; eps: y", "S: ⊣; eps: x", ""},
    {"UnusedUnchanged", "S ::= a", "", "S: a", "S: ⊣", ""},
};

class TextbookEpsilon : public GrammarTest, public ::testing::WithParamInterface<TextbookCase> {};

TEST_P(TextbookEpsilon, NameReadAsEmptyWord)
{
    build_grammar(GetParam().grammar);
    Grammar g = textbook::with_epsilon(textbook::snapshot_grammar(), "eps");
    Analysis a = textbook::analyse(g);
    EXPECT_EQ(qeltest::rules_text(g, a.nullable), GetParam().nullable);
    EXPECT_EQ(qeltest::sets_text(g, a.first, "ε"), GetParam().first);
    EXPECT_EQ(qeltest::sets_text(g, a.follow, "⊣"), GetParam().follow);
    for (int32_t t : g.terminals)
        EXPECT_NE(g.names[t], "eps");
}

INSTANTIATE_TEST_SUITE_P(Textbook, TextbookEpsilon, ::testing::ValuesIn(kEpsilonCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
