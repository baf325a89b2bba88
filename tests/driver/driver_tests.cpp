// driver_tests.cpp: the Analyzer end to end: the worked examples byte for byte, the texts kept
// across failures, the temporary file, and the results-file layout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/analyzer.h"
#include "driver/report.h"
#include "driver/results.h"
#include "driver/run_limits.h"
#include "driver/work_folder.h"
#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"
#include "tests/support/files.h"

namespace {

// Lines joined the way the report writes them: each followed by CR LF.
std::string lines(std::initializer_list<const char *> items)
{
    // An empty item becomes a blank line: {"x", "", ""} gives x and its line end, then two more
    // line ends.
    std::string out;
    for (const char *line : items)
        out += std::string(line) + "\r\n";
    return out;
}

// Each test runs in a folder of its own, so "qel.tmp" can be looked at.
class AnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qel-driver-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // getcwd() returns the buffer it was given when it succeeds. The old folder is read before
        // chdir() because TearDown() needs it to get back.
        ASSERT_EQ(getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        a_ = Analyzer::instance();
        // The Analyzer outlives each test, and some tests below leave it pointing at a folder that
        // does not exist or is removed, so the setting is reset here.
        a_->set_work_directory("");
    }
    void TearDown() override
    {
        // The process leaves the test's folder before deleting it; otherwise the next test would
        // start in a folder that is gone.
        ASSERT_EQ(chdir(old_cwd_), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    bool tmp_exists() const
    {
        // lstat() looks at the name itself, so even a symbolic link whose target is missing counts
        // as existing.
        struct stat st;
        return lstat((dir_ + "/qel.tmp").c_str(), &st) == 0;
    }

    std::string dir_;
    char old_cwd_[4096];
    // Borrowed from Analyzer::instance() and shared by all tests of this fixture; never deleted
    // here.
    Analyzer *a_ = nullptr;
};

// Defined first: the source path is never cleared, so this holds only before any is recorded.
TEST_F(AnalyzerTest, EmptyTextBeforeAnyFileIsNoInputAndWritesNothing)
{
    // This depends on the tests running in the order they are defined. After a test that records a
    // source path, the same call gives RUN_SYNTAX_ERROR, as EmptyTextAfterAFileWasChosenIsRejected
    // shows.
    EXPECT_EQ(a_->run(""), RUN_NO_INPUT);
    EXPECT_FALSE(tmp_exists());
    EXPECT_EQ(a_->get_sets_text(), "");
    EXPECT_EQ(a_->get_corrected_text(), "");
    EXPECT_EQ(a_->is_corrected(), 0);
    EXPECT_EQ(a_->corrected_pane_text(), "brak");  // what the pane shows before any check
}

TEST_F(AnalyzerTest, UnchangedGrammarGivesBrak)
{
    ASSERT_EQ(a_->run("S ::= a B | c\r\nB ::= b | d S\r\n"), RUN_OK);
    // B ends an alternative of S and S ends one of B, so no terminal ever follows either of them
    // and both follow rows read "pusty". The two empty items are the blank lines between the two
    // groups of rows.
    EXPECT_EQ(a_->get_sets_text(), lines({"pierw(S) = { a, c }", "pierw(B) = { b, d }", "", "",
                                          "nast(S) = { pusty }", "nast(B) = { pusty }"}));
    EXPECT_EQ(a_->get_corrected_text(), "brak");
    EXPECT_EQ(a_->is_corrected(), 0);
}

TEST_F(AnalyzerTest, LeftRecursionWorkedExample)
{
    ASSERT_EQ(a_->run("E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n"), RUN_OK);
    // In the follow row of E, "+" comes from "E + T" and ")" from "( E )". T and F can end an E,
    // so they take over both, and "*" is added from "T * F".
    EXPECT_EQ(a_->get_sets_text(),
              lines({"pierw(E) = { (, a }", "pierw(T) = { (, a }", "pierw(F) = { (, a }", "", "",
                     "nast(E) = { +, ) }", "nast(T) = { +, ), * }", "nast(F) = { +, ), * }"}));
    // The corrected grammar comes first, then one blank line and its own sets. E ::= E + T | T
    // keeps T as the start and moves the repeated "+ T" into the new E', whose "$" alternative
    // ends the repetition. Symbols of an alternative are written without spaces between them.
    EXPECT_EQ(a_->get_corrected_text(),
              lines({"E ::= TE'", "E' ::= +TE' | $", "T ::= FT'", "T' ::= *FT' | $", "F ::= (E) | a",
                     "", "pierw(E) = { (, a }", "pierw(E') = { +, $ }", "pierw(T) = { (, a }",
                     "pierw(T') = { *, $ }", "pierw(F) = { (, a }", "", "", "nast(E) = { ) }",
                     "nast(E') = { ) }", "nast(T) = { + }", "nast(T') = { + }", "nast(F) = { * }"}));
    EXPECT_EQ(a_->is_corrected(), 1);
}

TEST_F(AnalyzerTest, LeftFactoringWorkedExample)
{
    // The last rule has no line end here and is still accepted.
    ASSERT_EQ(a_->run("S ::= a b | a c"), RUN_OK);
    EXPECT_EQ(a_->get_sets_text(), lines({"pierw(S) = { a }", "", "", "nast(S) = { pusty }"}));
    // Both alternatives start with "a", so it stays in S and the differing rests, b and c, become
    // the alternatives of S'.
    EXPECT_EQ(a_->get_corrected_text(),
              lines({"S ::= aS'", "S' ::= b | c", "", "pierw(S) = { a }", "pierw(S') = { b, c }", "",
                     "", "nast(S) = { pusty }", "nast(S') = { pusty }"}));
}

// The grammar each use analyses, and the corrected pane's text, for a grammar that the
// correction leaves alone and for one that it changes.
TEST_F(AnalyzerTest, WhichGrammarEachUseAnalyses)
{
    using C = GrammarChoice;
    // With std::nullopt nothing was asked for, which shows each use's default. Sentence and Lr
    // follow the request when there is one; Readable stays with the corrected grammar and
    // Transform with the input even when asked for the other.
    struct {
        GrammarUse use;
        std::optional<C> asked;
        C analysed;
    } cases[] = {
        {GrammarUse::Readable, std::nullopt, C::Corrected}, {GrammarUse::Readable, C::Input, C::Corrected},
        {GrammarUse::Sentence, std::nullopt, C::Corrected}, {GrammarUse::Sentence, C::Input, C::Input},
        {GrammarUse::Lr, std::nullopt, C::Input},           {GrammarUse::Lr, C::Corrected, C::Corrected},
        {GrammarUse::Transform, std::nullopt, C::Input},    {GrammarUse::Transform, C::Corrected, C::Input},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grammar_for(c.use, c.asked), c.analysed) << int(c.use);

    // Switched on for the snapshot checks below and off again at the end, because later tests get
    // the same Analyzer.
    a_->set_keep_snapshots(true);
    ASSERT_EQ(a_->run("S ::= a S | b\r\n"), RUN_OK);  // unchanged: "corrected" is the input
    // Addresses are compared, not contents: with nothing to correct, the "corrected" choice has to
    // be the input snapshot itself and not an equal copy.
    EXPECT_EQ(&a_->analysed_snapshot(C::Corrected), &a_->input_snapshot());
    EXPECT_FALSE(a_->analyses_corrected(C::Corrected));
    EXPECT_EQ(a_->corrected_pane_text(), "brak");
    ASSERT_EQ(a_->run("S ::= S a | b\r\n"), RUN_OK);  // left recursion: a corrected grammar
    EXPECT_EQ(&a_->analysed_snapshot(C::Corrected), &a_->corrected_snapshot());
    EXPECT_EQ(&a_->analysed_snapshot(C::Input), &a_->input_snapshot());
    EXPECT_TRUE(a_->analyses_corrected(C::Corrected));
    EXPECT_FALSE(a_->analyses_corrected(C::Input));
    EXPECT_EQ(a_->corrected_pane_text(), a_->get_corrected_text());
    EXPECT_NE(a_->corrected_pane_text(), "brak");
    ASSERT_EQ(a_->run("S ::= a S | b\r\n"), RUN_OK);  // unchanged again, after a correction
    EXPECT_EQ(a_->corrected_pane_text(), "brak");
    EXPECT_FALSE(a_->analyses_corrected(C::Corrected));
    a_->set_keep_snapshots(false);
}

// Without the texts a run keeps the same snapshots (the grammars and Qel's lines) and the same
// verdicts; only the sets' and the corrected grammar's texts are left unmade.
TEST_F(AnalyzerTest, RunWithoutTextsKeepsTheSameSnapshots)
{
    a_->set_keep_snapshots(true);
    for (const char *text : {"S ::= S a | b B\r\nB ::= c B | d\r\n", "S ::= a S | b\r\n"}) {
        ASSERT_EQ(a_->run(text), RUN_OK);
        const textbook::Snapshot input = a_->input_snapshot(), corrected = a_->corrected_snapshot();
        const bool changed = a_->has_corrected_snapshot();
        EXPECT_FALSE(a_->sets_text_ref().empty());
        a_->set_keep_texts(false);
        ASSERT_EQ(a_->run(text), RUN_OK);
        a_->set_keep_texts(true);
        EXPECT_TRUE(a_->sets_text_ref().empty()) << text;
        EXPECT_EQ(a_->has_corrected_snapshot(), changed) << text;
        for (const auto &[was, now] : {std::pair{&input, &a_->input_snapshot()},
                                       std::pair{&corrected, &a_->corrected_snapshot()}}) {
            EXPECT_EQ(now->grammar.names, was->grammar.names) << text;
            EXPECT_EQ(now->grammar.rules.size(), was->grammar.rules.size()) << text;
            EXPECT_EQ(now->lines.first, was->lines.first) << text;
            EXPECT_EQ(now->lines.follow, was->lines.follow) << text;
            EXPECT_EQ(now->lines.first_empty, was->lines.first_empty) << text;
        }
    }
    a_->set_keep_snapshots(false);
}

TEST_F(AnalyzerTest, RuleLeftWithoutAlternativesIsWrittenAsItsNameAlone)
{
    // The only alternative of A is left-recursive. Its tail "a" moves to A', and no other
    // alternative remains to start A with.
    ASSERT_EQ(a_->run("A ::= A a\nB ::= A b\n"), RUN_OK);
    std::string fixed = a_->get_corrected_text();
    // The first blank line ends the grammar part, so the text up to it holds just the rules. The
    // space after "A ::=" is expected even with nothing behind it.
    EXPECT_EQ(fixed.substr(0, fixed.find("\r\n\r\n")), "A ::= \r\nA' ::= aA' | $\r\nB ::= Ab");
    EXPECT_NE(fixed.find("pierw(A) = { pusty }\r\n"), std::string::npos);
}

TEST_F(AnalyzerTest, TextGoesThroughQelTmpUnchangedAndStays)
{
    const std::string text = "S ::= a\r\n\t\xB9\xE6 ::\r\n";
    // The result is ignored on purpose: only the bytes that reach the file matter here, including
    // the tab, CR LF and the two bytes above 0x7F.
    a_->run(text);
    EXPECT_EQ(read_file(dir_ + "/qel.tmp"), text);
}

TEST_F(AnalyzerTest, SameTextTwiceGivesSameTexts)
{
    // E needs left recursion removed and T has two alternatives starting with x, so both
    // corrections run each time.
    const std::string text = "E ::= E + T | T\nT ::= x y | x z\n";
    ASSERT_EQ(a_->run(text), RUN_OK);
    std::string sets = a_->get_sets_text(), fixed = a_->get_corrected_text();
    ASSERT_EQ(a_->run(text), RUN_OK);
    EXPECT_EQ(a_->get_sets_text(), sets);
    EXPECT_EQ(a_->get_corrected_text(), fixed);
    // The model's globals are expected to be null once a run is over, so the next one does not
    // start with the symbols or rules of the last.
    EXPECT_EQ(SymbolTable, nullptr);
    EXPECT_EQ(current_rule, nullptr);
    EXPECT_EQ(NodeRegistry, nullptr);
}

// Runs that leave the model's records in place when they end (qel-cli's default run) give the
// texts and results that runs emptying it give; each next run releases what the last one left,
// a rejected one's records too.
TEST_F(AnalyzerTest, RecordsLeftAtARunsEndAreReleasedByTheNextRun)
{
    const char *texts[] = {"E ::= E + T | T\nT ::= x y | x z\n", "A ::= b\nA ::= c\n",
                           "S ::= a S b | c\n", "A ::= b |\nB ::= c\n", "S ::= S a | b\n"};
    struct Result { int result; std::string sets, fixed; };
    std::vector<Result> emptied;
    for (const char *text : texts) {
        int result = a_->run(text);
        emptied.push_back({result, a_->get_sets_text(), a_->get_corrected_text()});
    }
    a_->set_release_at_end(false);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(a_->run(texts[i]), emptied[i].result);
        EXPECT_EQ(a_->get_sets_text(), emptied[i].sets);
        EXPECT_EQ(a_->get_corrected_text(), emptied[i].fixed);
        EXPECT_NE(NodeRegistry, nullptr);
    }
    a_->set_release_at_end(true);
    ASSERT_EQ(a_->run(texts[0]), RUN_OK);
    EXPECT_EQ(a_->get_sets_text(), emptied[0].sets);
    EXPECT_EQ(NodeRegistry, nullptr);
    EXPECT_EQ(SymbolTable, nullptr);
}

// A name of letters only for number i: `head` and i in base 26 (a..z).
static std::string lettered(const std::string &head, int i)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return head + digits;
}

