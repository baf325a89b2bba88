// bison_tests.cpp: the automata and conflicts against Debian's bison, for LALR(1) and for
// canonical LR(1), on the textbook's grammars, the examples and the corpus generator's accepted
// grammars. Bison is given the reduced grammar (its canonical tables go wrong when useless
// rules remain in its input), names its own end token's state (one state more than ours), and
// counts conflicts per lookahead: a shift beside reductions as one shift/reduce, n reductions
// as n - 1 reduce/reduce. Skipped where bison is not installed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/lr/lr.h"
#include "tests/corpus/grammar_generator.h"
#include "tests/lr/plain_grammar.h"
#include "tests/sentence/generated.h"

namespace {

// Compares three numbers per grammar, states, shift/reduce and reduce/reduce conflicts, between
// lr::analyse() and bison. expect_as_bison() analyses a grammar for both table kinds; yacc_text()
// writes the reduced grammar from that analysis for bison, and bison_counts() runs the program and
// reads the numbers from its report. our_counts() takes the same numbers from the table, adjusted
// to bison's way of counting. The tests only supply grammars: fixed ones, the example files and
// generated ones.
struct Counts {
    int states = 0, shift_reduce = 0, reduce_reduce = 0;
    bool operator==(const Counts &) const = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator; without it the message
// would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Counts &c)
{
    return out << c.states << " states, " << c.shift_reduce << " s/r, " << c.reduce_reduce << " r/r";
}

// The reduced grammar as a yacc file, every symbol renamed (t0, t1, … and n0, n1, …).
std::string yacc_text(const textbook::Grammar &g)
{
    // The symbols are renamed because characters such as "+" or ":" are not names in a yacc file.
    // With "+" as terminal 0 and "a" as terminal 1, "E ::= E + E | a" becomes "n0: n0 t0 n0 | t1
    // ;". Rule 0 is the start symbol, which %start states.
    std::ostringstream out;
    out << "%token";
    for (std::size_t i = 0; i < g.terminals.size(); ++i)
        out << " t" << i;
    out << "\n%start n0\n%%\n";
    auto name = [&](int32_t s) {
        // rule_of is negative for a terminal, whose number then comes from terminal_pos.
        return g.rule_of[s] >= 0 ? "n" + std::to_string(g.rule_of[s])
                                 : "t" + std::to_string(g.terminal_pos[s]);
    };
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        out << "n" << r << ":";
        const auto &alts = g.rules[r].alternatives;
        for (std::size_t a = 0; a < alts.size(); ++a) {
            out << (a ? "\n  |" : "");
            if (alts[a].empty())
                out << " %empty";
            for (int32_t s : alts[a])
                out << ' ' << name(s);
        }
        out << "\n  ;\n";
    }
    return out.str();
}

Counts bison_counts(const textbook::Grammar &reduced, bool canonical)
{
    std::string dir = ::testing::TempDir() + "qel-bison.XXXXXX";
    // -1 can never equal our state count, which is at least 1, so a folder that cannot be made
    // fails the comparison instead of passing unnoticed.
    if (!mkdtemp(dir.data()))
        return {-1, -1, -1};
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before bison reads it.
    std::ofstream(dir + "/g.y") << yacc_text(reduced);
    // With -o naming g.c, --report=state puts its report beside it as g.output. Bison's warnings
    // about conflicts are expected and go to /dev/null; the figures are read from the report.
    const std::string cmd = std::string("'") + QEL_BISON + "' " +
                            (canonical ? "-Dlr.type=canonical-lr " : "") + "--report=state -o '" +
                            dir + "/g.c' '" + dir + "/g.y' 2>/dev/null";
    Counts c;
    if (std::system(cmd.c_str()) != 0)
        c.states = -1;
    std::ifstream report(dir + "/g.output");
    // regex_match() needs the whole line to fit, so the heading "State 12" counts as a state while
    // "State 12 conflicts: 1 shift/reduce" does not.
    const std::regex state(R"(^State \d+$)");
    const std::regex conflicts(R"(^State \d+ conflicts: (.*)$)");
    const std::regex sr(R"((\d+) shift/reduce)"), rr(R"((\d+) reduce/reduce)");
    std::smatch m, n;
    for (std::string line; std::getline(report, line);) {
        if (std::regex_match(line, state))
            ++c.states;
        if (std::regex_match(line, m, conflicts)) {
            // A copy with a name of its own: n keeps iterators into the string it searched, and
            // regex_search() does not accept a temporary one.
            const std::string what = m[1];
            // Either kind may be missing from the line, so each is searched for by itself. "1
            // shift/reduce, 2 reduce/reduce" adds 1 and 2.
            if (std::regex_search(what, n, sr))
                c.shift_reduce += std::stoi(n[1]);
            if (std::regex_search(what, n, rr))
                c.reduce_reduce += std::stoi(n[1]);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return c;
}

Counts our_counts(const lr::Analysis &a)
{
    const lr::Table &t = *a.table;
    // The + 1 stands for the extra state that bison makes for its end token. Shift/reduce
    // conflicts are already totalled in the table, so the loop below adds only the other kind.
    Counts c{static_cast<int>(a.states().states.size()) + 1, t.shift_reduce, 0};
    // t.conflicts holds indexes into t.cells. A cell with three reductions adds 2; one with a
    // shift and a single reduction adds 0, as it is already among the shift/reduce conflicts.
    // max() keeps a cell without reductions from lowering the sum.
    for (int32_t cell : t.conflicts)
        c.reduce_reduce += std::max(0, lr::conflict_kinds(t.actions_of(t.cells[cell])).reductions - 1);
    return c;
}

void expect_as_bison(const textbook::Grammar &g, const std::string &what)
{
    for (lr::Kind kind : {lr::Kind::Lalr1, lr::Kind::Lr1}) {
        auto a = lr::analyse(g, kind);
        // An analysis can come back without a table; there is nothing to compare then, and the
        // other kind is still tried.
        if (!a->table)
            continue;
        // Bison gets the reduced grammar of this very analysis, not g, so both sides count the
        // same rules. The yacc text in the message lets a failure be repeated by hand.
        EXPECT_EQ(our_counts(*a), bison_counts(a->reduction.grammar, kind == lr::Kind::Lr1))
            << what << " " << lr::kind_name(kind) << "\n" << yacc_text(a->reduction.grammar);
    }
}

// Rules are separated by ";" within a string. The third grammar is LR(1) but not LALR(1): merging
// the states after "c" brings reduce/reduce conflicts, so the two kinds must differ. The
// if-then-else and "E + E" grammars are ambiguous and give shift/reduce conflicts in both.
const char *const kTextbook[] = {
    "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | a",
    "S ::= L = R | R; L ::= * R | a; R ::= L",
    "S ::= a A d | b B d | a B e | b A e; A ::= c; B ::= c",
    "S ::= i E t S | i E t S e S | a; E ::= b",
    "S ::= A B c; A ::= a | $; B ::= b | $",
    "S ::= A a | B a | C a; A ::= $; B ::= $; C ::= $",
    "S ::= A a | B a | a b; A ::= $; B ::= $",
    // Useless rules that bison's canonical tables would trip on; reduced away before.
    "S ::= A; L ::= x; A ::= y | op A",
    "E ::= E + E | E * E | ( E ) | a",
    // Real languages: JSON, and a small programming language (";" written sc).
    "Value ::= Object | Array | str | num | true | false | null; Object ::= { } | { Members }; "
    "Members ::= Pair | Members , Pair; Pair ::= str : Value; Array ::= [ ] | [ Elements ]; "
    "Elements ::= Value | Elements , Value",
    "Program ::= begin Decls StmtList end; Decls ::= Decls Decl sc | Decl sc; "
    "Decl ::= var IdList : Type | ProcDecl; IdList ::= IdList sep id | id; "
    "Type ::= int | bool | array [ num ] of Type | record FieldList end; "
    "FieldList ::= FieldList sc Field | Field; Field ::= IdList : Type; "
    "ProcDecl ::= procedure id ( Params ) sc Block | procedure id sc Block; "
    "Params ::= Params sc Param | Param; Param ::= IdList : Type | var IdList : Type; "
    "Block ::= { StmtList }; StmtList ::= StmtList sc Stmt | Stmt; "
    "Stmt ::= IfStmt | WhileStmt | Assign | Call | Block | Return; "
    "IfStmt ::= if Cond then Stmt | if Cond then Stmt else Stmt; WhileStmt ::= while Cond do Stmt; "
    "Assign ::= Var : = Expr; Call ::= id ( Args ) | id ( ); Args ::= Args sep Expr | Expr; "
    "Return ::= return Expr | return; Cond ::= Expr Rel Expr | not Cond | ( Cond ); "
    "Rel ::= < | > | = | < = | > = | < >; Expr ::= Expr + Term | Expr - Term | Term; "
    "Term ::= Term * Factor | Term / Factor | Factor; Factor ::= ( Expr ) | Var | num | Call | - Factor; "
    "Var ::= id | id [ Expr ] | Var dot id",
};

TEST(Bison, SameCountsOnTheTextbookGrammars)
{
    if (std::string(QEL_BISON).empty())
        GTEST_SKIP() << "bison is not installed";
    for (const char *text : kTextbook)
        expect_as_bison(qeltest::plain_grammar(text), text);
}

TEST(Bison, SameCountsOnTheExamples)
{
    if (std::string(QEL_BISON).empty())
        GTEST_SKIP() << "bison is not installed";
    for (const char *name : {"expression", "statements", "left-factoring", "both-corrections", "unchanged"}) {
        // Opened as binary so that the line ends reach the reader exactly as they are stored.
        std::ifstream file(std::string(QEL_EXAMPLES) + "/" + name + ".qel", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        textbook::Grammar both[2];
        // Fills both[0] with the input grammar and both[1] with the corrected one; an example that
        // cannot be read ends the test.
        ASSERT_TRUE(qeltest::read_both(text.str(), both[0], both[1])) << name;
        expect_as_bison(both[0], name);
        expect_as_bison(both[1], std::string(name) + " corrected");
    }
}

TEST(Bison, SameCountsOnGeneratedGrammars)
{
    if (std::string(QEL_BISON).empty())
        GTEST_SKIP() << "bison is not installed";
    int grammars = 0;
    for (uint64_t seed = 0; seed < 150; ++seed) {
        textbook::Grammar both[2];
        // The generator also makes texts that the reader rejects; those seeds are passed over.
        if (!qeltest::read_both(generate_grammar(seed), both[0], both[1]))
            continue;
        for (const textbook::Grammar &g : both) {
            expect_as_bison(g, "seed " + std::to_string(seed));
            // Each accepted seed adds two, the input grammar and the corrected one.
            ++grammars;
        }
    }
    // Guards against a test that passes because nearly every seed was rejected: more than 50
    // grammars means at least 26 of the 150 seeds were accepted.
    EXPECT_GT(grammars, 50);
}

}  // namespace
