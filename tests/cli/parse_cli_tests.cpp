// parse_cli_tests.cpp: qel-cli --parse end to end: the step table and the tree of the
// expression example with either grammar, the verdicts and their messages, bad options, and
// the JSON and DOT outputs read back.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// Runs the qel-cli program and checks its exit status, standard output and standard error against
// texts given here. The tests go through cli(), which gives a run its own folder, captures both
// streams there, and hands them back in an Outcome after the folder is gone, so no state passes
// from one run to the next. Text reports are compared as a whole or by a fragment, while JSON and
// DOT are parsed and checked for structure. Exit 0 stands for a derived sentence, 1 for a refused
// sentence or grammar, 2 for bad options or unreadable input.
struct Outcome {
    int status;
    std::string out, err;
};

// The left-recursive expression grammar. Its path goes last in the arguments when cli() gets no
// grammar text.
const std::string kExpression = QEL_EXAMPLES "/expression.qel";

// qel-cli with `args`, the grammar `grammar` written to a file that ends the arguments; each
// run in a folder of its own, since the suite's tests run side by side.
Outcome cli(std::vector<std::string> args, const std::string &grammar = "")
{
    // mkdtemp overwrites the six X's in place, so they must stay at the end of the template and
    // the string must be writable.
    std::string dir = ::testing::TempDir() + "qel-parse.XXXXXX";
    // Status -1 matches none of the statuses the tests expect, so a failed setup shows up as a
    // failed comparison.
    if (!mkdtemp(dir.data()))
        return {-1, "", "no folder"};
    // An empty text means that no file is written: the caller has then put a path in `args`, or
    // leaves it out on purpose. An empty grammar file therefore cannot be tried through this
    // helper.
    if (!grammar.empty()) {
        write_file(dir + "/grammar.qel", grammar);
        args.push_back(dir + "/grammar.qel");
    }
    Outcome o;
    // Standard input is /dev/null, so a run that tried to read it would meet the end at once
    // instead of waiting.
    o.status = run_program(QEL_CLI, args, "/dev/null", dir + "/out", dir + "/err");
    o.out = read_file(dir + "/out");
    o.err = read_file(dir + "/err");
    // Both files have been read into the outcome by now; removing the folder earlier would lose
    // them. The quotes keep a path with blanks in one piece for the shell.
    std::system(("rm -rf '" + dir + "'").c_str());
    return o;
}

// The whole report for "a + a * a" with the corrected grammar, compared byte for byte. The table
// has 17 steps, the acceptance included, a number that JsonReadsBack expects too. Columns are
// padded by characters, not bytes: the widest stack, "* F T' E' ⊣", has 11 characters and two
// blanks follow it.
const char kCorrectedReport[] =
    "Zdanie: a + a * a\n"
    "Gramatyka: poprawiona\n"
    "Reguły gramatyki poprawionej:\n"
    "  E ::= T E'\n"
    "  E' ::= + T E' | ε\n"
    "  T ::= F T'\n"
    "  T' ::= * F T' | ε\n"
    "  F ::= ( E ) | a\n"
    "\n"
    "Analiza predykcyjna LL(1)\n"
    "Stos         Wejście      Akcja\n"
    "E ⊣          a + a * a ⊣  E → T E'\n"
    "T E' ⊣       a + a * a ⊣  T → F T'\n"
    "F T' E' ⊣    a + a * a ⊣  F → a\n"
    "a T' E' ⊣    a + a * a ⊣  dopasowanie a\n"
    "T' E' ⊣      + a * a ⊣    T' → ε\n"
    "E' ⊣         + a * a ⊣    E' → + T E'\n"
    "+ T E' ⊣     + a * a ⊣    dopasowanie +\n"
    "T E' ⊣       a * a ⊣      T → F T'\n"
    "F T' E' ⊣    a * a ⊣      F → a\n"
    "a T' E' ⊣    a * a ⊣      dopasowanie a\n"
    "T' E' ⊣      * a ⊣        T' → * F T'\n"
    "* F T' E' ⊣  * a ⊣        dopasowanie *\n"
    "F T' E' ⊣    a ⊣          F → a\n"
    "a T' E' ⊣    a ⊣          dopasowanie a\n"
    "T' E' ⊣      ⊣            T' → ε\n"
    "E' ⊣         ⊣            E' → ε\n"
    "⊣            ⊣            akceptacja\n"
    "Wynik: zdanie zaakceptowane.\n"
    "\n"
    "Analiza ogólna (algorytm Earleya)\n"
    "Gramatyka wyprowadza zdanie.\n"
    "Drzewo wyprowadzenia:\n"
    "E\n  T\n    F\n      a\n    T'\n      ε\n  E'\n    +\n    T\n      F\n        a\n"
    "      T'\n        *\n        F\n          a\n        T'\n          ε\n    E'\n      ε\n";