// Set lines that outgrow the room their string has are measured, the rest at once, wherever
// the room runs out: in a FIRST line, in the empty lines between the parts, in a FOLLOW line,
// after text already in the string. The bytes are those of the run's own text, and the string
// grows once, to the measured length (or the double of its room, whichever is more): a measure
// short of the text would make it double again, one beyond it would leave room to spare. A
// rest longer than the measure may take is left to doubling, with the same bytes.
TEST_F(AnalyzerTest, SetLinesOutgrowingTheirRoomGrowOnceToTheirLength)
{
    std::string tower = "T ::= " + lettered("t", 0) + "\n";
    for (int i = 1; i < 30; ++i)
        tower += lettered("T", i) + " ::= " + (i > 1 ? lettered("T", i - 1) : "T") + " x | " +
                 lettered("t", i) + "\n";
    tower += "S ::= " + lettered("T", 29) + " y\n";
    a_->set_release_at_end(false);
    ASSERT_EQ(a_->run(tower), RUN_OK);
    const std::string sets = a_->get_sets_text();
    ASSERT_GT(sets.size(), 2000u);
    std::vector<std::size_t> rooms;
    for (std::size_t room = 0; room <= sets.size(); room += 37)
        rooms.push_back(room);
    const std::size_t parts_apart = sets.find("\r\n\r\n\r\n") + 2;  // the empty lines
    for (std::size_t room = parts_apart - 1; room <= parts_apart + 4; ++room)
        rooms.push_back(room);
    for (const std::string &before : {std::string(), std::string(100, 'z')}) {
        for (std::size_t room : rooms) {
            SCOPED_TRACE(room);
            std::string out = before;
            out.reserve(before.size() + room);
            const std::size_t capacity = out.capacity();
            append_set_lines(out, rule_count, rule_count, FirstSets, follow_count, FollowSets,
                             sets.size());
            EXPECT_EQ(out, before + sets);
            EXPECT_LE(out.capacity(), std::max(out.size(), 2 * capacity));
            std::string doubled = before;
            doubled.reserve(before.size() + room);
            append_set_lines(doubled, rule_count, rule_count, FirstSets, follow_count,
                             FollowSets, 50);
            EXPECT_EQ(doubled, before + sets);
        }
    }
    a_->set_release_at_end(true);
    ASSERT_EQ(a_->run(tower), RUN_OK);
    EXPECT_EQ(a_->get_sets_text(), sets);
}

