// cli_tests.cpp: qel-cli end to end: exit statuses, the bytes on standard output, the error line
// with its position, and no "qel.tmp" left behind.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cli/cli_fixture.h"

namespace {

// The real program runs through the fixture's cli(), which hands back its exit status and both
// output streams as read from files, and the tests compare these with exact bytes. Status 0 stands
// for success, 1 for a rejected grammar, and 2 for bad usage or a file that cannot be read or
// written. The memory test builds its own shell command instead of calling cli(). The three
// headings are 69 characters long, and the length sums in the tests count on that.
const char kHeading1[] = "------------------------ Gramatyka wejsciowa ------------------------";
const char kHeading2[] = "--- Gramatyka poprawiona wraz z symbolami pierwszymi i nastepnymi ---";
const char kHeading3[] = "-- Wyznaczone symbole pierwsze i nastepne dla gramatyki wejsciowej --";

TEST_F(CliTest, ExpressionExampleGivesTheResultsFileByteForByte)
{
    const std::string input = read_file(QEL_EXAMPLES "/expression.qel");
    const std::string sets =
        "pierw(E) = { (, a }\r\npierw(T) = { (, a }\r\npierw(F) = { (, a }\r\n\r\n\r\n"
        "nast(E) = { +, ) }\r\nnast(T) = { +, ), * }\r\nnast(F) = { +, ), * }\r\n";
    // In the corrected grammar E stands only inside (E), so its nast is { ) } and no longer holds
    // the + that it has in the input grammar.
    const std::string fixed =
        "E ::= TE'\r\nE' ::= +TE' | $\r\nT ::= FT'\r\nT' ::= *FT' | $\r\nF ::= (E) | a\r\n\r\n"
        "pierw(E) = { (, a }\r\npierw(E') = { +, $ }\r\npierw(T) = { (, a }\r\n"
        "pierw(T') = { *, $ }\r\npierw(F) = { (, a }\r\n\r\n\r\n"
        "nast(E) = { ) }\r\nnast(E') = { ) }\r\nnast(T) = { + }\r\nnast(T') = { + }\r\n"
        "nast(F) = { * }\r\n";
    Outcome r = cli("'" QEL_EXAMPLES "/expression.qel'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(kHeading1) + "\r\n\r\n\r\n" + input + kHeading2 + "\r\n\r\n" + fixed +
                         "\r\n\r\n\r\n" + kHeading3 + "\r\n\r\n" + sets);
    // 227 is three headings of 69 plus 20 bytes of line ends: 6 after the first heading, 4 after
    // the second, 6 before the third and 4 after it.
    EXPECT_EQ(r.out.size(), 227 + input.size() + fixed.size() + sets.size());

    EXPECT_EQ(cli("--sets '" QEL_EXAMPLES "/expression.qel'").out, sets);
    EXPECT_EQ(cli("--corrected '" QEL_EXAMPLES "/expression.qel'").out, fixed);
    struct stat st;
    EXPECT_NE(lstat((dir_ + "/qel.tmp").c_str(), &st), 0) << "qel.tmp left behind";
}

TEST_F(CliTest, StandardInputAndOutputFile)
{
    Outcome r = cli("-o result.txt -", "S ::= a b | a c");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    std::string file = read_file(dir_ + "/result.txt");
    // The prefix is the heading (69), three line ends (6), the grammar (15) and the next heading
    // (69). The input has no final newline and gets none, so the second heading follows it
    // directly.
    EXPECT_EQ(file.substr(0, 69 + 6 + 15 + 69), std::string(kHeading1) + "\r\n\r\n\r\nS ::= a b | a c" + kHeading2);
    EXPECT_EQ(cli("--corrected -", "S ::= a | b").out, "brak");
    // The options may follow the file, and -o takes its name in any of getopt's forms.
    for (const char *args : {"- --output=r2.txt", "-or3.txt -", "-- -o r4.txt -"}) {
        SCOPED_TRACE(args);
        // After "--" the words -o, r4.txt and - are all operands, which makes three files and
        // status 2. The second character of args tells that case from the other two.
        EXPECT_EQ(cli(args, "S ::= a b | a c").status, args[1] == '-' ? 2 : 0);
    }
    EXPECT_EQ(read_file(dir_ + "/r2.txt"), file);
    EXPECT_EQ(read_file(dir_ + "/r3.txt"), file);
}

TEST_F(CliTest, RejectedGrammarsGiveOneErrorLineAndNoOutput)
{
    // Lines and columns count from 1: in "B ::= | c" the | is the seventh character, hence 2:7. A
    // repeated left side is reported where it is repeated, not where it first stood.
    struct Case { const char *input, *err; } cases[] = {
        {"A ::= b\r\nB ::= | c\r\n",
         "-:2:7: Podana gramatyka jest błędnie wpisana, sprawdź poprawność użytych znaków, symboli i "
         "spróbuj ponownie.\n"},
        {"", "-:1:1: Podana gramatyka jest błędnie wpisana, sprawdź poprawność użytych znaków, symboli "
             "i spróbuj ponownie.\n"},
        {"A ::= b\nB ::= c\nA ::= d\n",
         "-:3:1: Gramatyka zawiera kilka produkcji o tej samej lewej stronie. Połącz je w jedną "
         "produkcję, oddzielając alternatywy znakiem |.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Outcome r = cli("-", c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    write_file(dir_ + "/bad.qel", "A ::=\n");
    // rfind from position 0 can match only at the start, so this tests a prefix. Column 6 is just
    // past the five characters of "A ::=".
    EXPECT_EQ(cli("bad.qel").err.rfind("bad.qel:1:6: ", 0), 0u);
}

TEST_F(CliTest, UsageAndFileErrorsExitWithTwo)
{
    const char *const bad[] = {"", "--bogus x.qel", "-x -", "-o", "--output", "a.qel b.qel",
                               "missing.qel", "-o /no/such/folder/out.txt -"};
    for (const char *args : bad) {
        SCOPED_TRACE(args);
        // Standard input holds a valid grammar, so status 2 can come only from the arguments.
        Outcome r = cli(args, "S ::= a\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    Outcome help = cli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("qel-cli"), std::string::npos);
    Outcome version = cli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("1.0"), std::string::npos);
}

// A file larger than the memory that qel-cli may use is reported like any file that cannot be
// read, not ended by an uncaught exception.
TEST_F(CliTest, FileTooLargeForMemoryExitsWithTwo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
#endif
    const std::string big = dir_ + "/big.qel";
    write_file(big, "");
    ASSERT_EQ(truncate(big.c_str(), 300 << 20), 0);  // 300 MB, sparse
    // The limit is in units of 1024 bytes, about 205 million bytes against the file's 314,572,800.
    // The && keeps qel-cli from running without the limit.
    std::string cmd = "ulimit -v 200000 && '" QEL_CLI "' '" + big + "' >'" + dir_ + "/stdout' 2>'" +
                      dir_ + "/stderr'";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_EQ(read_file(dir_ + "/stdout"), "");
    EXPECT_NE(read_file(dir_ + "/stderr").find("big.qel"), std::string::npos);
}

TEST_F(CliTest, RunsInAReadOnlyFolderAndLeavesNothingBehind)
{
    cwd_ = dir_ + "/ro";
    ASSERT_EQ(mkdir(cwd_.c_str(), 0755), 0);
    write_file(cwd_ + "/g.qel", "S ::= S a | b\n");
    // The grammar has to be written before the folder loses its write permission. The fixture's
    // stream files and $TMPDIR lie outside this folder, so they stay writable.
    ASSERT_EQ(chmod(cwd_.c_str(), 0555), 0);
    Outcome r = cli("g.qel");
    chmod(cwd_.c_str(), 0755);
    EXPECT_EQ(r.status, 0);
    struct stat st;
    EXPECT_NE(lstat((cwd_ + "/qel.tmp").c_str(), &st), 0);
}

}  // namespace