// With the left-recursive grammar the table ends at its first row: both E → E + T and E → T can
// begin with a. The four conflicts are E and T, each at ( and at a. The general parser does not
// depend on that table, so it still finds the tree. Alternatives count from 1 here and from 0 in
// the JSON.
const char kInputReport[] =
    "Zdanie: a + a * a\n"
    "Gramatyka: wejściowa\n"
    "\n"
    "Analiza predykcyjna LL(1)\n"
    "Gramatyka nie jest LL(1) (konfliktów: 4).\n"
    "Rekursja lewostronna: E ⇒ E …; T ⇒ T …\n"
    "Stos  Wejście      Akcja\n"
    "E ⊣   a + a * a ⊣  konflikt\n"
    "Wynik: analizator predykcyjny zatrzymał się na konflikcie E przy a: alternatywy 1 "
    "(E → E + T), 2 (E → T), konflikt FIRST/FIRST.\n"
    "\n"
    "Analiza ogólna (algorytm Earleya)\n"
    "Gramatyka wyprowadza zdanie.\n"
    "Drzewo wyprowadzenia:\n"
    "E\n  E\n    T\n      F\n        a\n  +\n  T\n    T\n      F\n        a\n    *\n    F\n      a\n";

// Without --parse-with the corrected grammar is used, so the first two runs may differ only in the
// echoed sentence. "Zdanie: a + a * a" takes 8 + 9 = 17 bytes; substr(17) drops just that and
// leaves the line's end and all that follows to be compared.
TEST(ParseCli, ExpressionExampleWithEitherGrammar)
{
    Outcome corrected = cli({"--parse", "a + a * a", kExpression});
    EXPECT_EQ(corrected.status, 0);
    EXPECT_EQ(corrected.out, kCorrectedReport);
    EXPECT_EQ(corrected.err, "");
    // Echoed as written: without the blanks that the sentence did not have.
    EXPECT_EQ(cli({"--parse", "a+a*a", "--parse-with", "corrected", kExpression}).out,
              "Zdanie: a+a*a" + std::string(kCorrectedReport).substr(17));
    Outcome input = cli({"--parse", "a + a * a", "--parse-with", "input", kExpression});
    EXPECT_EQ(input.status, 0);
    EXPECT_EQ(input.out, kInputReport);
}

// One run of ParseVerdict. A new case needs only a new row in kVerdicts, as long as its name suits
// a test name.
struct VerdictCase {
    const char *name;
    // The options alone; the grammar's path is added by the test or by cli().
    std::vector<std::string> args;
    const char *grammar;  // "" for the expression example
    int status;
    // Looked for as a substring, so it may cover part of a line or several lines.
    const char *in_out;   // a line the report holds; "" when nothing is written
    // The whole of standard error, compared exactly. RejectedGrammar leaves it "" because its
    // message holds the name of a file in a temporary folder.
    const char *err;
};