// The model's storage is kept from one run to the next: texts checked one after another by one
// Analyzer give, byte for byte, the results file that a fresh qel-cli gives for each. The
// sequence has a grammar larger than the storage kept (its further blocks go back), smaller ones
// after it, left recursion and factoring (the correction's nodes, a second set computation), a
// rejected text in between, and the first grammar again.
TEST_F(AnalyzerTest, TextAfterTextGivesWhatAFreshProcessGives)
{
    std::string many, chain, factored;
    for (int i = 0; i < 110000; ++i)
        many += lettered("A", i) + " ::= a b | c\n";
    for (int i = 0; i < 3000; ++i)
        chain += lettered("E", i) + " ::= " + lettered("E", i) + " + " + lettered("E", i + 1) + " | " +
                 lettered("E", i + 1) + "\n";
    chain += lettered("E", 3000) + " ::= ( " + lettered("E", 0) + " ) | id\n";
    for (int i = 0; i < 500; ++i)
        factored += lettered("F", i) + " ::= x " + lettered("F", i + 1) + " y | x " +
                    lettered("F", i + 1) + " z | w\n";
    const std::string texts[] = {many, "S ::= a S b | c\n", chain, "A ::= b\nA ::= c\n",
                                 factored, many, "S ::= S a | b\n"};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        write_file(dir_ + "/grammar.qel", text);
        std::string cmd = "TMPDIR='" + dir_ + "' '" QEL_CLI "' --max-input=1G '" + dir_ +
                          "/grammar.qel' >'" + dir_ + "/fresh.out' 2>/dev/null";
        int status = std::system(cmd.c_str());
        int result = a_->run(text);
        if (result != RUN_OK) {
            EXPECT_NE(status, 0);
            continue;
        }
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(results_file_bytes(text, a_->corrected_pane_text(), a_->sets_text_ref()) ==
                    read_file(dir_ + "/fresh.out"));
    }
}

