// transform_cli_tests.cpp: qel-cli --transform end to end: the steps' report, the readable
// result read back by every mode, the JSON's result being --textbook --json's grammar object of
// that result, the empty language, the limit, rejected grammars and the usage errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/files.h"

using Json = nlohmann::json;

namespace {

// Drives the qel-cli program as a child process and judges it by exit status, standard output and
// standard error. Each test works in a folder made for it, where cli() stores the grammar, runs
// the program and hands back an Outcome. Several tests chain runs, feeding the output of one to
// the next as its grammar, so the printed text is itself tested as input. The statuses expected
// here are 0 for success, 1 for a rejected grammar and 2 for usage errors or an exceeded limit.
struct Outcome {
    int status;
    std::string out, err;
};

class TransformCli : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_NE(dir_ = make_test_folder("qel-transform-test"), ""); }
    void TearDown() override { ASSERT_TRUE(remove_test_folder(dir_)); }

    // qel-cli with `args` and the grammar text as its file (the last argument).
    Outcome cli(std::vector<std::string> args, const std::string &grammar)
    {
        // Each call overwrites the same three files, so calls within a test must follow one
        // another. Both outputs are copied into the Outcome before returning, which lets a test
        // keep an earlier result while it starts another run.
        write_file(dir_ + "/g.qel", grammar);
        args.push_back(dir_ + "/g.qel");
        int status = run_program(QEL_CLI, args, "/dev/null", dir_ + "/out", dir_ + "/err");
        return {status, read_file(dir_ + "/out"), read_file(dir_ + "/err")};
    }
    std::string dir_;
};

// A is left-recursive directly through A c and indirectly through S: A gives S d, which gives A a
// d. Its empty alternative counts as empty only because the tests name eps as the empty word.
const char *const kIndirect = "S ::= A a | b\r\nA ::= A c | S d | eps\r\n";

