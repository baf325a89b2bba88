// lr_cli_tests.cpp: qel-cli --lr end to end: the expression example's automaton and summary,
// the JSON read back, the DOT drawn, the grammar chosen, a start that derives nothing, the
// LR(1) limit, and bad options and rejected grammars.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// Grammars go in as files, as standard input or as the shared example, and the tests check the
// reports, JSON and DOT that come out. The local cli() starts the program with a list of
// arguments, collects its status and streams in an Outcome, and deletes the folder before it
// returns, so tests share no files through it. Expected state numbers and rule numbers are those
// of the program's own numbering, and a change in the order of construction shows up here even if
// the tables stay equivalent. JSON is parsed before it is compared, so its spacing and key order
// do not matter, while text reports are matched piece by piece.
struct Outcome {
    // Whatever run_program returns, or -1 when the temporary folder could not be made.
    int status;
    std::string out, err;
};

const std::string kExpression = QEL_EXAMPLES "/expression.qel";

// qel-cli with `args`, the grammar `grammar` written to a file that ends the arguments, and
// `input` on standard input; each run in a folder of its own.
Outcome cli(std::vector<std::string> args, const std::string &grammar = "",
            const std::string &input = "")
{
    // mkdtemp overwrites the six X's in place, so the string itself holds the folder's real name
    // afterwards.
    std::string dir = ::testing::TempDir() + "qel-lr.XXXXXX";
    if (!mkdtemp(dir.data()))
        return {-1, "", "no folder"};
    // An empty grammar means that no file is added, and the arguments must then name their own
    // input, such as kExpression or "-".
    if (!grammar.empty()) {
        write_file(dir + "/grammar.qel", grammar);
        args.push_back(dir + "/grammar.qel");
    }
    // Written even when empty, so that qel-cli reads an empty file and not the standard input of
    // the test run.
    write_file(dir + "/in", input);
    Outcome o;
    o.status = run_program(QEL_CLI, args, dir + "/in", dir + "/out", dir + "/err");
    // Both streams must be read before the folder is removed below.
    o.out = read_file(dir + "/out");
    o.err = read_file(dir + "/err");
    std::system(("rm -rf '" + dir + "'").c_str());
    return o;
}

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST(LrCli, ExpressionGrammarIsSlr1With12States)
{
    Outcome o = cli({"--lr", "slr1", kExpression});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(has(o.out, "Automat LR(0) (stanów: 12):"));
    EXPECT_TRUE(has(o.out, "  0. E' → E\n  1. E → E + T\n"));
    // The reduction r2 stands only under ⊣, + and ), the terminals that may follow E. The * is
    // left to the shift s7, and so SLR(1) has no conflict in this state.
    EXPECT_TRUE(has(o.out, "Stan 2\n  jądro:\n    E → T ·\n    T → T · * F\n  przejścia: * → 7\n"
                           "  ACTION: ⊣: r2 (E → T); +: r2 (E → T); *: s7; ): r2 (E → T)\n"));
    EXPECT_TRUE(has(o.out, "  GOTO: E → 1, T → 2, F → 3\n"));
    // The summary compares the classes whichever one was asked for. The columns after the class
    // are states, conflicts, shift-reduce and reduce-reduce.
    EXPECT_TRUE(has(o.out, "  LR(0)        12          2                      2                  0\n"
                           "  SLR(1)       12          0"));
    EXPECT_TRUE(has(o.out, "  LR(1)        22          0"));
    EXPECT_TRUE(has(o.out, "Najmocniejsza klasa bez konfliktów: SLR(1)\nGramatyka jest SLR(1).\n"));
    EXPECT_EQ(o.err, "");
}

