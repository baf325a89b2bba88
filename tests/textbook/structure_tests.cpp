// structure_tests.cpp: the grammar's shape (left recursion with one shortest cycle, unreachable
// and unproductive rules) and where Qel's own lines differ from the textbook sets, on grammars
// built in the store and, for the corrected ones, rewritten by the correction; the snapshots
// that the Analyzer keeps on request.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/analyzer.h"
#include "driver/textbook_report.h"
#include "engine/analysis/analysis.h"
#include "engine/textbook/qel_lines.h"
#include "engine/textbook/graph.h"
#include "engine/textbook/snapshot.h"
#include "engine/textbook/structure.h"
#include "tests/support/files.h"
#include "tests/support/grammar_fixture.h"
#include "tests/support/grammar_text.h"
#include "tests/textbook/textbook_text.h"

using qeltest::build_grammar;
using textbook::Grammar;

namespace {

struct ShapeCase {
    const char *name;
    const char *grammar;
    const char *expected;
};

void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.grammar; }

std::string case_name(const ::testing::TestParamInfo<ShapeCase> &info) { return info.param.name; }

// "S: S→A→S; E: E→E direct"
std::string left_text(const Grammar &g, const std::vector<textbook::LeftRecursion> &left)
{
    std::string out;
    for (const auto &l : left) {
        out += (out.empty() ? "" : "; ") + g.names[g.rules[l.rule].lhs] + ":";
        for (std::size_t i = 0; i < l.cycle.size(); ++i)
            out += (i ? "→" : " ") + g.names[g.rules[l.cycle[i]].lhs];
        out += l.shortened() ? "→… " + std::to_string(l.length) : "";
        out += l.direct ? " direct" : l.self ? " self" : "";
    }
    return out;
}

const ShapeCase kLeftCases[] = {
    {"Direct", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id", "E: E→E direct; T: T→T direct"},
    {"Indirect", "S ::= A a | b; A ::= S c | d", "S: S→A→S; A: A→S→A"},
    {"ShortestOfTwoCycles", "A ::= B x | C y; B ::= C z; C ::= A w",
     "A: A→C→A; B: B→C→A→B; C: C→A→C"},
    {"HiddenBehindEmpty", "S ::= A S x | y; A ::= $ | a", "S: S→S self"},
    // Both kinds at once: each is its own entry, the self cycle first.
    {"DirectAndIndirect", "A ::= A B | B C; B ::= x A | A y | C n; C ::= z | r",
     "A: A→A direct; A: A→B→A; B: B→A→B"},
    {"ThroughEmptyPrefix", "S ::= A B s | t; A ::= $; B ::= S b", "S: S→B→S; B: B→S→B"},
    {"RightRecursionIsNone", "A ::= x A | y", ""},
};

class LeftRecursion : public GrammarTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LeftRecursion, CyclesFound)
{
    build_grammar(GetParam().grammar);
    Grammar g = textbook::snapshot_grammar();
    EXPECT_EQ(left_text(g, textbook::left_recursion(g, textbook::analyse(g).nullable)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Structure, LeftRecursion, ::testing::ValuesIn(kLeftCases), case_name);

// "Ra", "Rb", …, "Rz", "Rba", …: letters only, as the grammar notation wants.
std::string ring_name(int i)
{
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>('a' + i % 26));
        i /= 26;
    } while (i);
    return "R" + out;
}

// Rules 0 .. n-1, each beginning with the next (the last with the first) and, when `skip`, also
// with the one `skip` ahead, so that a large component has cycles of several lengths.
std::string ring(int n, int skip)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += (i ? "; " : "") + ring_name(i) + " ::= " + ring_name((i + 1) % n) + " x | y";
        if (skip)
            out += " | " + ring_name((i + skip) % n) + " z";
    }
    return out;
}

struct RingCase {
    int rules, skip;
    int length;  // of every member's cycle; 0 when the lengths differ
};

class LongCycles : public GrammarTest, public ::testing::WithParamInterface<RingCase> {};