// A failed run keeps the texts of the last successful one and leaves the model empty.
TEST_F(AnalyzerTest, FailuresKeepEarlierTexts)
{
    // This grammar gets corrected, so the saved text is a real grammar and a failed run that reset
    // it to "brak" would be noticed.
    ASSERT_EQ(a_->run("A ::= A a | b\n"), RUN_OK);
    std::string sets = a_->get_sets_text(), fixed = a_->get_corrected_text();
    struct Case { const char *text; int result; } cases[] = {
        {"A ::= b |\nB ::= c\nC ::= d\n", RUN_SYNTAX_ERROR},
        {"A ::= b\nA ::= c\n", RUN_DUPLICATE_RULE},
        {"", RUN_SYNTAX_ERROR},
    };
    // With a source path recorded, the empty text in the last case is a syntax error; without one
    // it could be RUN_NO_INPUT.
    a_->set_source_path("grammar.qel");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(a_->run(c.text), c.result);
        EXPECT_EQ(a_->get_sets_text(), sets);
        EXPECT_EQ(a_->get_corrected_text(), fixed);
        EXPECT_EQ(NodeRegistry, nullptr);
    }
    ASSERT_EQ(a_->run("A ::= A a | b\n"), RUN_OK);
    EXPECT_EQ(a_->get_sets_text(), sets);
    EXPECT_EQ(a_->get_corrected_text(), fixed);
}