// Positions are line:column, and columns count bytes from 1. In "a + ą * a1" the letter ą fills
// columns 5 and 6, the blank 7, so the star stands at 8. The end of the sentence is the column
// after its last byte: "( a" ends at 4. In SkippedBytesByCode the literal is split before the last
// "a", since a hex escape takes in all the hex digits that follow and would swallow that letter.
const VerdictCase kVerdicts[] = {
    {"RejectedAtAToken", {"--parse", "a + * a"}, "", 1,
     "Wynik: błąd w wierszu 1, kolumnie 5: nieoczekiwany symbol „*”; oczekiwano: „(”, „a”.\n",
     "(zdanie):1:5: zdanie nie jest wyprowadzalne: nieoczekiwany symbol „*”; oczekiwano: „(”, „a”\n"},
    {"EndsTooEarly", {"--parse", "( a"}, "", 1, "Gramatyka nie wyprowadza zdania",
     "(zdanie):1:4: zdanie nie jest wyprowadzalne: nieoczekiwany koniec zdania (⊣); oczekiwano: „)”\n"},
    {"RuleWithoutAlternatives", {"--parse", "b"}, "S ::= a | b B\nB ::= B c\n", 1,
     "Wynik: błąd w wierszu 1, kolumnie 2: nieoczekiwany koniec zdania (⊣); żaden symbol nie może tu wystąpić.\n",
     "(zdanie):1:2: zdanie nie jest wyprowadzalne: nieoczekiwany koniec zdania (⊣); żaden symbol nie "
     "może tu wystąpić\n"},
    {"NotLL1Rejected", {"--parse", "a a", "--parse-with", "input"}, "", 1,
     "nieoczekiwany symbol „a” w wierszu 1, kolumnie 3; żadne wyprowadzenie nie sięga dalej; "
     "oczekiwano: ⊣, „+”, „*”.\n",
     "(zdanie):1:3: zdanie nie jest wyprowadzalne: nieoczekiwany symbol „a”; oczekiwano: ⊣, „+”, „*”\n"},
    {"UnknownToken", {"--parse", "a +\n b"}, "", 1, "",
     "(zdanie):2:2: „b” nie jest symbolem terminalnym gramatyki\n"},
    {"NonterminalIsNoToken", {"--parse", "a + T"}, "", 1, "",
     "(zdanie):1:5: „T” nie jest symbolem terminalnym gramatyki\n"},
    {"EmptySentenceOfANullableStart", {"--parse", "", "--epsilon", "eps"}, "S ::= a S | eps\n", 0,
     "Zdanie: (puste)\n", ""},
    {"EmptySentenceNotNullable", {"--parse", ""}, "S ::= a S | eps\n", 1, "Zdanie: (puste)\n",
     "(zdanie):1:1: zdanie nie jest wyprowadzalne: nieoczekiwany koniec zdania (⊣); oczekiwano: „a”, „eps”\n"},
    {"EpsilonName", {"--parse", "a a", "--epsilon", "eps"}, "S ::= a S | eps\n", 0,
     "Słowo puste (ε): eps\n", ""},
    {"EpsilonNameIsNoToken", {"--parse", "a eps", "--epsilon", "eps"}, "S ::= a S | eps\n", 1, "",
     "(zdanie):1:3: „eps” nie jest symbolem terminalnym gramatyki\n"},
    {"DerivesNothing", {"--parse", "a"}, "S ::= a S\n", 1, "nie daje żadnego ciągu terminali",
     "(zdanie):1:1: gramatyka nie wyprowadza żadnego zdania (symbol startowy S nie daje żadnego "
     "ciągu terminali)\n"},
    {"DanglingElseHasTwoTrees", {"--parse", "if b then if b then a else a"},
     "S ::= if b then S | if b then S else S | a\n", 0,
     "Zdanie ma więcej niż jedno drzewo wyprowadzenia (gramatyka jest niejednoznaczna).\n", ""},
    {"RejectedGrammar", {"--parse", "a"}, "S ::= \n", 1, "", ""},
    // A byte that is no symbol is skipped, and the report says which.
    {"SkippedCharactersNamed", {"--parse", "a + ą * a1"}, "", 1,
     "Zdanie: a + * a\nPominięto znaki, które nie są symbolami ani odstępami: „ą”, „1”\n",
     "(zdanie):1:8: zdanie nie jest wyprowadzalne: nieoczekiwany symbol „*”; oczekiwano: „(”, „a”\n"},
    // Bytes that start no character are named by their codes, the surrogate's too.
    {"SkippedBytesByCode", {"--parse", "a\x01 \xff + \xed\xa0\x80" "a"}, "", 0,
     "Pominięto znaki, które nie są symbolami ani odstępami: bajt 0x01, bajt 0xFF, bajt 0xED, "
     "bajt 0xA0, bajt 0x80\n", ""},
    {"EchoAsWritten", {"--parse", "x:=y  x :=y", "--epsilon", "eps"}, "S ::= x : = y S | eps\n", 0,
     "Zdanie: x:=y x :=y\n", ""},
    {"InfinitelyManyTrees", {"--parse", "a", "--parse-with", "input"}, "S ::= a | B\nB ::= B | a\n", 0,
     "Zdanie ma nieskończenie wiele drzew wyprowadzenia: symbol B wyprowadza sam siebie (B ⇒⁺ B), "
     "więc w drzewie można go powtarzać bez końca (gramatyka jest niejednoznaczna).\n", ""},
    {"AmbiguityWhereTheTreesPart", {"--parse", "a + a + a", "--parse-with", "input"},
     "E ::= E + E | a\n", 0,
     "Drzewa różnią się najpierw w węźle E (wiersz 1, kolumna 1): w pierwszym drzewie E → E + E, "
     "w drugim E → a.\nDrugie drzewo:\n", ""},
};

