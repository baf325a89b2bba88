// transform_tests.cpp: the textbook's worked examples of each step on grammars written by hand,
// the logs that explain them, the stops (the empty language, the limit), and the properties of
// every step on many random small grammars with empty alternatives: the language kept (strings
// up to a length, found by the test's own fixed point), the step's property, nothing more done
// by the step applied again, and the readable result read back by Qel.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
#include "engine/textbook/graph.h"
#include "engine/textbook/structure.h"
#include "engine/transform/transform.h"
#include "tests/corpus/rng.h"
#include "tests/transform/plain_grammar.h"

using qeltest::plain_grammar;
using qeltest::plain_text;
using textbook::Grammar;
using transform::Event;
using transform::Status;
using transform::Step;

namespace {

// Checks grammar transformations by comparing their results as text and by their effect on the
// language. Fixed examples go from plain_grammar through transform::apply to plain_text and must
// match exactly, new names and rule order included; further tests look into the log and the stop
// statuses. The random test ties the helpers together: random_grammar makes the input,
// derived_strings compares languages, property inspects the result's form, and read_back sends it
// through the shared Analyzer. Each call gets its size limit and the empty word's name from a
// transform::Context.
transform::Context context(std::uint64_t limit = transform::Limits{}.max_size)
{
    return transform::Context{transform::Limits{limit}, "eps"};
}

// With no symbol given, the event alone is enough and names is not indexed. Otherwise the entry's
// symbol number is looked up in the result's grammar, where the tests expect even a removed symbol
// such as B to have its name.
bool logged(const transform::StepResult &r, Event event, const std::string &symbol = "")
{
    return std::any_of(r.log.begin(), r.log.end(), [&](const transform::LogEntry &e) {
        return e.event == event && (symbol.empty() || r.grammar.names[e.symbol] == symbol);
    });
}

// ==== the worked examples ====

struct ExampleCase {
    const char *name;
    const char *grammar;
    Step step;
    const char *expected;  // plain_text of the result
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const ExampleCase &c, std::ostream *out) { *out << c.name; }

// Three cases traced: in LongestPrefixThenAgain, a is shared by three alternatives and comes out
// first, which leaves b c, b d and e in SPrim; b is then shared and gives SPrimPrim. In
// MutualThroughThree, putting A and B into C ::= A z gives C y x z, b x z and a z, so y x z
// becomes the tail that CPrim repeats. LeftRecursionBehindNullable hides its recursion: B may be
// empty, so S ::= B S a can start with S.
const ExampleCase kExamples[] = {
    // Indirect left recursion, the empty alternative removed first.
    {"IndirectLeftRecursion", "S ::= A a | b; A ::= A c | S d | ε", Step::LeftRecursion,
     "S ::= A a | a | b; A ::= c APrim | a d APrim | b d APrim; APrim ::= c APrim | a d APrim | ε"},
    {"DirectLeftRecursion", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
     Step::LeftRecursion,
     "E ::= T EPrim; EPrim ::= + T EPrim | ε; T ::= F TPrim; TPrim ::= * F TPrim | ε; "
     "F ::= ( E ) | id"},
    {"LeftRecursionBehindNullable", "S ::= B S a | b; B ::= ε | c", Step::LeftRecursion,
     "S ::= B S a SPrim | b SPrim; SPrim ::= a SPrim | ε; B ::= c"},
    {"MutualThroughThree", "A ::= B x | a; B ::= C y | b; C ::= A z | c", Step::LeftRecursion,
     "A ::= B x | a; B ::= C y | b; C ::= b x z CPrim | a z CPrim | c CPrim; "
     "CPrim ::= y x z CPrim | ε"},
    {"NoLeftRecursion", "S ::= a S | b", Step::LeftRecursion, "S ::= a S | b"},
    {"DanglingElseFactored", "S ::= i E t S | i E t S e S | a; E ::= b", Step::Factor,
     "S ::= i E t S SPrim | a; SPrim ::= ε | e S; E ::= b"},
    {"StatementsFactored",
     "I ::= if W then I | if W then I else I | P; P ::= id : = X; X ::= X + id | id; "
     "W ::= id < id | id > id | id = id",
     Step::Factor,
     "I ::= if W then I IPrim | P; IPrim ::= ε | else I; P ::= id : = X; X ::= X + id | id; "
     "W ::= id WPrim; WPrim ::= < id | > id | = id"},
    {"LongestPrefixThenAgain", "S ::= a b c | a b d | a e | f", Step::Factor,
     "S ::= a SPrim | f; SPrim ::= b SPrimPrim | e; SPrimPrim ::= c | d"},
    {"IdenticalAlternativesMerged", "S ::= a b | a b | c", Step::Factor, "S ::= a b | c"},
    {"ExpressionToCnf", "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a", Step::Cnf,
     "EPrim ::= E EPrimX | T TPrim | ZnakPrimXX FPrim | a; "
     "E ::= E EPrimX | T TPrim | ZnakPrimXX FPrim | a; EPrimX ::= ZnakPrim T; "
     "T ::= T TPrim | ZnakPrimXX FPrim | a; TPrim ::= ZnakPrimX F; F ::= ZnakPrimXX FPrim | a; "
     "FPrim ::= E ZnakPrimXXX; ZnakPrim ::= +; ZnakPrimX ::= *; ZnakPrimXX ::= (; "
     "ZnakPrimXXX ::= )"},
    {"CnfKeepsTheEmptyWord", "S ::= a S b | ε", Step::Cnf,
     "SPrim ::= aPrim SPrimX | ε; S ::= aPrim SPrimX; SPrimX ::= S bPrim | b; aPrim ::= a; "
     "bPrim ::= b"},
    // B derives nothing; A is reached only through the alternative that uses B.
    {"UselessOrderMatters", "S ::= a | A B; A ::= a; B ::= B b", Step::Useless, "S ::= a"},
    {"UselessUnreachableOnly", "S ::= a; C ::= c", Step::Useless, "S ::= a"},
    {"EmptyAlternatives", "S ::= A B; A ::= a | ε; B ::= b | ε", Step::Epsilon,
     "S ::= A B | A | B | ε; A ::= a; B ::= b"},
    {"NewStartForTheEmptyWord", "S ::= a S b | ε", Step::Epsilon,
     "SPrim ::= S | ε; S ::= a S b | a b"},
    {"OnlyEmptyLeftOut", "S ::= a N b | c; N ::= M M; M ::= ε", Step::Epsilon, "S ::= a b | c"},
    {"UnitCycle", "S ::= A | a; A ::= B | b; B ::= S | c", Step::Unit,
     "S ::= a | b | c; A ::= b | a | c; B ::= c | a | b"},
    {"UnitChain", "S ::= A x | A; A ::= B; B ::= b | c", Step::Unit,
     "S ::= A x | b | c; A ::= b | c; B ::= b | c"},
};

class Examples : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, GiveTheTextbookResult)
{
    const ExampleCase &c = GetParam();
    transform::StepResult r = transform::apply(c.step, plain_grammar(c.grammar), context());
    ASSERT_EQ(r.status, Status::Done);
    EXPECT_EQ(plain_text(r.grammar), c.expected);
}

