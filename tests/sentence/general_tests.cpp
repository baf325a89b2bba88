// general_tests.cpp: the general parser on grammars written by hand: left and right recursion,
// the empty word, cycles and ambiguity, with the trees it gives and where it stops.
#include <gtest/gtest.h>

#include "engine/sentence/general.h"
#include "tests/corpus/rng.h"
#include "tests/sentence/sentence_text.h"

using qeltest::grammar_of;
using qeltest::sentence_of;
using qeltest::tree_text;

namespace {

// In tree texts a node is its symbol with its children in parentheses, and a nonterminal that took
// the empty alternative stands bare: in "S(A B c)" both A and B derive nothing.
struct GeneralCase {
    const char *name;
    const char *grammar;
    const char *sentence;
    const char *tree;    // "" when not derived
    const char *second;  // "" when there is one tree only
    int stop;            // where a sentence not derived stops
};

// A stop is a token index: "a c c" against a b c stops at 1, while "a b" runs out at 2, its own
// length. A derived sentence has -1, even the empty one. In EmptyWordTwiceInOneAlternative both
// B's vanish but A still needs another A, so the empty sentence is not derived. For a cycle the
// first tree avoids the loop, S(a), and the second goes round once, S(S(a)).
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
    {"EmptyWordTwiceInOneAlternative", "S ::= A | c\nA ::= B B A | b\nB ::= ε", "", "", "", 0},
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

// gtest finds PrintTo by the argument's type and shows the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const GeneralCase &c, std::ostream *out) { *out << c.name; }

class General : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(General, TreesAndStop)
{
    const GeneralCase &c = GetParam();
    textbook::Grammar g = grammar_of(c.grammar);
    auto sentence = sentence_of(g, c.sentence);
    sentence::GeneralResult r = sentence::parse_general(g, sentence);
    // An empty tree text can stand for "not derived" because a derived tree shows at least its
    // root: the empty sentence of S ::= a S | ε gives "S".
    EXPECT_EQ(r.derived, *c.tree != '\0');
    EXPECT_EQ(tree_text(g, r.tree), c.tree);
    EXPECT_EQ(r.ambiguous, *c.second != '\0');
    EXPECT_EQ(tree_text(g, r.second), c.second);
    EXPECT_EQ(r.stop, c.stop);
    if (r.derived) {
        // The yield is compared as text, so the sentences in the table need exactly one blank
        // between tokens and none at the ends.
        EXPECT_EQ(qeltest::yield_text(g, r.tree), c.sentence);
    }
}

// The case names become part of the test names, so they must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sentence, General, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Where a sentence stops, the terminals (and ⊣, the end) that the items there could take.
struct ExpectedCase {
    const char *name;
    const char *grammar;
    const char *sentence;
    const char *expected;
};

void PrintTo(const ExpectedCase &c, std::ostream *out) { *out << c.name; }

// The comparison includes the order in which the parser lists the tokens. In
// ThroughANullablePrefix the first b fits only S ::= b b, so just b can follow. In AtTheStart c is
// listed beside a because A may be empty.
const ExpectedCase kExpectedCases[] = {
    {"StopsAtTheToken", "S ::= a b c", "a c c", "b"},
    {"EndsTooEarly", "S ::= a b c", "a b", "c"},
    {"EndOrAnOperator", "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a", "a a", "⊣ + *"},
    {"ThroughANullablePrefix", "S ::= A c | b b\nA ::= a | ε", "b c", "b"},
    {"AtTheStart", "S ::= A c | b b\nA ::= a | ε", "", "c b a"},
};

class GeneralExpected : public ::testing::TestWithParam<ExpectedCase> {};

TEST_P(GeneralExpected, AtTheStop)
{
    const ExpectedCase &c = GetParam();
    textbook::Grammar g = grammar_of(c.grammar);
    sentence::GeneralResult r = sentence::parse_general(g, sentence_of(g, c.sentence));
    ASSERT_FALSE(r.derived);
    std::string text;
    // The end marker is spelled out here instead of being looked up among the grammar's names.
    for (int32_t s : r.expected)
        text += (text.empty() ? "" : " ") + (s == textbook::END_MARKER ? std::string("⊣") : g.names[s]);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sentence, GeneralExpected, ::testing::ValuesIn(kExpectedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ==== against counting by spans ====

// Derivations of every symbol over every span, up to 2, by spans of growing length; within one
// length, rounds until nothing grows (a cycle of unit or empty steps reaches 2).
int derivations(const textbook::Grammar &g, const std::vector<int32_t> &w)
{
    // The table holds one count for each symbol s and span from i up to but not including j. Both
    // ends run from 0 to n, hence n + 1 values each; i == j is the empty span.
    const std::size_t n = w.size(), ns = g.names.size();
    std::vector<int> c((n + 1) * (n + 1) * ns, 0);
    auto at = [&](std::size_t s, std::size_t i, std::size_t j) -> int & { return c[(i * (n + 1) + j) * ns + s]; };
    // Growing lengths make the counts of all shorter spans final before a longer span reads them.
    // Only symbols that cover the whole span while their neighbours are empty depend on counts of
    // the same length.
    for (std::size_t len = 0; len <= n; ++len)
        for (std::size_t i = 0; i + len <= n; ++i) {
            const std::size_t j = i + len;
            for (int32_t t : g.terminals)
                at(t, i, j) = len == 1 && w[i] == t;
            // For S ::= S | a over "a", round one finds S = 0 + 1 = 1, round two finds 1 + 1 = 2,
            // and round three finds nothing above the cap and ends. Counts only rise and stop at
            // 2, so the rounds are finite.
            for (bool grew = true; grew;) {
                grew = false;
                for (const auto &rule : g.rules) {
                    int sum = 0;
                    for (const auto &alt : rule.alternatives) {
                        // ways[p] counts the ways in which the symbols read so far cover the first
                        // p tokens of the span. For A A over "a" with A ::= a | ε it goes from {1,
                        // 0} to {1, 1} to {1, 2}: the token may belong to either A, so the sum is
                        // 2.
                        std::vector<int> ways(len + 1, 0);  // by end of the prefix, from i
                        ways[0] = 1;
                        for (int32_t x : alt) {
                            std::vector<int> next(len + 1, 0);
                            for (std::size_t p = 0; p <= len; ++p)
                                for (std::size_t q = p; q <= len && ways[p]; ++q)
                                    next[q] = std::min(2, next[q] + ways[p] * at(x, i + p, i + q));
                            ways = next;
                        }
                        sum = std::min(2, sum + ways[len]);
                    }
                    if (sum > at(rule.lhs, i, j))
                        at(rule.lhs, i, j) = sum, grew = true;
                }
            }
        }
    // The first rule's left-hand side is the start symbol, and the span from 0 to n is the whole
    // sentence.
    return at(g.rules[0].lhs, 0, n);
}

// Every node of the tree is one alternative of its symbol, or a token in its place.
bool tree_fits(const textbook::Grammar &g, const sentence::Tree &t)
{
    // Tokens and symbols without a rule have no alternative to compare. The sizes are compared
    // before the symbols, which keeps the child index in range. Whether the leaves spell the
    // sentence is left to the yield comparison in the test.
    for (const auto &node : t.nodes) {
        if (node.token >= 0 || g.rule_of[node.symbol] < 0)
            continue;
        const auto &alt = g.rules[g.rule_of[node.symbol]].alternatives[node.alternative];
        if (alt.size() != node.children.size())
            return false;
        for (std::size_t k = 0; k < alt.size(); ++k)
            if (t.nodes[node.children[k]].symbol != alt[k])
                return false;
    }
    return true;
}

// A tree's nodes in order with their alternatives: two trees differ where their keys do.
std::vector<int32_t> tree_key(const sentence::Tree &t)
{
    // A preorder walk with a stack of its own instead of recursion. The children are pushed from
    // last to first, so the leftmost is taken next, and -9 closes each node's three numbers.
    std::vector<int32_t> key;
    std::vector<int32_t> todo{t.root};
    while (!todo.empty()) {
        const auto &node = t.nodes[todo.back()];
        todo.pop_back();
        key.insert(key.end(), {node.symbol, node.alternative, node.token, -9});
        todo.insert(todo.end(), node.children.rbegin(), node.children.rend());
    }
    return key;
}

// Small random grammars over a and b, with empty alternatives, cycles and ambiguity, on every
// short sentence: the verdict, "more than one tree", and both trees checked.
TEST(GeneralCounting, AgreesWithCountingBySpans)
{
    // The fixed seed gives the same thousand grammars in each run, so a failure can be repeated.
    Rng rng{7};
    const char *const kNames[] = {"S", "A", "B", "a", "b"};
    for (int grammar = 0; grammar < 1000; ++grammar) {
        std::string text;
        for (int r = 0; r < 3; ++r) {
            text += std::string(kNames[r]) + " ::=";
            for (int a = 0, alts = rng.between(1, 3); a < alts; ++a) {
                text += a ? " |" : "";
                // An alternative of length 0 is written as ε below. The symbols are drawn from all
                // five names, so rules may name themselves or each other, which is where cycles
                // and ambiguity come from.
                const int len = rng.between(0, 3);
                for (int k = 0; k < len; ++k)
                    text += std::string(" ") + kNames[rng.below(5)];
                text += len ? "" : " ε";
            }
            text += "\n";
        }
        // The added rule makes a and b known terminals even when the random rules use neither. It
        // comes last and nothing refers to X, so S stays the start symbol and its language is
        // unchanged.
        const textbook::Grammar g = grammar_of(text + "X ::= a b\n");  // a and b both terminals
        for (int len = 0; len <= 6; ++len)
            for (int bits = 0; bits < (1 << len); ++bits) {
                std::string words;
                for (int k = 0; k < len; ++k)
                    words += (bits >> k & 1) ? " b" : " a";
                const auto w = sentence_of(g, words);
                SCOPED_TRACE(text + "sentence:" + words);
                const int expected = derivations(g, w);
                const sentence::GeneralResult r = sentence::parse_general(g, w);
                ASSERT_EQ(r.derived, expected >= 1);
                ASSERT_EQ(r.ambiguous, expected >= 2);
                if (!r.derived)
                    continue;
                EXPECT_TRUE(tree_fits(g, r.tree));
                // The words begin with a blank that the yield lacks. The empty sentence is handled
                // apart because substr(1) throws on an empty string.
                EXPECT_EQ(qeltest::yield_text(g, r.tree), words.empty() ? "" : words.substr(1));
                if (r.ambiguous) {
                    EXPECT_TRUE(tree_fits(g, r.second));
                    EXPECT_EQ(qeltest::yield_text(g, r.second), qeltest::yield_text(g, r.tree));
                    // The same yield with a different key shows two distinct derivations of one
                    // sentence, not one tree reported twice.
                    EXPECT_NE(tree_key(r.second), tree_key(r.tree));
                }
            }
    }
}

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
    // The first row is stopped by its small first bound, the second by its zero second bound, and
    // the third finishes. A run that meets a bound reports neither derived nor ambiguous, so
    // derived == false is a verdict only when limit is None.
    for (const auto &c : kCases) {
        sentence::GeneralResult r = sentence::parse_general(g, sentence, c.limits);
        EXPECT_EQ(r.limit, c.hit);
        EXPECT_EQ(r.derived, c.hit == sentence::LimitHit::None);
        EXPECT_EQ(r.ambiguous, r.derived);
    }
}

// A cycle is harmless if some alternative leaves it: A ::= S | c escapes through c, so S derives
// "c b". S, A and B in the third grammar only lead back to A. The empty word counts as a string,
// so A ::= ε is enough.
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