TEST(LrCli, Lr0TableNamesItsConflictsWithTheirItems)
{
    Outcome o = cli({"--lr", "lr0", kExpression});
    // Conflicts are a result and not an error, so the status stays 0.
    ASSERT_EQ(o.status, 0);
    // LR(0) reduces without looking at the next terminal, so r2 also lands under * and meets the
    // shift s7. The other of the two conflicts counted below arises in the same way after E + T.
    EXPECT_TRUE(has(o.out, "Stan 2 (konfliktów: 1)\n  najkrótszy prefiks żywotny: T\n"
                           "  przykład początku zdania: a\n  przy *: przesunięcie-redukcja\n"
                           "    s7 — sytuacja T → T · * F\n    r2 (E → T) — sytuacja E → T ·\n"));
    EXPECT_TRUE(has(o.out, "Gramatyka nie jest LR(0) (konfliktów: 2).\n"));
}

TEST(LrCli, JsonOfTheLalrMergeConflict)
{
    // After "a c" LR(1) reduces to A before d and to B before e; after "b c" it is the other way
    // round. LALR(1) merges the two states, so both reductions get the lookaheads d and e, which
    // makes two conflicts, one for each terminal.
    const char *grammar = "S ::= a A d | b B d | a B e | b A e\nA ::= c\nB ::= c\n";
    Outcome o = cli({"--lr", "lalr1", "--json"}, grammar);
    ASSERT_EQ(o.status, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["kind"], "lalr1");
    EXPECT_EQ(j["grammar"], "input");
    EXPECT_EQ(j["augmented_start"], "S'");
    EXPECT_EQ(j["states"].size(), 13u);
    ASSERT_EQ(j["conflicts"].size(), 2u);
    const auto &c = j["conflicts"][0];
    EXPECT_EQ(c["kind"], "reduce-reduce");
    EXPECT_EQ(c["prefix"], nlohmann::json::parse(R"(["a", "c"])"));
    EXPECT_EQ(c["in_lr1"], false);
    EXPECT_EQ(c["actions"], nlohmann::json::parse(
        R"([{"kind": "reduce", "lhs": "A", "alternative": 0}, {"kind": "reduce", "lhs": "B", "alternative": 0}])"));
    // The conflict's state number serves as an index into "states". Alternatives count from 0, and
    // dot 1 means that the dot stands after the c.
    EXPECT_EQ(j["states"][c["state"].get<int>()]["kernel"][0],
              nlohmann::json::parse(R"({"lhs": "A", "alternative": 0, "dot": 1, "lookaheads": ["d", "e"]})"));
    // LR(1) keeps the two merged states apart, hence 14 states against 13 and no conflict.
    EXPECT_EQ(j["summary"][3], nlohmann::json::parse(
        R"({"kind": "lr1", "states": 14, "conflicts": 0, "shift_reduce": 0, "reduce_reduce": 0})"));
    EXPECT_EQ(j["conflict_free"], false);
}

TEST(LrCli, ReductionRemovesWhatDerivesNothingAndWhatIsUnreachable)
{
    const char *grammar = "S ::= a | B c | D\nB ::= B b\nD ::= d\nU ::= u\n";
    Outcome o = cli({"--lr", "lr0", "--json"}, grammar);
    ASSERT_EQ(o.status, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    // B only ever leads back to B, so it derives no word and takes the alternative "B c" of S with
    // it. U does derive a word but cannot be reached from S. B's own alternative is not listed
    // separately.
    EXPECT_EQ(j["removed"], nlohmann::json::parse(
        R"({"nonterminals": ["B", "U"], "alternatives": [{"lhs": "S", "alternative": ["B", "c"]}]})"));
    EXPECT_EQ(j["rules"], nlohmann::json::parse(
        R"([{"lhs": "S", "alternatives": [["a"], ["D"]]}, {"lhs": "D", "alternatives": [["d"]]}])"));
}

TEST(LrCli, StartThatDerivesNothingHasNoTables)
{
    Outcome o = cli({"--lr", "lalr1"}, "S ::= S a\n");
    // A start symbol without any word is reported in the output and does not count as a failure,
    // unlike a grammar that is rejected with status 1.
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(has(o.out, "Symbol początkowy S nie wyprowadza żadnego słowa"));
    o = cli({"--lr", "lalr1", "--json"}, "S ::= S a\n");
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["states"].size(), 0u);
    EXPECT_EQ(j["tables"], false);
}