// GoogleTest finds this by the argument's namespace and prints the case's name in its messages;
// otherwise it would dump the struct's bytes.
void PrintTo(const VerdictCase &c, std::ostream *out) { *out << c.name; }

class ParseVerdict : public ::testing::TestWithParam<VerdictCase> {};

// Checks the three results of one case. Standard output and standard error are both checked for a
// refused sentence too, since the report may still be written when the status is 1.
TEST_P(ParseVerdict, StatusReportAndMessage)
{
    const VerdictCase &c = GetParam();
    std::vector<std::string> args = c.args;
    // Exactly one source gives the grammar: the example's path is added here, or cli() writes the
    // text and adds its path. Either way the path comes last.
    if (!*c.grammar)
        args.push_back(kExpression);
    Outcome o = cli(args, c.grammar);
    EXPECT_EQ(o.status, c.status);
    // An empty `in_out` is a demand, not a gap: for an unknown token or a rejected grammar nothing
    // at all may be written to standard output.
    if (*c.in_out)
        EXPECT_NE(o.out.find(c.in_out), std::string::npos) << o.out;
    else
        EXPECT_EQ(o.out, "");
    if (std::string(c.name) == "RejectedGrammar") {  // the default run's message, past the name
        // The two runs use different folders, so their messages begin with different file names.
        // Comparing from the first colon leaves out the name and keeps the position and the text.
        const std::string plain = cli({}, c.grammar).err;
        // These stop the test when there is no colon, as substr would throw when given npos.
        ASSERT_NE(o.err.find(':'), std::string::npos);
        ASSERT_NE(plain.find(':'), std::string::npos);
        EXPECT_EQ(o.err.substr(o.err.find(':')), plain.substr(plain.find(':')));
    } else {
        EXPECT_EQ(o.err, c.err);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and no name twice, which
// binds the `name` field of the table.
INSTANTIATE_TEST_SUITE_P(ParseCli, ParseVerdict, ::testing::ValuesIn(kVerdicts),
                         [](const auto &info) { return std::string(info.param.name); });

// A long sentence: the step table, the tree and the echo are cut by default, each cut told in
// one line; --steps all shows everything.
TEST(ParseCli, LongSentenceCutUnlessAllAsked)
{
    // 150 operands joined by 149 plus signs make 1 + 149 * 4 = 597 characters.
    std::string sentence = "a";
    for (int i = 0; i < 149; ++i)
        sentence += " + a";
    // The 901 steps are one for the start, 4 for each of 150 operands, 2 for each of 149 plus
    // signs, one to end E' and one to accept; 100 of them are shown. The 900 nodes are E, 4 for
    // each operand, 2 for each plus sign and the last E'; 200 are shown. The ε leaves are not
    // counted.
    const Outcome cut = cli({"--parse", sentence, kExpression});
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.out.find("\n… pominięto kroków: 801 (z 901); wszystkie pokazuje opcja --steps all\n"),
              std::string::npos);
    EXPECT_NE(cut.out.find("\n… pominięto węzłów drzewa: 700 (z 900); całe drzewo pokazuje opcja "
                           "--steps all\n"),
              std::string::npos);
    // The echo is compared as a whole line. Its 199 characters end with a plus sign, at index 198,
    // so no blank of the sentence stands before the cut's mark.
    const std::string first = cut.out.substr(0, cut.out.find('\n'));
    EXPECT_EQ(first, "Zdanie: " + sentence.substr(0, 199) + " … (pokazano znaków: 199 z 597)");
    const Outcome all = cli({"--parse", sentence, "--steps", "all", kExpression});
    EXPECT_EQ(all.status, 0);
    // The cut notices share this word, so its absence shows that the steps, the tree and the echo
    // were all left whole.
    EXPECT_EQ(all.out.find("pominięto"), std::string::npos);
    EXPECT_NE(all.out.find("akceptacja\n"), std::string::npos);
    // An unknown value is a usage error, and so is --steps without a sentence to parse.
    EXPECT_EQ(cli({"--parse", "a", "--steps", "some", kExpression}).status, 2);
    EXPECT_EQ(cli({"--steps", "all", kExpression}).status, 2);
}

TEST(ParseCli, BadOptionsAndFilesExitWithTwo)
{
    // Each row holds its own grammar path, except the last, where --parse has to stand at the very
    // end to lack its argument. /dev/zero has no end, so that run can finish only because reading
    // stops at the limit.
    const std::vector<std::vector<std::string>> kCases = {
        {"--dot", kExpression},
        {"--parse-with", "input", kExpression},
        {"--parse", "a", "--parse-with", "both", kExpression},
        {"--parse", "a", "--dot", "--json", kExpression},
        {"--parse", "a", "--epsilon", "e1", kExpression},
        {"--parse-file", "/nonexistent/sentence", kExpression},
        {"--parse-file", "/dev/zero", "--max-input=1K", kExpression},  // read within the limit
        {"--parse"},
    };
    for (const auto &args : kCases) {
        Outcome o = cli(args);
        EXPECT_EQ(o.status, 2) << args[0] << " " << args[1];
        // A refused command line must leave standard output empty, so that a script reading it
        // never takes a partial report for a result.
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err, "");
    }
}