// The generator's names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Transform, Examples, ::testing::ValuesIn(kExamples),
                         [](const auto &info) { return std::string(info.param.name); });

// ==== what the logs tell ====

TEST(TransformLog, UselessSaysWhichSymbolTheOrderRemoved)
{
    transform::StepResult r =
        transform::apply(Step::Useless, plain_grammar("S ::= a | A B; A ::= a; B ::= B b"), context());
    EXPECT_TRUE(logged(r, Event::Unproductive, "B"));
    // A is reachable while S ::= A B stands, so a search for unreachable symbols made first would
    // miss it; it goes only once B has taken that alternative away.
    EXPECT_TRUE(logged(r, Event::UnreachableLater, "A"));
    EXPECT_TRUE(logged(r, Event::OrderNote));
}

TEST(TransformLog, LeftRecursionRunsItsPreparationsOnlyWhenNeeded)
{
    auto parts = [](const transform::StepResult &r) {
        std::string out;
        for (const auto &e : r.log)
            if (e.event == Event::Part)
                out += std::string(out.empty() ? "" : " ") + transform::step_name(e.step);
        return out;
    };
    EXPECT_EQ(parts(transform::apply(Step::LeftRecursion, plain_grammar("S ::= S a | b"), context())), "");
    // A has an empty alternative, and S and A are recursive through each other, so the empty
    // alternatives go first.
    EXPECT_EQ(parts(transform::apply(Step::LeftRecursion,
                                     plain_grammar("S ::= A a | b; A ::= A c | S d | ε"), context())),
              "epsilon left-recursion");
    EXPECT_EQ(parts(transform::apply(Step::LeftRecursion,
                                     plain_grammar("S ::= A | S a | b; A ::= S"), context())),
              "unit left-recursion");
    // Empty alternatives without left recursion need no preparation: nothing to do.
    transform::StepResult none =
        transform::apply(Step::LeftRecursion, plain_grammar("S ::= a A; A ::= ε | b"), context());
    EXPECT_TRUE(logged(none, Event::Unchanged));
}

