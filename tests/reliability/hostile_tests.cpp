// hostile_tests.cpp: hostile and huge grammar texts through whole runs: random bytes, every byte
// value between two tokens, a symbol of 10 MB and one too long for the scanner, alternatives and
// symbols at and just past the parser's stack limits, lines ended by a lone carriage return,
// and a FIFO planted at the temporary name. Each gets its proper answer, and every run leaves
// the model empty.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "tests/reliability/hostile_texts.h"
#include "tests/reliability/reliability_fixture.h"

namespace {

class Hostile : public RunTest {
protected:
    // Checked twice: the same outcome both times, and an empty model after each.
    Outcome check_twice(const std::string &text)
    {
        Outcome first = check(text);
        EXPECT_TRUE(model_is_empty());
        Outcome second = check(text);
        EXPECT_TRUE(model_is_empty());
        EXPECT_EQ(first, second);
        return first;
    }
};

TEST_F(Hostile, RandomBytesAreRejected)
{
    for (std::size_t size : {1u << 10, 1u << 16, 1u << 20}) {
        const std::string text = hostile::random_bytes(size, size);
        EXPECT_EQ(check_twice(text).result, RUN_SYNTAX_ERROR) << size << " random bytes";
        EXPECT_GE(a_->stop_line(), 1);
    }
}

// Random productions, some spoiled: every kind of answer comes up, and each is given twice alike.
TEST_F(Hostile, RandomProductionsGetAnAnswerEveryTime)
{
    int results[6] = {};
    for (uint64_t seed = 0; seed < 300; ++seed) {
        int result = check_twice(hostile::token_soup(seed, 1 + seed % 4)).result;
        ASSERT_TRUE(result == RUN_OK || result == RUN_SYNTAX_ERROR || result == RUN_DUPLICATE_RULE)
            << "seed " << seed << ": " << result;
        ++results[result];
    }
    EXPECT_GT(results[RUN_OK], 0);
    EXPECT_GT(results[RUN_SYNTAX_ERROR], 0);
    EXPECT_GT(results[RUN_DUPLICATE_RULE], 0);
}

// The byte at the start of the second alternative of "A ::= x |?y": a letter joins y, a
// symbol character is a symbol of its own, a bar or a line feed leaves an alternative empty,
// and every other byte separates like a space.
TEST_F(Hostile, EveryByteValueBetweenTwoTokens)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const std::string text = std::string("A ::= x |") + byte + "y\n";
        Outcome o = check_twice(text);
        std::string first_line = o.sets.substr(0, o.sets.find("\r\n"));
        switch (hostile::byte_class(b)) {
        case hostile::ByteClass::Letter:
            ASSERT_EQ(o.result, RUN_OK) << b;
            EXPECT_EQ(first_line, std::string("pierw(A) = { x, ") + byte + "y }") << b;
            break;
        case hostile::ByteClass::SymbolCharacter:
            ASSERT_EQ(o.result, RUN_OK) << b;
            EXPECT_EQ(first_line, std::string("pierw(A) = { x, ") + byte + " }") << b;
            break;
        case hostile::ByteClass::Bar:
        case hostile::ByteClass::LineFeed:
            EXPECT_EQ(o.result, RUN_SYNTAX_ERROR) << b;
            break;
        case hostile::ByteClass::Other:
            ASSERT_EQ(o.result, RUN_OK) << b;
            EXPECT_EQ(first_line, "pierw(A) = { x, y }") << b;
            break;
        }
    }
}

TEST_F(Hostile, SymbolOfTenMegabytes)
{
    const std::string name = hostile::long_symbol(10 << 20);
    Outcome o = check_twice("S ::= " + name + " | b\n");
    ASSERT_EQ(o.result, RUN_OK);
    EXPECT_EQ(o.sets, "pierw(S) = { " + name + ", b }\r\n\r\n\r\nnast(S) = { pusty }\r\n");
    EXPECT_EQ(o.corrected, "brak");
}

// A run of letters longer than the scanner's room can grow to (2^30 - 2 bytes) would end the
// process in the scanner; the check answers that no storage was left, and changes nothing.
TEST_F(Hostile, SymbolLongerThanTheScannersRoomIsNoMemory)
{
    const long long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0 && pages * page < (8ll << 30))
        GTEST_SKIP() << "needs 8 GiB of memory";
    ASSERT_EQ(check("S ::= a b | a c\n").result, RUN_OK);
    const Outcome before = check("S ::= a b | a c\n");
    std::string text = "S ::= " + std::string((std::size_t{1} << 30) - 1, 'q') + " | b\n";
    EXPECT_EQ(a_->run(std::move(text)), RUN_NO_MEMORY);
    EXPECT_TRUE(model_is_empty());
    EXPECT_EQ(a_->get_sets_text(), before.sets);
    EXPECT_EQ(a_->get_corrected_text(), before.corrected);
    EXPECT_EQ(read_file(dir_ + "/qel.tmp"), "S ::= a b | a c\n");
}

// At each limit the text is a grammar; one more item overflows the parser's stack, which
// rejects the text. The alternatives and symbols are distinct names.
TEST_F(Hostile, StackLimitsThroughAWholeRun)
{
    for (const hostile::LimitCase &c : hostile::limit_cases()) {
        EXPECT_EQ(check_twice(c.text(c.limit)).result, RUN_OK) << c.name << " " << c.limit;
        EXPECT_EQ(check_twice(c.text(c.limit + 1)).result, RUN_SYNTAX_ERROR)
            << c.name << " " << c.limit + 1;
    }
}

// A carriage return is a separator like a space: lines ended by it alone are one line, CR LF
// ends a line as LF does.
TEST_F(Hostile, LinesEndedByALoneCarriageReturn)
{
    Outcome joined = check_twice("A ::= b\rB ::= c\r");
    EXPECT_EQ(joined.result, RUN_SYNTAX_ERROR);
    EXPECT_EQ(a_->stop_line(), 1);
    EXPECT_EQ(a_->stop_column(), 11);  // the second "::=" on the one line
    EXPECT_EQ(check_twice("A ::= b | c\r"), check_twice("A ::= b | c\n"));
    EXPECT_EQ(check_twice("A ::= A b | c\r\nB ::= c\r\n"), check_twice("A ::= A b | c\nB ::= c\n"));
}

// A FIFO planted at the temporary name is removed, never opened: opening it would wait for a
// writer for ever.
TEST_F(Hostile, FifoAtTheTemporaryNameIsReplacedNotOpened)
{
    ASSERT_EQ(mkfifo((dir_ + "/qel.tmp").c_str(), 0600), 0);
    EXPECT_EQ(check("S ::= a\n").result, RUN_OK);
    struct stat st;
    ASSERT_EQ(lstat((dir_ + "/qel.tmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file(dir_ + "/qel.tmp"), "S ::= a\n");
}

}  // namespace