// Two modes, or two sentences, are refused with both options named: keeping either one would
// answer a question the user did not ask (exit 0 for a sentence that is not derived, say).
TEST(ParseCli, ContradictingOptionsNameBoth)
{
    // The message names the options in the order in which they were given, as the rows with
    // --parse first and --parse second show. An option given twice has a message of its own, and
    // --lr adds both values to it.
    const struct {
        std::vector<std::string> args;
        const char *err;  // the first line of the message
    } kCases[] = {
        {{"--parse", "zzz", "--sets"}, "qel-cli: opcji --parse i --sets nie można użyć razem\n"},
        {{"--textbook", "--parse", "zzz"}, "qel-cli: opcji --textbook i --parse nie można użyć razem\n"},
        {{"--parse", "zzz", "--corrected"}, "qel-cli: opcji --parse i --corrected nie można użyć razem\n"},
        {{"--readable", "--parse-file", "/dev/null"},
         "qel-cli: opcji --readable i --parse-file nie można użyć razem\n"},
        {{"--sets", "--textbook"}, "qel-cli: opcji --sets i --textbook nie można użyć razem\n"},
        {{"--parse", "a", "--parse-file", "/dev/null"},
         "qel-cli: opcji --parse i --parse-file nie można użyć razem\n"},
        {{"--parse=a", "--parse", "a + a"}, "qel-cli: opcję --parse podano dwa razy\n"},
        {{"--lr", "lalr1", "--lr", "lr1"}, "qel-cli: opcję --lr podano dwa razy: lalr1 i lr1\n"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args = c.args;
        args.push_back(kExpression);
        Outcome o = cli(args);
        EXPECT_EQ(o.status, 2) << c.err;
        EXPECT_EQ(o.out, "");
        // Only the first line is compared, its end included. Without a line's end, npos + 1 wraps
        // to 0 and gives an empty string, which matches none of the rows.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.err);
    }
    EXPECT_EQ(cli({"--sets", "--sets", kExpression}).status, 0);  // one mode, said twice
}

// A rule's name given as the empty word changes nothing, and the run says so instead of
// claiming an empty word in the report.
TEST(ParseCli, EpsilonNamingARuleIsReported)
{
    // E is a rule of the example, not a terminal. The sentence is still parsed as usual and the
    // status stays 0: the message on standard error is a notice, not a refusal.
    Outcome o = cli({"--parse", "a + a", "--epsilon", "E", kExpression});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.find("Słowo puste"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, "qel-cli: E nie jest terminalem gramatyki, więc nie oznacza słowa pustego "
                     "(--epsilon)\n");
    // The JSON tells the same by a null, so a reader need not look at standard error.
    Outcome json = cli({"--parse", "a", "--epsilon", "E", "--json", kExpression});
    EXPECT_TRUE(nlohmann::json::parse(json.out)["epsilon"].is_null()) << json.out;
}

TEST(ParseCli, SentenceFromAFile)
{
    // The process number keeps tests that run side by side in separate processes from writing the
    // same file.
    const std::string path = ::testing::TempDir() + "qel-parse-sentence-" + std::to_string(getpid()) + ".txt";
    // The sentence spans two lines with a CR LF between them, which must count as one line break
    // and as a blank between symbols.
    write_file(path, "a +\r\n  a * a\n");
    EXPECT_EQ(cli({"--parse-file", path, kExpression}).status, 0);
    write_file(path, "a +\r\n  * a\n");
    EXPECT_EQ(cli({"--parse-file", path, kExpression}).err,
              path + ":2:3: zdanie nie jest wyprowadzalne: nieoczekiwany symbol „*”; oczekiwano: „(”, „a”\n");
    std::remove(path.c_str());
}

// The JSON holds what the text says: the same steps, the verdict and the same tree.
TEST(ParseCli, JsonReadsBack)
{
    Outcome o = cli({"--parse", "a + a * a", "--json", kExpression});
    // Stops here on failure, since parsing an empty or partial output would throw and hide the
    // status.
    ASSERT_EQ(o.status, 0);
    // A const document cannot gain members through operator[], so each key read below has to be
    // present.
    const nlohmann::json doc = nlohmann::json::parse(o.out);
    EXPECT_EQ(doc["grammar"], "corrected");
    EXPECT_TRUE(doc["ll1"].get<bool>());
    EXPECT_TRUE(doc["derived"].get<bool>());
    EXPECT_FALSE(doc["ambiguous"].get<bool>());
    const auto &steps = doc["predictive"]["steps"];
    EXPECT_EQ(steps.size(), 17u);
    EXPECT_EQ(steps.back()["action"], "accept");
    EXPECT_EQ(doc["predictive"]["result"], "accepted");
    // The tree is a flat array of nodes; "root" is an index into it, not a node.
    const auto &nodes = doc["tree"]["nodes"];
    EXPECT_EQ(nodes[doc["tree"]["root"].get<int>()]["symbol"], "E");
    // Only nodes made from the sentence's symbols have a "token"; nonterminals have none. The
    // leaves of "a + a * a" are five symbols of one byte each, so the joined length equals their
    // number.
    std::string leaves;
    for (const auto &n : nodes)
        if (n.contains("token"))
            leaves += n["symbol"].get<std::string>();
    EXPECT_EQ(leaves.size(), 5u);
    EXPECT_TRUE(doc["second_tree"].is_null());

    const nlohmann::json input =
        nlohmann::json::parse(cli({"--parse", "a + a * a", "--json", "--parse-with", "input", kExpression}).out);
    EXPECT_EQ(input["conflicts"].size(), 4u);
    EXPECT_EQ(input["predictive"]["result"], "conflict");
    // The predictive parser's "conflict" is an index into the "conflicts" array, so the two must
    // stay in step if the list is ever reordered or filtered.
    EXPECT_EQ(input["conflicts"][input["predictive"]["conflict"].get<int>()]["nonterminal"], "E");
    // The sentence is derived, so there is no place where the general parser stopped.
    EXPECT_TRUE(input["stop_expected"].is_null());
    EXPECT_FALSE(input["infinitely_many"].get<bool>());

    // What the general parser could take where it stopped, and infinitely many trees.
    const nlohmann::json stopped = nlohmann::json::parse(
        cli({"--parse", "a a", "--json", "--parse-with", "input", kExpression}).out);
    // The null stands for the end of the sentence, which is no symbol of the grammar. This is the
    // list that NotLL1Rejected reads in the text as ⊣, „+”, „*”.
    EXPECT_EQ(stopped["stop_expected"], nlohmann::json::parse(R"j([null, "+", "*"])j"));
    // B ::= B lets a tree repeat B without end. Such a sentence is ambiguous as well, so both
    // flags are set.
    const nlohmann::json cycle = nlohmann::json::parse(
        cli({"--parse", "a", "--json", "--parse-with", "input"}, "S ::= a | B\nB ::= B | a\n").out);
    EXPECT_TRUE(cycle["ambiguous"].get<bool>());
    EXPECT_TRUE(cycle["infinitely_many"].get<bool>());

    // Both documents' conflicts come from one writer: the textbook's say the same, and here the
    // members come in the manual's reading order.
    const nlohmann::json textbook = nlohmann::json::parse(cli({"--textbook", "--json", kExpression}).out);
    // nlohmann::json sorts an object's keys, so this equality compares the content and says
    // nothing about the written order.
    EXPECT_EQ(input["conflicts"], textbook["input"]["conflicts"]);
    // ordered_json keeps the members as they were written, which the order check below needs.
    const auto ordered = nlohmann::ordered_json::parse(
        cli({"--parse", "a", "--json", "--parse-with", "input", kExpression}).out);
    std::vector<std::string> keys;
    for (const auto &member : ordered["conflicts"][0].items())
        keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"nonterminal", "lookahead", "alternatives", "kind"}));
}