TEST(TransformLog, Ll1EndsWithTheVerdictAndTheConflictsLeft)
{
    transform::StepResult ok = transform::apply(
        Step::Ll1, plain_grammar("E ::= E + T | T; T ::= ( E ) | id"), context());
    EXPECT_TRUE(logged(ok, Event::Ll1));
    // Factoring gives S ::= i E t S SPrim and SPrim ::= ε | e S. As SPrim follows an inner S, e is
    // in FOLLOW(S) and so in FOLLOW(SPrim): on e both alternatives apply, and the conflict stays.
    transform::StepResult dangling = transform::apply(
        Step::Ll1, plain_grammar("S ::= i E t S | i E t S e S | a; E ::= b"), context());
    ASSERT_TRUE(logged(dangling, Event::NotLl1));
    EXPECT_TRUE(logged(dangling, Event::Conflict, "SPrim"));
}

// ==== the stops ====

TEST(TransformStops, EmptyLanguageEndsTheSteps)
{
    // In each grammar the start can only be rewritten to something that still holds a nonterminal,
    // so no string of terminals is ever reached.
    const char *empty[] = {"S ::= A; A ::= A a", "S ::= S", "S ::= a S"};
    for (const char *text : empty) {
        SCOPED_TRACE(text);
        // Two steps are asked for but one result is expected: the list ends with the step that
        // stopped, and Cnf is not run.
        auto steps = transform::apply_all({Step::Useless, Step::Cnf}, plain_grammar(text), context());
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].status, Status::EmptyLanguage);
    }
    // unit meets the empty language of a pure cycle, too.
    EXPECT_EQ(transform::apply(Step::Unit, plain_grammar("S ::= A; A ::= S"), context()).status,
              Status::EmptyLanguage);
}

TEST(TransformStops, GrowthBeyondTheLimit)
{
    struct LimitCase {
        const char *grammar;
        Step step;
    };
    // The last case in numbers: after the step A holds 5 alternatives, B 4, C 3, D 2 and E 1, in
    // all 15 of two symbols each, against 9 in the input.
    const LimitCase cases[] = {
        {"S ::= A A A A A A A A A A A A x; A ::= a | ε", Step::Epsilon},
        {"S ::= A A A A A A A A A A A A x; A ::= a | ε", Step::Cnf},
        {"A ::= B a | B b | B c | x; B ::= C a | C b | C c | y; C ::= A a | A b | A c | z",
         Step::LeftRecursion},
        // A chain of units: each rule gets the alternatives of all below it.
        {"A ::= B | a b; B ::= C | b c; C ::= D | c d; D ::= E | d e; E ::= e f", Step::Unit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grammar);
        Grammar g = plain_grammar(c.grammar);
        // The limit is the grammar's own size plus 10, which the growth must overrun; the same
        // call with the default limit then finishes, which shows that the limit alone caused the
        // stop.
        EXPECT_EQ(transform::apply(c.step, g, context(transform::grammar_size(g) + 10)).status,
                  Status::OverLimit);
        EXPECT_EQ(transform::apply(c.step, g, context()).status, Status::Done);
    }
    // A result no larger than the grammar given is never stopped.
    Grammar big = plain_grammar("S ::= a b c d e f | g");
    EXPECT_EQ(transform::apply(Step::Useless, big, context(1)).status, Status::Done);
}