// Every cycle is a walk over the edges back to its rule, kept whole up to SHOWN_CYCLE steps,
// else cut there with its length kept; in a plain ring every member's cycle is the ring.
TEST_P(LongCycles, KeptShortWithTheirLength)
{
    const RingCase c = GetParam();
    build_grammar(ring(c.rules, c.skip));
    Grammar g = textbook::snapshot_grammar();
    const auto nullable = textbook::analyse(g).nullable;
    const auto left = textbook::left_recursion(g, nullable);
    const textbook::Edges edges = textbook::first_edges(g, nullable);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(c.rules));
    for (const auto &l : left) {
        SCOPED_TRACE(ring_name(l.rule));
        EXPECT_FALSE(l.self);
        ASSERT_FALSE(l.cycle.empty());
        EXPECT_EQ(l.cycle[0], l.rule);
        for (std::size_t k = 1; k < l.cycle.size(); ++k)
            EXPECT_TRUE(std::binary_search(edges[l.cycle[k - 1]].begin(), edges[l.cycle[k - 1]].end(),
                                           l.cycle[k]));
        if (c.length) {
            EXPECT_EQ(l.length, c.length);
        }
        if (l.length > textbook::SHOWN_CYCLE) {
            EXPECT_TRUE(l.shortened());
            EXPECT_EQ(l.cycle.size(), static_cast<std::size_t>(textbook::SHOWN_CYCLE));
        } else {
            EXPECT_FALSE(l.shortened());
            EXPECT_EQ(l.cycle.size(), static_cast<std::size_t>(l.length) + 1);
            EXPECT_EQ(l.cycle.back(), l.rule);
        }
    }
}

const RingCase kRings[] = {
    {5, 0, 5},     // whole
    {30, 0, 30},   // a small component, each cycle searched, cut
    {70, 0, 70},   // a large component, walked through its first rule, cut
    {70, 3, 0},    // large, with shortcuts: walks of several lengths
    {20, 0, 20},   // exactly SHOWN_CYCLE steps: whole
};

INSTANTIATE_TEST_SUITE_P(Structure, LongCycles, ::testing::ValuesIn(kRings),
                         [](const auto &info) {
                             return "Ring" + std::to_string(info.param.rules) + "Skip" +
                                    std::to_string(info.param.skip);
                         });

// Two large components in one grammar, walked one after the other with the same arrays: every
// member's cycle is its own ring.
TEST_F(GrammarTest, LargeComponentsOneAfterAnotherKeepTheirOwnCycles)
{
    std::string text = ring(70, 0);
    for (int i = 0; i < 90; ++i)
        text += "; " + ring_name(100 + i) + " ::= " + ring_name(100 + (i + 1) % 90) + " x | y";
    build_grammar(text);
    Grammar g = textbook::snapshot_grammar();
    const auto nullable = textbook::analyse(g).nullable;
    const auto left = textbook::left_recursion(g, nullable);
    ASSERT_EQ(left.size(), 160u);
    for (const auto &l : left) {
        SCOPED_TRACE(g.names[g.rules[l.rule].lhs]);
        EXPECT_EQ(l.length, l.rule < 70 ? 70 : 90);
        EXPECT_EQ(l.cycle[0], l.rule);
    }
}

// Grammar; "unreachable / unproductive".
const ShapeCase kUselessCases[] = {
    {"None", "S ::= a B; B ::= b", " / "},
    {"UnreachableRule", "S ::= a; U ::= b", "U / "},
    {"UnproductiveLoop", "S ::= a | B; B ::= B b", " / B"},
    {"UnproductiveThroughOthers", "S ::= A; A ::= B c; B ::= A", " / S A B"},
    {"ProductiveLate", "S ::= A B; A ::= B | a; B ::= A b", " / "},
};