TEST_F(AnalyzerTest, EmptyTextAfterAFileWasChosenIsRejected)
{
    // The file is never created: recording its name is enough to change how an empty text is
    // treated.
    a_->set_source_path("missing.qel");
    EXPECT_EQ(a_->run(""), RUN_SYNTAX_ERROR);
    // The run gets as far as writing the temporary file, unlike the first test, where an empty
    // text leaves no file.
    EXPECT_TRUE(tmp_exists());
    EXPECT_EQ(read_file(dir_ + "/qel.tmp"), "");
}

TEST_F(AnalyzerTest, StopPositionNamesTheRejectedToken)
{
    // Lines and columns count from 1. In the first text "|" is column 9, CR column 10 and LF
    // column 11, so the rejected token is the LF. In the second, the two leading spaces count and
    // the second "::=" starts at column 9 with length 3. A duplicate rule is reported at the
    // repeated name, so "Long" gives length 4.
    struct Case { const char *text; int result, line, column, length; } cases[] = {
        {"A ::= b |\r\nB ::= c\r\n", RUN_SYNTAX_ERROR, 1, 11, 1},  // the line end after "|"
        {"A ::= b\n  B ::= ::= c\n", RUN_SYNTAX_ERROR, 2, 9, 3},
        {"A ::= b\n\nB ::= c\n  A ::= d\n", RUN_DUPLICATE_RULE, 4, 3, 1},
        {"S ::= a\nLong ::= b\nLong ::= c", RUN_DUPLICATE_RULE, 3, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(a_->run(c.text), c.result);
        EXPECT_EQ(a_->stop_line(), c.line);
        EXPECT_EQ(a_->stop_column(), c.column);
        EXPECT_EQ(a_->stop_length(), c.length);
    }
}

TEST_F(AnalyzerTest, LinesOutsideTheRowsAreEmpty)
{
    ASSERT_EQ(a_->run("S ::= a\n"), RUN_OK);
    EXPECT_EQ(a_->first_line(-1), "");
    EXPECT_EQ(a_->first_line(1), "");
    EXPECT_EQ(a_->follow_line(-1), "");
    EXPECT_EQ(a_->follow_line(0), "");  // the model is empty again after the run
}

TEST_F(AnalyzerTest, SymlinkAtTheTemporaryNameIsReplacedNotWrittenThrough)
{
    const std::string victim = dir_ + "/victim";
    { std::ofstream(victim) << "keep"; }
    // The link points at a file with known content; a run that opened "qel.tmp" for writing
    // through the link would overwrite "keep".
    ASSERT_EQ(symlink(victim.c_str(), (dir_ + "/qel.tmp").c_str()), 0);
    ASSERT_EQ(a_->run("S ::= a\n"), RUN_OK);
    EXPECT_EQ(read_file(victim), "keep");
    struct stat st;
    // lstat() is needed here: stat() would follow a link that was still there and report the
    // victim as a regular file.
    ASSERT_EQ(lstat((dir_ + "/qel.tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file(dir_ + "/qel.tmp"), "S ::= a\n");
}

TEST_F(AnalyzerTest, HardLinkAtTheTemporaryNameIsReplacedNotWrittenThrough)
{
    const std::string victim = dir_ + "/victim";
    { std::ofstream(victim) << "keep"; }
    // Both names now share one file, so truncating "qel.tmp" in place would change the victim too.
    // It keeps its text only if the run puts a new file under that name.
    ASSERT_EQ(link(victim.c_str(), (dir_ + "/qel.tmp").c_str()), 0);
    ASSERT_EQ(a_->run("S ::= a\n"), RUN_OK);
    EXPECT_EQ(read_file(victim), "keep");
}

TEST_F(AnalyzerTest, UnwritableFolderIsAFileErrorThatChangesNothing)
{
    ASSERT_EQ(a_->run("S ::= a b | a c\n"), RUN_OK);
    std::string sets = a_->get_sets_text();
    ASSERT_EQ(unlink((dir_ + "/qel.tmp").c_str()), 0);  // the file that the run left
    ASSERT_EQ(mkdir((dir_ + "/qel.tmp").c_str(), 0700), 0);  // a folder cannot be replaced
    EXPECT_EQ(a_->run("S ::= x\n"), RUN_FILE_ERROR);
    EXPECT_EQ(a_->get_sets_text(), sets);
    // A second cause of the same error: the folder itself is missing. The setting stays on the
    // shared Analyzer until the next SetUp().
    a_->set_work_directory(dir_ + "/no/such/folder");
    EXPECT_EQ(a_->run("S ::= x\n"), RUN_FILE_ERROR);
    EXPECT_EQ(a_->get_sets_text(), sets);
}

// Links the n entries at e into one row, in order.
void link_row(SetEntry *e, int n)
{
    for (int i = 0; i < n; ++i) {
        e[i].prev = i ? &e[i - 1] : nullptr;
        e[i].next = i < n - 1 ? &e[i + 1] : nullptr;
    }
}

TEST(ReportLines, SetTextShowsEachTerminalOnceAtItsFirstPosition)
{
    reset_grammar();
    int32_t a = intern_symbol("a"), b = intern_symbol("b");
    SetEntry e[5] = {{nullptr, a, nullptr, nullptr}, {nullptr, -1, nullptr, nullptr},
                     {nullptr, b, nullptr, nullptr}, {nullptr, a, nullptr, nullptr},
                     {reinterpret_cast<GrammarNode *>(e), -1, nullptr, nullptr}};
    link_row(e, 5);
    EXPECT_EQ(set_text(e), "{ a, b }");
    EXPECT_EQ(entry_seen_before(&e[3]), 1);
    EXPECT_EQ(entry_seen_before(&e[2]), 0);
    EXPECT_EQ(entry_seen_before(nullptr), 0);
    EXPECT_EQ(set_text(&e[4]), "{ pusty }");
    EXPECT_EQ(set_text(nullptr), "{ pusty }");
    reset_grammar();
}

// A symbol below -1 (a name whose interning failed) shows nothing and repeats like any other;
// a symbol beyond every one met so far counts as not met.
TEST(ReportLines, SymbolsBelowMinusOneAndBeyondTheOnesMet)
{
    reset_grammar();
    int32_t a = intern_symbol("a");
    for (int i = 0; i < 100; ++i)
        intern_symbol(("n" + std::to_string(i)).c_str());
    int32_t z = intern_symbol("z");
    SetEntry e[5] = {{nullptr, -2, nullptr, nullptr}, {nullptr, a, nullptr, nullptr},
                     {nullptr, -2, nullptr, nullptr}, {nullptr, z, nullptr, nullptr},
                     {nullptr, -3, nullptr, nullptr}};
    link_row(e, 5);
    EXPECT_EQ(set_text(e), "{ a, z }");
    EXPECT_EQ(entry_seen_before(&e[2]), 1);
    EXPECT_EQ(entry_seen_before(&e[3]), 0);
    EXPECT_EQ(entry_seen_before(&e[4]), 0);
    reset_grammar();
}

// A row longer than the few symbols kept in an array: repeats found among the first symbols and
// among the later ones, in entry_seen_before() as in the set text that the report shows.
TEST(ReportLines, RepeatsInALongRow)
{
    reset_grammar();
    std::vector<int32_t> symbols;
    for (int i = 0; i < 24; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        symbols.push_back(intern_symbol(name.c_str()));
    }
    // 28 entries over 24 symbols. The four repeats are 3 at index 18, 17 at index 20, 0 at index
    // 23 and 22 at index 27, so both early and late symbols come back.
    const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                         3, 18, 17, 19, 20, 0, 21, 22, 23, 22};
    const int n = sizeof order / sizeof order[0];
    // Sized once up front: growing the vector later would move the entries and break the pointers
    // between them.
    std::vector<SetEntry> e(n);
    std::string shown;
    std::vector<int> seen, expected;
    for (int i = 0; i < n; ++i) {
        e[i] = SetEntry{nullptr, symbols[order[i]], i < n - 1 ? &e[i + 1] : nullptr,
                        i ? &e[i - 1] : nullptr};
        // Searches only the entries before i; std::find() returns order + i when the symbol is
        // new.
        bool repeat = std::find(order, order + i, order[i]) != order + i;
        expected.push_back(repeat);
        if (!repeat) {
            shown += shown.empty() ? "{ s" : ", s";
            shown += std::to_string(order[i]);
        }
    }
    // A separate pass, so that the whole row is linked before it is queried.
    for (int i = 0; i < n; ++i)
        seen.push_back(entry_seen_before(&e[i]));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(set_text(e.data()), shown + " }");
    reset_grammar();
}

TEST(ResultsFile, LayoutOfTheThreeSections)
{
    std::string empty = results_file_bytes("", "", "");
    // The expected text below has ten CR LF pairs, 20 bytes, which leaves 207 bytes for the three
    // headings.
    EXPECT_EQ(empty.size(), 227u);
    EXPECT_EQ(empty, std::string(RESULTS_HEADING_INPUT) + "\r\n\r\n\r\n" + RESULTS_HEADING_CORRECTED +
                         "\r\n\r\n\r\n\r\n\r\n" + RESULTS_HEADING_SETS + "\r\n\r\n");
    std::string full = results_file_bytes("S ::= a", "brak", "x\r\n");
    // Adds the lengths of the three texts: "S ::= a" is 7 bytes, "brak" 4, and "x" with its line
    // end 3.
    EXPECT_EQ(full.size(), 227u + 7 + 4 + 3);
    // No line end is put after the input text, so one that lacks its own runs straight into the
    // next heading.
    EXPECT_NE(full.find(std::string("S ::= a") + RESULTS_HEADING_CORRECTED), std::string::npos);
    EXPECT_EQ(full.substr(full.size() - 3), "x\r\n");
}

}  // namespace

// The private folder: under $TMPDIR, mode 0700, one per object, gone with its "qel.tmp".
TEST_F(AnalyzerTest, WorkFolderIsPrivateAndLeavesNothingBehind)
{
    const char *old = std::getenv("TMPDIR");
    // A copy is kept because setenv() may invalidate the pointer from getenv(); from then on "old"
    // only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", dir_.c_str(), 1);
    {
        // Two objects live at once, so their folders have to get different names.
        WorkFolder one, two;
        ASSERT_TRUE(one.ok() && two.ok());
        EXPECT_NE(one.path(), two.path());
        EXPECT_EQ(one.path().rfind(dir_ + "/qel.", 0), 0u);
        EXPECT_EQ(one.temp_file(), one.path() + "/qel.tmp");
        struct stat st;
        ASSERT_EQ(stat(one.path().c_str(), &st), 0);
        // The mask 07777 also covers the set-user-ID, set-group-ID and sticky bits, so none of
        // those may be set either.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        a_->set_work_directory(one.path());
        ASSERT_EQ(a_->run("S ::= a\n"), RUN_OK);
        EXPECT_EQ(read_file(one.temp_file()), "S ::= a\n");
        ASSERT_EQ(stat(one.temp_file().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        one.remove();
        EXPECT_NE(lstat(one.path().c_str(), &st), 0);
        one.remove();  // twice is harmless
    }
    // "one" was removed by hand together with its "qel.tmp", "two" by its destructor at the end of
    // the block.
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "a folder was left behind";
    setenv("TMPDIR", (dir_ + "/no/such/folder").c_str(), 1);
    WorkFolder none;
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error(), ENOENT);
    EXPECT_EQ(none.path(), "");
    // The environment belongs to the whole process, so it is put back, and a variable that was
    // unset becomes unset again rather than empty.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The memory estimate against MemAvailable, from files laid out as /proc/meminfo.
TEST_F(AnalyzerTest, RunFitsInMemoryComparesTheEstimateWithMemAvailable)
{
    // In the first case the 100 kB of MemFree must not decide. In the second the input alone, 1
    // GiB or 1,073,741,824 bytes, exceeds the 1,024,000,000 bytes available.
    struct Case {
        const char *meminfo;  // the file's text; null for no file
        std::uint64_t input;  // bytes of input
        bool fits;
    } cases[] = {
        {"MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:    1000000 kB\n", 1 << 20, true},
        {"MemTotal:       24000000 kB\nMemAvailable:    1000000 kB\n", std::uint64_t{1} << 30, false},
        {"MemAvailable: 0 kB\n", 1, false},
        {"MemAvailable: 1 kB\n", 0, true},  // what the program holds already is not counted again
        {"MemTotal: 1 kB\n", std::uint64_t{1} << 40, true},  // nothing known: the run is tried
        {nullptr, std::uint64_t{1} << 40, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.meminfo ? c.meminfo : "no file");
        const std::string path = dir_ + (c.meminfo ? "/meminfo" : "/missing");
        if (c.meminfo)
            write_file(path, c.meminfo);
        EXPECT_EQ(run_fits_in_memory(c.input, path.c_str()), c.fits);
    }
    std::uint64_t bytes = 0;
    // Reads the running system's own figures, so this needs a Linux kernel that reports
    // MemAvailable.
    ASSERT_TRUE(available_memory(bytes)) << "/proc/meminfo has no MemAvailable";
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(estimated_run_memory(0), kPeakBytesBase);
    EXPECT_EQ(estimated_run_memory(1000), kPeakBytesBase + 1000 * kPeakBytesPerInputByte);
    EXPECT_EQ(estimated_run_memory(~std::uint64_t{0}), ~std::uint64_t{0});  // saturates
    EXPECT_EQ(estimated_run_memory(1000, kTextbookJsonPeakBytesPerInputByte),
              kPeakBytesBase + 1000 * kTextbookJsonPeakBytesPerInputByte);
    // 2^60 bytes at a rate of 16 or more pass 64 bits; the product has to stop at the maximum,
    // since a wrapped, small estimate would seem to fit.
    EXPECT_EQ(estimated_run_memory(std::uint64_t{1} << 60, kSentenceJsonPeakBytesPerByte), ~std::uint64_t{0});
    // Each mode at its own rate: 2 MB of input fit in 1 GB as a check, not as a JSON sentence.
    write_file(dir_ + "/meminfo", "MemAvailable:    1000000 kB\n");
    // 1,024,000,000 bytes available over 2,097,152 bytes of input is about 488 bytes for each, so
    // the two rates must lie on either side of that.
    EXPECT_TRUE(run_fits_in_memory(2 << 20, (dir_ + "/meminfo").c_str(), kPeakBytesPerInputByte));
    EXPECT_FALSE(run_fits_in_memory(2 << 20, (dir_ + "/meminfo").c_str(), kSentenceJsonPeakBytesPerByte));
}

// From memory, the reader sees the same bytes as through "qel.tmp", and no file is made.
TEST_F(AnalyzerTest, ReadingFromMemoryGivesWhatTheFileGives)
{
    // Makes the empty text below a syntax error whichever tests ran before.
    a_->set_source_path("test.qel");
    // Accepted texts with and without corrections to make, a missing alternative, an empty text
    // and a duplicate rule. The last one is built with its length, 14, because a plain literal
    // would end at the zero byte.
    const std::string texts[] = {"E ::= E + T | T\r\nT ::= a\r\n", "S ::= a b | a c", "A ::= b\nB ::= | c\n",
                                 "", "A ::= b\nA ::= c\n", std::string("A ::= x\0y | z\n", 14)};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        a_->set_read_from_memory(false);
        int through_file = a_->run(text);
        std::string sets = a_->get_sets_text(), fixed = a_->get_corrected_text();
        int64_t line = a_->stop_line(), column = a_->stop_column();
        // Deleting the first run's file lets the check at the end prove that the run from memory
        // made none.
        ASSERT_EQ(unlink((dir_ + "/qel.tmp").c_str()), 0);
        a_->set_read_from_memory(true);
        EXPECT_EQ(a_->run(text), through_file);
        // Switched off before the checks, so that the shared Analyzer is back to using the file
        // for the next text and the next test.
        a_->set_read_from_memory(false);
        EXPECT_EQ(a_->get_sets_text(), sets);
        EXPECT_EQ(a_->get_corrected_text(), fixed);
        EXPECT_EQ(a_->stop_line(), line);
        EXPECT_EQ(a_->stop_column(), column);
        EXPECT_FALSE(tmp_exists());
    }
}