TEST(TransformNames, NewNamesAvoidSymbolsAndTheEmptyWord)
{
    // SPrim is taken, and so is the empty word's name eps.
    Grammar g = plain_grammar("S ::= S a | SPrim; SPrim ::= b");
    // Built by hand since context() fixes the empty word's name as eps. Here it is SPrimX, so with
    // SPrim already a symbol the first free name is SPrimXX.
    transform::Context ctx{transform::Limits{}, "SPrimX"};
    transform::StepResult r = transform::apply(Step::LeftRecursion, g, ctx);
    EXPECT_EQ(plain_text(r.grammar), "S ::= SPrim SPrimXX; SPrimXX ::= a SPrimXX | ε; SPrim ::= b");
}

// ==== properties on random grammars ====

// Up to four nonterminals S A B C over the terminals a b; empty alternatives are frequent.
Grammar random_grammar(Rng &rng)
{
    static const char *const kNonterminals[] = {"S", "A", "B", "C"};
    const int n = rng.between(1, 4);
    std::string text;
    for (int r = 0; r < n; ++r) {
        text += std::string(r ? "; " : "") + kNonterminals[r] + " ::=";
        const int alts = rng.between(1, 3);
        for (int a = 0; a < alts; ++a) {
            text += a ? " |" : "";
            const int length = rng.chance(25) ? 0 : rng.between(1, 3);
            // Drawing from the first n names only keeps each nonterminal used defined; a name
            // without a rule would be read as a terminal by plain_grammar.
            for (int i = 0; i < length; ++i)
                text += std::string(" ") + (rng.chance(50) ? kNonterminals[rng.below(n)]
                                                          : (rng.chance(50) ? "a" : "b"));
            if (length == 0)
                text += " ε";
        }
    }
    return plain_grammar(text);
}

bool on_right_side(const Grammar &g, int32_t symbol)
{
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            if (std::find(alt.begin(), alt.end(), symbol) != alt.end())
                return true;
    return false;
}