TEST_F(TransformCli, LeftRecursionShowsTheStepsAndAGrammarWithoutIt)
{
    Outcome o = cli({"--transform", "left-recursion", "--epsilon", "eps"}, kIndirect);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("=== Krok 1: left-recursion ===\n"), std::string::npos);
    EXPECT_NE(o.out.find("najpierw krok epsilon"), std::string::npos);
    // Dropping the empty word gives S the extra alternative a and A the extra alternative c.
    // Putting S into S d then yields A a d, a d and b d. The tails after a leading A, c and a d,
    // move to APrim, and the other alternatives c, a d and b d each get APrim appended.
    EXPECT_NE(o.out.find("Gramatyka po kroku:\nS ::= A a | a | b\n"
                         "A ::= c APrim | a d APrim | b d APrim\n"
                         "APrim ::= c APrim | a d APrim | eps\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("=== Wynik: analiza podręcznikowa ===\n"), std::string::npos);
    EXPECT_NE(o.out.find("Rekursja lewostronna: brak\n"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

TEST_F(TransformCli, Ll1OnTheStatementsEndsWithTheVerdict)
{
    // Factoring still leaves instrukcjaPrim with two alternatives that else selects, so one symbol
    // of lookahead cannot choose. That is a verdict and not an error, hence status 0. It must show
    // both in the step's report and in the analysis of the result.
    Outcome o = cli({"--transform", "ll1"}, read_file(QEL_EXAMPLES "/statements.qel"));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("wynik nie jest gramatyką LL(1)"), std::string::npos);
    EXPECT_NE(o.out.find("konflikt: instrukcjaPrim przy else: alternatywy 1, 2\n"), std::string::npos);
    EXPECT_NE(o.out.find("Gramatyka nie jest LL(1); konflikty: 1\n"), std::string::npos);
    Outcome expr = cli({"--transform", "ll1"}, read_file(QEL_EXAMPLES "/expression.qel"));
    EXPECT_NE(expr.out.find("\nwynik jest gramatyką LL(1)\n"), std::string::npos) << expr.out;
    EXPECT_NE(expr.out.find("Gramatyka jest LL(1).\n"), std::string::npos);
}

// --readable's result reads back in the default run and in --textbook, without left recursion
// where the steps remove it.
TEST_F(TransformCli, ReadableResultReadsBack)
{
    // The flag marks the lists whose result must be free of left recursion; the others promise
    // only a result that reads back.
    const std::pair<std::string, bool> step_lists[] = {
        {"cnf", false}, {"ll1", true}, {"useless,epsilon,unit", false},
        {"left-recursion,factor", true}, {"epsilon,cnf", false}};
    for (const auto &[steps, no_left_recursion] : step_lists) {
        SCOPED_TRACE(steps);
        Outcome o = cli({"--transform", steps, "--readable", "--epsilon", "eps"}, kIndirect);
        ASSERT_EQ(o.status, 0) << o.err;
        // The first line feed must belong to a CRLF pair. Output with no line ending fails too,
        // because npos + 1 wraps to 0 and differs from npos.
        EXPECT_EQ(o.out.find('\n'), o.out.find("\r\n") + 1);
        EXPECT_EQ(cli({}, o.out).status, 0) << o.out;
        Outcome again = cli({"--textbook", "--json", "--epsilon", "eps"}, o.out);
        ASSERT_EQ(again.status, 0);
        if (no_left_recursion) {
            // A missing key would read as null, which is not equal to an empty array, so the field
            // has to be present and empty.
            EXPECT_EQ(Json::parse(again.out)["input"]["left_recursive"], Json::array()) << o.out;
        }
    }
    Outcome cnf = cli({"--transform", "cnf", "--readable"}, read_file(QEL_EXAMPLES "/expression.qel"));
    const Json doc = Json::parse(cli({"--textbook", "--json"}, cnf.out).out);
    // In Chomsky normal form a right side is one terminal or two nonterminals, so lengths 1 and 2
    // are accepted. An empty alternative has length 0 and fails.
    for (const auto &rule : doc["input"]["rules"])
        for (const auto &alt : rule["alternatives"])
            EXPECT_TRUE(alt.size() == 1 || alt.size() == 2) << cnf.out;
}

// The JSON's steps, and its result: the grammar object that --textbook --json writes for the
// readable result.
TEST_F(TransformCli, JsonResultIsTheTextbookGrammarObject)
{
    Outcome o = cli({"--transform", "useless,left-recursion", "--json", "--epsilon", "eps"}, kIndirect);
    ASSERT_EQ(o.status, 0) << o.err;
    Json doc = Json::parse(o.out);
    // Fatal on purpose, since the checks below index both steps.
    ASSERT_EQ(doc["steps"].size(), 2u);
    EXPECT_EQ(doc["steps"][0]["step"], "useless");
    // Both symbols of kIndirect are reachable and derive words, so this step changes nothing, yet
    // it still gets its own entry and log.
    EXPECT_EQ(doc["steps"][0]["log"], Json::parse(R"j(["nic do zrobienia: gramatyka pozostaje bez zmian"])j"));
    // The empty word appears as an empty array, not as the name given with --epsilon.
    EXPECT_EQ(doc["steps"][1]["rules"][2],
              Json::parse(R"j({"lhs": "APrim", "alternatives": [["c", "APrim"], ["a", "d", "APrim"], []]})j"));
    Outcome readable = cli({"--transform", "useless,left-recursion", "--readable", "--epsilon", "eps"},
                           kIndirect);
    Outcome textbook = cli({"--textbook", "--json", "--epsilon", "eps"}, readable.out);
    EXPECT_EQ(doc["result"], Json::parse(textbook.out)["input"]);
}

TEST_F(TransformCli, EmptyLanguageSaysSoAndWritesNoGrammar)
{
    // A can only be replaced by A a, so it never reaches a word of terminals, and S needs A.
    const std::string grammar = "S ::= A b\r\nA ::= A a\r\n";
    Outcome readable = cli({"--transform", "useless,cnf", "--readable"}, grammar);
    EXPECT_EQ(readable.status, 0);
    EXPECT_EQ(readable.out, "");
    EXPECT_EQ(readable.err, dir_ + "/g.qel: język gramatyki jest pusty: symbol początkowy S nie "
                                   "wyprowadza żadnego słowa z terminali\n");
    // The run ends after the first step: cnf gets no section and no result is analysed, while the
    // message stays on standard error and the status stays 0.
    Outcome text = cli({"--transform", "useless,cnf"}, grammar);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, readable.err);
    EXPECT_EQ(text.out.find("=== Krok 2"), std::string::npos);
    EXPECT_EQ(text.out.find("=== Wynik"), std::string::npos);
    Json doc = Json::parse(cli({"--transform", "useless", "--json"}, grammar).out);
    EXPECT_TRUE(doc["result"].is_null());
}

TEST_F(TransformCli, LimitEndsTheRunWithExitTwo)
{
    // Each of the twelve A's can be kept or dropped, which makes 2^12 = 4096 choices, far above
    // the limit of 1000 given below.
    const std::string grammar = "S ::= A A A A A A A A A A A A x\r\nA ::= a | eps\r\n";
    Outcome o = cli({"--transform", "epsilon", "--epsilon", "eps", "--transform-limit", "1000"}, grammar);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(": wynik kroku epsilon przekracza limit rozmiaru gramatyki (1000 "),
              std::string::npos)
        << o.err;
    // The same grammar passes without the option, which shows that the failure above comes from
    // the given limit and not from the grammar.
    EXPECT_EQ(cli({"--transform", "epsilon", "--epsilon", "eps"}, grammar).status, 0);
}

TEST_F(TransformCli, RejectedGrammarsAsInTheDefaultRun)
{
    // One grammar has an empty alternative written as nothing, the other defines A twice.
    // Comparing with a plain run keeps the messages identical in both modes without repeating
    // their text here.
    for (const char *grammar : {"A ::= | b\r\n", "A ::= a\r\nA ::= b\r\n"}) {
        Outcome plain = cli({}, grammar);
        Outcome o = cli({"--transform", "cnf"}, grammar);
        EXPECT_EQ(o.status, 1) << grammar;
        EXPECT_EQ(o.err, plain.err);
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(TransformCli, BadOptionsAreUsageErrors)
{
    struct BadOptions {
        std::vector<std::string> args;
        const char *message;
    };
    const BadOptions cases[] = {
        {{"--transform", "cnf,foo"}, "qel-cli: nieznany krok przekształcenia: foo\n"},
        {{"--transform", "cnf,,unit"}, "qel-cli: pusty krok na liście --transform: cnf,,unit\n"},
        {{"--transform", "cnf", "--textbook"},
         "qel-cli: opcja --transform działa tylko sama, z --readable lub z --json\n"},
        {{"--transform", "cnf", "--readable", "--json"},
         "qel-cli: opcji --readable i --json nie można użyć razem\n"},
        {{"--transform-limit", "10"}, "qel-cli: opcja --transform-limit działa tylko z --transform\n"},
        {{"--transform", "cnf", "--transform-limit", "zero"},
         "qel-cli: niepoprawny limit w --transform-limit: zero\n"},
        {{"--transform", "cnf", "--epsilon", "e1"},
         "qel-cli: nazwa słowa pustego musi składać się z samych liter: e1\n"},
    };
    for (const auto &c : cases) {
        Outcome o = cli(c.args, "S ::= a\r\n");
        EXPECT_EQ(o.status, 2) << c.args[0];
        // Only the first line is compared, so more text may follow it. Without a line feed, npos +
        // 1 wraps to 0 and the empty substring fails the comparison.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.message);
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(TransformCli, EmptyWordWrittenOtherwiseWhenItsWordIsASymbol)
{
    // Here eps stands next to other symbols, so it is an ordinary symbol and the empty word needs
    // another name.
    Outcome o = cli({"--transform", "factor"}, "S ::= eps a | eps b\r\n");
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Gramatyka po kroku:\n(słowo puste zapisano jako epsX, bo eps jest "
                         "symbolem gramatyki)\nS ::= eps SPrim\nSPrim ::= a | b\n"),
              std::string::npos)
        << o.out;
    // The lone eps is that symbol as well: factoring it out of both alternatives leaves a and the
    // empty word, which is printed as epsX.
    Outcome readable = cli({"--transform", "factor", "--readable"}, "S ::= eps a | eps\r\n");
    EXPECT_EQ(readable.out, "S ::= eps SPrim\r\nSPrim ::= a | epsX\r\n");
    EXPECT_NE(readable.err.find("słowo puste zapisano jako epsX, bo eps jest już symbolem"),
              std::string::npos);
}

TEST_F(TransformCli, OutputFileAndStandardInput)
{
    // Calls run_program directly because cli() always appends a grammar file and gives the program
    // an empty standard input.
    write_file(dir_ + "/in", "S ::= a b | a c\r\n");
    const std::string result = dir_ + "/result.qel";
    int status = run_program(QEL_CLI, {"--transform", "factor", "--readable", "-o", result, "-"},
                             dir_ + "/in", dir_ + "/out", dir_ + "/err");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(result), "S ::= a SPrim\r\nSPrim ::= b | c\r\n");
    EXPECT_EQ(read_file(dir_ + "/out"), "");
}

}  // namespace