class UselessRules : public GrammarTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(UselessRules, Found)
{
    build_grammar(GetParam().grammar);
    Grammar g = textbook::snapshot_grammar();
    EXPECT_EQ(qeltest::rules_text(g, textbook::unreachable_rules(g)) + " / " +
                  qeltest::rules_text(g, textbook::unproductive_rules(g)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Structure, UselessRules, ::testing::ValuesIn(kUselessCases), case_name);

using CorrectedShape = GrammarTest;

// A rule left without alternatives derives nothing, and what only it reached is unreachable.
TEST_F(CorrectedShape, RuleWithoutAlternatives)
{
    build_grammar("A ::= A a");
    ASSERT_EQ(compute_sets(), 0);
    correct_grammar();
    Grammar g = textbook::snapshot_grammar();
    EXPECT_EQ(qeltest::rules_text(g, textbook::unproductive_rules(g)), "A");
    EXPECT_EQ(qeltest::rules_text(g, textbook::unreachable_rules(g)), "A'");
    EXPECT_TRUE(textbook::left_recursion(g, textbook::analyse(g).nullable).empty());
}

// ==== Qel's lines against the textbook sets ====

// "pierw(S): -b first-symbol-only, +eps epsilon-terminal; nast(S): -⊣ no-end-marker"
std::string differences_text(const Grammar &g, const std::vector<textbook::Difference> &list)
{
    std::string out;
    for (const auto &d : list) {
        out += (out.empty() ? "" : "; ") + std::string(d.follow ? "nast(" : "pierw(") +
               g.names[g.rules[d.rule].lhs] + "):";
        std::string items;
        auto item = [&](char sign, const std::string &symbol, textbook::Reason why) {
            items += (items.empty() ? " " : ", ") + std::string(1, sign) + symbol + " " + reason_code(why);
        };
        for (const auto &[t, why] : d.missing)
            item('-', g.names[t], why);
        if (d.missing_special)
            item('-', d.follow ? "⊣" : "ε", d.special_reason);
        for (const auto &[t, why] : d.extra)
            item('+', g.names[t], why);
        if (d.extra_empty)
            item('+', "$", textbook::Reason::EmptyTooEarly);
        out += items;
    }
    return out;
}

// The differences of the grammar's own lines, or of its corrected grammar's lines.
std::string differences_of(const std::string &grammar, bool corrected, const std::string &eps = "")
{
    build_grammar(grammar);
    EXPECT_EQ(compute_sets(), 0);
    if (corrected) {
        correct_grammar();
        EXPECT_EQ(grammar_corrected, 1);
        compute_sets();
    }
    textbook::Snapshot s = textbook::take_snapshot();
    Grammar g = eps.empty() ? s.grammar : textbook::with_epsilon(s.grammar, eps);
    int32_t eps_id = -1;
    for (int32_t t : s.grammar.terminals)
        if (s.grammar.names[t] == eps)
            eps_id = t;
    return differences_text(s.grammar, textbook::qel_differences(s.grammar, s.lines, g,
                                                                  textbook::analyse(g), eps_id));
}

struct DifferenceCase {
    const char *name;
    const char *grammar;
    bool corrected;
    const char *expected;
};

void PrintTo(const DifferenceCase &c, std::ostream *out) { *out << c.grammar; }

const DifferenceCase kDifferenceCases[] = {
    {"FollowCycle", "S ::= a B | c; B ::= b | d S", false,
     "nast(S): -⊣ no-end-marker; nast(B): -⊣ no-end-marker"},
    {"LeftRecursiveExpression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a", false,
     "nast(E): -⊣ no-end-marker; nast(T): -⊣ no-end-marker; nast(F): -⊣ no-end-marker"},
    {"CorrectedExpression", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a", true,
     "nast(E): -⊣ no-end-marker; nast(E'): -⊣ no-end-marker; "
     "nast(T): -) nullable-neighbour, -⊣ no-end-marker; "
     "nast(T'): -) nullable-neighbour, -⊣ no-end-marker; "
     "nast(F): -+ nullable-neighbour, -) nullable-neighbour, -⊣ no-end-marker"},
    {"CorrectedFactoring", "S ::= a b | a c", true,
     "nast(S): -⊣ no-end-marker; nast(S'): -⊣ no-end-marker"},
    {"FirstReferenceInCycle", "A ::= B x | y; B ::= A z", false,
     "nast(A): -⊣ no-end-marker; pierw(B): -y unresolved-reference"},
    {"NeighbourFirstLineIncomplete", "S ::= D C; C ::= B d; B ::= A x | b; A ::= B y; D ::= q",
     false,
     "nast(S): -⊣ no-end-marker; pierw(C): -b unresolved-reference; nast(C): -⊣ no-end-marker; "
     "pierw(A): -b unresolved-reference; nast(D): -b neighbour-first-incomplete"},
    {"EmptyWordFromTheFirstSymbol", "A ::= B c; B ::= b | $", false,
     "pierw(A): -c first-symbol-only, +$ empty-too-early; nast(A): -⊣ no-end-marker"},
    // A's row keeps a reference when the passes run out, but lacks no symbol for it.
    {"LeftoverReferenceLosesNothing", "A ::= B | C | D; B ::= C; C ::= D; D ::= d", false,
     "nast(A): -⊣ no-end-marker; nast(B): -⊣ no-end-marker; nast(C): -⊣ no-end-marker; "
     "nast(D): -⊣ no-end-marker"},
};

class QelDifferences : public GrammarTest, public ::testing::WithParamInterface<DifferenceCase> {};

TEST_P(QelDifferences, WithReasons)
{
    EXPECT_EQ(differences_of(GetParam().grammar, GetParam().corrected), GetParam().expected);
}

// A last rule of 300 terminals that nothing reaches adds no difference, but makes the sets too
// wide for rows of bits, so the closures that explain each one are searched the other way.
TEST_P(QelDifferences, SameWhenTheSetsAreWide)
{
    std::string wide = std::string(GetParam().grammar) + "; Wide ::=";
    for (int k = 0; k < 300; ++k)
        wide += " t" + std::to_string(k);
    EXPECT_EQ(differences_of(wide, GetParam().corrected), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Structure, QelDifferences, ::testing::ValuesIn(kDifferenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

using EpsilonDifferences = GrammarTest;

TEST_F(EpsilonDifferences, NameIsATerminalForQel)
{
    EXPECT_EQ(differences_of("S ::= A b; A ::= eps | a", false, "eps"),
              "pierw(S): -b first-symbol-only, +eps epsilon-terminal; nast(S): -⊣ no-end-marker; "
              "pierw(A): -ε epsilon-terminal, +eps epsilon-terminal");
}

}  // namespace

// ==== the Analyzer's snapshots ====

namespace {

class AnalyzerSnapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_test_folder("qel-snapshot-test");
        ASSERT_NE(dir_, "");
        analyzer_->set_work_directory(dir_);
    }
    void TearDown() override
    {
        analyzer_->set_keep_snapshots(false);
        analyzer_->set_work_directory("");
        ASSERT_TRUE(remove_test_folder(dir_));
    }
    Analyzer *analyzer_ = Analyzer::instance();
    std::string dir_;
};

TEST_F(AnalyzerSnapshots, TakenOnlyWhenAsked)
{
    const std::string expression = "E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n";
    ASSERT_EQ(analyzer_->run(expression), RUN_OK);
    EXPECT_TRUE(analyzer_->input_snapshot().grammar.rules.empty());
    const std::string sets = analyzer_->get_sets_text(), fixed = analyzer_->get_corrected_text();

    analyzer_->set_keep_snapshots(true);
    ASSERT_EQ(analyzer_->run(expression), RUN_OK);
    EXPECT_EQ(analyzer_->get_sets_text(), sets);  // the texts are those of a run without them
    EXPECT_EQ(analyzer_->get_corrected_text(), fixed);
    const textbook::Snapshot &input = analyzer_->input_snapshot();
    const textbook::Snapshot &corrected = analyzer_->corrected_snapshot();
    ASSERT_EQ(input.grammar.rules.size(), 3u);
    ASSERT_EQ(corrected.grammar.rules.size(), 5u);
    EXPECT_EQ(corrected.grammar.names[corrected.grammar.rules[1].lhs], "E'");
    EXPECT_TRUE(corrected.lines.first_empty[1]);  // pierw(E') = { +, $ }
    ASSERT_EQ(corrected.lines.follow[2].size(), 1u);  // nast(T) = { + }
    EXPECT_EQ(corrected.grammar.names[corrected.lines.follow[2][0]], "+");

    ASSERT_EQ(analyzer_->run("S ::= a B | c\r\nB ::= b | d S\r\n"), RUN_OK);
    EXPECT_EQ(analyzer_->input_snapshot().grammar.rules.size(), 2u);
    EXPECT_TRUE(analyzer_->corrected_snapshot().grammar.rules.empty());  // nothing corrected
    EXPECT_EQ(analyzer_->run("A ::= | b\r\n"), RUN_SYNTAX_ERROR);
    EXPECT_TRUE(analyzer_->input_snapshot().grammar.rules.empty());
}

}  // namespace