TEST(LrCli, EmptyWordThroughEpsilonAndStandardInput)
{
    // The grammar argument is left empty and "-" makes qel-cli read the text from standard input.
    // The word eps is declared as the empty word and comes out as ε.
    Outcome o = cli({"--lr", "lr1", "--epsilon", "eps", "-"}, "", "S ::= A b\nA ::= a A | eps\n");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(has(o.out, "A → ε"));
    EXPECT_TRUE(has(o.out, "Gramatyka jest LR(1).\n"));
}

TEST(LrCli, CorrectedGrammarOnRequest)
{
    Outcome o = cli({"--lr", "lalr1", "--grammar", "corrected", "--json", kExpression});
    ASSERT_EQ(o.status, 0);
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["grammar"], "corrected");
    EXPECT_EQ(j["corrected_changed"], true);
    EXPECT_EQ(j["rules"][1]["lhs"], "E'");
    // The correction has already used the name E' for its new symbol, so the added start symbol
    // takes a second prime.
    EXPECT_EQ(j["augmented_start"], "E''");
}

TEST(LrCli, DotMarksConflictStates)
{
    Outcome o = cli({"--lr", "lr0", "--dot", kExpression});
    ASSERT_EQ(o.status, 0);
    // In DOT, \l ends a line of a label and aligns it to the left. State 2 has a conflict, so it
    // is drawn red with a double border.
    EXPECT_TRUE(has(o.out, "  s2 [label=\"Stan 2\\lE → T ·\\lT → T · * F\\l\", color=red, peripheries=2];\n"));
    EXPECT_TRUE(has(o.out, "  s0 -> s4 [label=\"(\"];\n"));
    // This item is not in the kernel of state 0 but follows from E' → · E, so it appears only when
    // all items are asked for.
    EXPECT_FALSE(has(o.out, "E → · E + T"));
    o = cli({"--lr", "lr0", "--dot", "--dot-items", "all", kExpression});
    EXPECT_TRUE(has(o.out, "E → · E + T"));
}

TEST(LrCli, Lr1LimitIsExitTwoAndLeavesLalrNotesUnknown)
{
    // The expression grammar needs 22 LR(1) states, so a limit of 5 stops the run before anything
    // is printed.
    Outcome o = cli({"--lr", "lr1", "--lr-states", "5", kExpression});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(has(o.err, "automat LR(1) ma więcej niż 5 stanów")) << o.err;
    const char *grammar = "S ::= a A d | b B d | a B e | b A e\nA ::= c\nB ::= c\n";
    // The limit holds for the LR(1) automaton alone: the LALR(1) one has 13 states and is still
    // built. Only the comparison with LR(1) is lost, and null marks it as unknown, where false
    // would say that LR(1) lacks the conflict.
    o = cli({"--lr", "lalr1", "--lr-states", "5", "--json"}, grammar);
    EXPECT_EQ(o.status, 0);
    auto j = nlohmann::json::parse(o.out);
    EXPECT_TRUE(j["conflicts"][0]["in_lr1"].is_null());
    EXPECT_TRUE(j["summary"][3]["states"].is_null());
    o = cli({"--lr", "lalr1", "--lr-states", "5"}, grammar);
    EXPECT_TRUE(has(o.out, "Nie wiadomo, które konflikty ma także tablica LR(1)"));
}

TEST(LrCli, RejectedGrammarAsTheDefaultRun)
{
    Outcome plain = cli({}, "S ::= a |\n");
    Outcome lr = cli({"--lr", "slr1"}, "S ::= a |\n");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(lr.status, 1);
    // The paths differ from run to run, so the comparison starts at ".qel:". If that text were
    // absent, substr would throw and the test would fail.
    EXPECT_EQ(lr.out, "");
    // The same message after the file's name (each run has its own folder).
    EXPECT_EQ(lr.err.substr(lr.err.find(".qel:")), plain.err.substr(plain.err.find(".qel:")));
}