TEST(ParseCli, DotHoldsBothTreesOfAnAmbiguousSentence)
{
    // With the corrected grammar even "a" ends T' and E' by their empty alternatives, so the
    // drawing must hold an ε leaf.
    Outcome one = cli({"--parse", "a", "--dot", kExpression});
    EXPECT_EQ(one.status, 0);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(one.out.rfind("digraph drzewo {\n", 0), 0u);
    EXPECT_NE(one.out.find("[label=\"ε\", shape=plaintext]"), std::string::npos);
    Outcome two = cli({"--parse", "a + a + a", "--dot"}, "E ::= E + E | a\n");
    EXPECT_EQ(two.status, 0);
    EXPECT_NE(two.out.find("subgraph cluster_2"), std::string::npos);
    // A sentence that is not derived has no tree, and then not even an empty graph is written.
    EXPECT_EQ(cli({"--parse", "a a", "--dot", kExpression}).out, "");
}

// The DOT read back: one node statement for every node of both trees (and every ε leaf), no id
// used twice, and every edge between declared nodes, so that the two trees never merge.
TEST(ParseCli, DotDeclaresEveryNodeOfBothTreesOnce)
{
    // The nullable N lets an E stand for nothing, so ε leaves are among the nodes to count.
    const std::string grammar = "E ::= E + E | a | N\nN ::= eps\n";
    const std::vector<std::string> args = {"--parse", "a + a + a", "--epsilon", "eps"};
    // Both runs share the sentence and the grammar, so the JSON can say how many nodes the DOT
    // must declare.
    std::vector<std::string> dot_args = args, json_args = args;
    dot_args.push_back("--dot");
    json_args.push_back("--json");
    const Outcome dot = cli(dot_args, grammar);
    const nlohmann::json doc = nlohmann::json::parse(cli(json_args, grammar).out);
    ASSERT_EQ(dot.status, 0);
    ASSERT_TRUE(doc["ambiguous"].get<bool>());
    // A JSON node counts once, and once more when it has neither a token nor children: it derives
    // the empty word, and the DOT draws an ε leaf below it that the JSON does not list. A terminal
    // adds 1, an empty N adds 2.
    std::size_t expected = 0;
    for (const char *tree : {"tree", "second_tree"})
        for (const auto &node : doc[tree]["nodes"])
            expected += 1 + (!node.contains("token") && node["children"].empty());
    std::set<std::string> declared;
    std::vector<std::pair<std::string, std::string>> edges;
    std::istringstream lines(dot.out);
    // The second word tells the statements apart: "->" marks an edge, "[label=" a node. Lines that
    // are neither, such as those opening a graph, are passed over.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string from, arrow, to;
        words >> from >> arrow;
        if (arrow == "->") {
            words >> to;
            // The target's word may carry the closing semicolon, which has to go before it can
            // match a declared id.
            edges.emplace_back(from, to.substr(0, to.find(';')));
        } else if (arrow.rfind("[label=", 0) == 0) {
            EXPECT_TRUE(declared.insert(from).second) << "node " << from << " declared twice";
        }
    }
    EXPECT_EQ(declared.size(), expected) << dot.out;
    // Checked only after the whole text is read, so an edge may come before the statement of its
    // node.
    for (const auto &[from, to] : edges) {
        EXPECT_TRUE(declared.count(from)) << from;
        EXPECT_TRUE(declared.count(to)) << to;
    }
}