// The property that the step gives its result; "" when it holds, else what fails.
std::string property(Step step, const Grammar &g)
{
    // Indexed by rule, not by symbol: nullable[r] speaks of the head of g.rules[r].
    const std::vector<bool> nullable = textbook::deriving_rules(g, false);
    auto any = [](const std::vector<bool> &v) { return std::find(v.begin(), v.end(), true) != v.end(); };
    switch (step) {
    case Step::Useless:
        return any(textbook::unreachable_rules(g)) || any(textbook::unproductive_rules(g))
                   ? "a useless symbol"
                   : "";
    case Step::Epsilon:
        // Rule 0 is left out, as the start may keep an empty alternative for the empty word, but
        // only while no alternative uses it: SPrim ::= S | ε; S ::= a S b | a b passes.
        for (std::size_t r = 1; r < g.rules.size(); ++r)
            if (nullable[r])
                return "nullable " + g.names[g.rules[r].lhs];
        return nullable[0] && on_right_side(g, g.rules[0].lhs) ? "nullable start on a right side" : "";
    case Step::Unit:
        for (const auto &rule : g.rules)
            for (const auto &alt : rule.alternatives)
                if (alt.size() == 1 && g.rule_of[alt[0]] >= 0)
                    return "a unit alternative of " + g.names[rule.lhs];
        return "";
    case Step::LeftRecursion:
    case Step::Ll1:
        // Ll1 can leave conflicts, as the dangling else shows, so only the absence of left
        // recursion is asked of it here.
        return textbook::left_recursion(g, nullable).empty() ? "" : "left recursion";
    case Step::Factor:
        // Compares each pair once. Empty alternatives are skipped since they have no first symbol
        // to index; ε beside e S is a proper factored form.
        for (const auto &rule : g.rules)
            for (std::size_t i = 0; i < rule.alternatives.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (!rule.alternatives[i].empty() && !rule.alternatives[j].empty() &&
                        rule.alternatives[i][0] == rule.alternatives[j][0])
                        return "a shared first symbol in " + g.names[rule.lhs];
        return "";
    case Step::Cnf:
        for (std::size_t r = 0; r < g.rules.size(); ++r)
            for (const auto &alt : g.rules[r].alternatives) {
                // Three shapes pass: two nonterminals, one terminal, or an empty alternative of a
                // start that no right side uses, as in SPrim ::= aPrim SPrimX | ε.
                const bool pair = alt.size() == 2 && g.rule_of[alt[0]] >= 0 && g.rule_of[alt[1]] >= 0;
                const bool terminal = alt.size() == 1 && g.rule_of[alt[0]] < 0;
                const bool start_empty = alt.empty() && r == 0 && !on_right_side(g, g.rules[0].lhs);
                if (!pair && !terminal && !start_empty)
                    return "not in Chomsky normal form: " + g.names[g.rules[r].lhs];
            }
        return "";
    }
    return "";
}

// The readable form of `g`, read by Qel and taken with eps as the empty word.
std::string read_back(const Grammar &g)
{
    // The instance is shared, so the settings are made on each call, and before run, whose grammar
    // input_snapshot then gives back.
    Analyzer *analyzer = Analyzer::instance();
    analyzer->set_keep_snapshots(true);
    analyzer->set_read_from_memory(true);
    if (analyzer->run(readable_grammar(g, "eps").text) != RUN_OK)
        return "(refused)";
    return plain_text(textbook::with_epsilon(analyzer->input_snapshot().grammar, "eps"));
}

TEST(TransformProperties, HoldOnRandomGrammars)
{
    const Step steps[] = {Step::Useless, Step::Epsilon, Step::Unit, Step::LeftRecursion,
                          Step::Factor, Step::Cnf, Step::Ll1};
    Rng rng{25};
    int empty_languages = 0, changed = 0;
    for (int i = 0; i < 400; ++i) {
        const Grammar g = random_grammar(rng);
        // Computed once per grammar, as the yardstick for all 7 steps; it covers strings of up to
        // 6 symbols.
        const std::set<std::string> language = qeltest::derived_strings(g, 6);
        for (Step step : steps) {
            SCOPED_TRACE(std::string(transform::step_name(step)) + " on " + plain_text(g));
            transform::StepResult r = transform::apply(step, g, context());
            if (r.status == Status::EmptyLanguage) {
                // Only one direction is checked: a grammar whose shortest string is longer than 6
                // has an empty set here as well, though its language is not empty.
                EXPECT_TRUE(language.empty());
                ++empty_languages;
                continue;
            }
            ASSERT_EQ(r.status, Status::Done);
            changed += plain_text(r.grammar) != plain_text(g);
            // Strings are compared by terminal names, so a step may number symbols anew or add
            // nonterminals, but must keep the terminals' names.
            EXPECT_EQ(qeltest::derived_strings(r.grammar, 6), language) << plain_text(r.grammar);
            EXPECT_EQ(property(step, r.grammar), "") << plain_text(r.grammar);
            transform::StepResult again = transform::apply(step, r.grammar, context());
            EXPECT_EQ(plain_text(again.grammar), plain_text(r.grammar));
            // A repeated step is expected to log a single entry. Ll1 is exempt because it also
            // logs its verdict and the conflicts left.
            if (step != Step::Ll1) {
                EXPECT_EQ(again.log.size(), 1u);
            }
            EXPECT_EQ(read_back(r.grammar), plain_text(r.grammar));
        }
    }
    // The grammars exercise the steps: many change, some have an empty language.
    EXPECT_GT(changed, 1000);
    // With 400 grammars and 7 steps there are at most 2800 applications. These lower bounds make
    // the test fail if a change to the generator leaves the steps with too little to do.
    EXPECT_GT(empty_languages, 10);
}

}  // namespace