TEST(LrCli, ParseShiftsAndReducesToAccept)
{
    Outcome o = cli({"--lr", "lalr1", "--parse", "a + a * a", kExpression});
    ASSERT_EQ(o.status, 0) << o.err;
    // Columns are padded by characters, not bytes: ⊣ takes three bytes in UTF-8 but one place in
    // the row.
    EXPECT_TRUE(has(o.out, "Analiza wstępująca LALR(1)\n"
                           "Stos                    Wejście      Akcja\n"
                           "0                       a + a * a ⊣  s5\n"
                           "0 a 5                   + a * a ⊣    r6 (F → a)\n"));
    // The product is reduced by r3 before the sum by r1, which shows that * binds tighter than +.
    EXPECT_TRUE(has(o.out, "0 E 1 + 6 T 9 * 7 F 10  ⊣            r3 (T → T * F)\n"
                           "0 E 1 + 6 T 9           ⊣            r1 (E → E + T)\n"
                           "0 E 1                   ⊣            acc\n"
                           "Wynik: zdanie zaakceptowane.\n"));
    EXPECT_TRUE(has(o.out, "Analiza ogólna (algorytm Earleya)\nGramatyka wyprowadza zdanie.\n"));
}

TEST(LrCli, ParseErrorNamesTokenPlaceAndExpectedTerminals)
{
    Outcome o = cli({"--lr", "slr1", "--parse", "a + * a", kExpression});
    EXPECT_EQ(o.status, 1);
    // The * is the fifth character of the sentence, hence 1:5. The table report goes to standard
    // output, while the error line with its differently quoted terminals goes to standard error.
    EXPECT_TRUE(has(o.out, "Wynik: błąd w miejscu 1:5: nieoczekiwany symbol „*”; oczekiwano: (, a.\n"));
    EXPECT_EQ(o.err, "(zdanie):1:5: zdanie nie jest wyprowadzalne: nieoczekiwany symbol „*”; "
                     "oczekiwano: „(”, „a”\n");
}

TEST(LrCli, ParseStopsAtTheFirstConflictItMeets)
{
    // An "e" after two open "i" parts may belong to either, so the table holds both a shift and a
    // reduction there.
    const char *grammar = "S ::= i E t S | i E t S e S | a\nE ::= b\n";
    Outcome o = cli({"--lr", "lalr1", "--parse", "i b t i b t a e a"}, grammar);
    EXPECT_EQ(o.status, 0);  // the general parser derives it
    // The parser stops instead of preferring the shift. The e is the fifteenth character of the
    // sentence, hence 1:15.
    EXPECT_TRUE(has(o.out, "Wynik: analizator zatrzymał się na konflikcie w stanie 7 przy e: "
                           "s8 / r1 (S → i E t S) (miejsce 1:15).\n")) << o.out;
    // This sentence has a single reading, yet it meets the same conflict, because the conflict
    // belongs to state 7 and not to the sentence.
    o = cli({"--lr", "lalr1", "--json", "--parse", "i b t a e a"}, grammar);
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["lr"]["result"], "conflict");
    EXPECT_EQ(j["lr"]["conflict"], nlohmann::json::parse(R"({"state": 7, "lookahead": "e"})"));
    EXPECT_EQ(j["derived"], true);
}