// A tree deeper than the indentation draws: from level 41 on each line says its level.
TEST(ParseCli, DeepTreeLevelsAreNumbered)
{
    // Deep enough to pass level 40, yet the tree has only 2 * 45 + 2 = 92 nodes, fewer than the
    // 200 that LongSentenceCutUnlessAllAsked finds shown by default, so it is printed whole.
    const int n = 45;
    std::string sentence;
    for (int i = 0; i < n; ++i)
        sentence += "a ";
    const Outcome o = cli({"--parse", sentence + "b"}, "S ::= a S | b\n");
    ASSERT_EQ(o.status, 0);
    // The expected line of one node. The indentation stops growing at 80 blanks: level 40 has 80
    // blanks and the name, level 41 has the same 80, then "[41] " and the name.
    auto line = [](int depth, const char *name) {
        return std::string(2 * std::min(depth, 40), ' ') +
               (depth > 40 ? "[" + std::to_string(depth) + "] " : "") + name + "\n";
    };
    std::string tree = "Drzewo wyprowadzenia:\n";
    // Nodes come parent first, then children from left to right: S at level d, its a at d + 1,
    // then the next S, also at d + 1, in the next round. The last S stands at level 45 and its b
    // at 46.
    for (int d = 0; d < n; ++d)
        tree += line(d, "S") + line(d + 1, "a");
    tree += line(n, "S") + line(n + 1, "b");
    EXPECT_NE(o.out.find(tree), std::string::npos) << o.out;
}

}  // namespace