TEST(LrCli, ParseJsonTreeOfTheReductions)
{
    Outcome o = cli({"--lr", "lr1", "--json", "--parse", "a * a", kExpression});
    ASSERT_EQ(o.status, 0);
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["grammar"], "input");
    EXPECT_EQ(j["kind"], "lr1");
    EXPECT_EQ(j["lr"]["result"], "accepted");
    const auto &tree = j["lr"]["tree"];
    // The nodes lie in one flat array and "root" is an index into it. Alternative 1, counted from
    // 0, is E ::= T.
    const auto &root = tree["nodes"][tree["root"].get<int>()];
    EXPECT_EQ(root["symbol"], "E");
    EXPECT_EQ(root["alternative"], 1);
    // The depth counts states, so it is 1 while no symbol has been read yet.
    EXPECT_EQ(j["lr"]["steps"][0], nlohmann::json::parse(
        R"({"states": [0], "symbols": [], "stack_depth": 1, "position": 0, "action": "shift", "to": 5})"));
    o = cli({"--lr", "lr1", "--dot", "--parse", "a * a", kExpression});
    EXPECT_TRUE(has(o.out, "digraph drzewo {"));
}

TEST(LrCli, LongParseIsCutUnlessAllStepsAreAsked)
{
    std::string sentence = "a";
    for (int i = 0; i < 40; ++i)
        sentence += " + a";
    Outcome o = cli({"--lr", "slr1", "--parse", sentence, kExpression});
    ASSERT_EQ(o.status, 0);
    // The 41 a's and 40 pluses take 81 shifts, 41 reductions to F, 41 to T, 1 by E → T and 40 by E
    // → E + T; with the accept that is 205 steps, of which 100 are shown.
    EXPECT_TRUE(has(o.out, "… pominięto kroków: 105 (z 205); wszystkie pokazuje opcja --steps all\n"
                           "Wynik: zdanie zaakceptowane.\n")) << o.out.substr(o.out.size() - 600);
    EXPECT_TRUE(has(o.out, "; całe drzewo pokazuje opcja --steps all\n"));
    o = cli({"--lr", "slr1", "--steps", "all", "--parse", sentence, kExpression});
    EXPECT_FALSE(has(o.out, "pominięto"));
}

TEST(LrCli, OutputFileAndSentenceFile)
{
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    const std::string dir = ::testing::TempDir() + "qel-lr-files." + std::to_string(getpid());
    std::system(("mkdir -p '" + dir + "'").c_str());
    // The sentence file ends with a newline, which must not count as a token.
    write_file(dir + "/sentence.txt", "a * ( a + a )\n");
    Outcome o = cli({"--lr", "lalr1", "-o", dir + "/report.txt", kExpression});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(has(read_file(dir + "/report.txt"), "Gramatyka jest LALR(1).\n"));
    o = cli({"--lr", "lr1", "--parse-file", dir + "/sentence.txt", "--json", kExpression});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(nlohmann::json::parse(o.out)["lr"]["result"], "accepted");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(LrCli, BadOptionsExitWithTwo)
{
    // Several rows hold options that are valid alone but lack their partner or clash, such as
    // --dot-items without --dot, or --dot with --json. A row needs at least three words, because
    // the failure message reads args[0] to args[2].
    const std::vector<std::vector<std::string>> kCases = {
        {"--lr", "lr2", kExpression},
        {"--lr", "lalr1", "--textbook", kExpression},
        {"--lr-states", "10", kExpression},
        {"--lr", "lr1", "--lr-states", "0", kExpression},
        {"--lr", "lr1", "--lr-states", "x", kExpression},
        {"--lr", "lr0", "--dot-items", "all", kExpression},
        {"--lr", "lr0", "--dot", "--dot-items", "some", kExpression},
        {"--lr", "lr0", "--grammar", "both", kExpression},
        {"--grammar", "input", kExpression},
        {"--lr", "lr0", "--dot", "--json", kExpression},
        {"--lr", "lr0", "--epsilon", "e1", kExpression},
        {"--lr", "lr0", "/nonexistent/grammar.qel"},
    };
    for (const auto &args : kCases) {
        Outcome o = cli(args);
        EXPECT_EQ(o.status, 2) << args[0] << " " << args[1] << " " << args[2];
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err, "");
    }
}

}  // namespace
