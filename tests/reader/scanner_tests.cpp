// scanner_tests.cpp: tokens, skipped bytes, long symbols, restarts and positions of the scanner.
// Each text is read through a temporary file, as the driver reads its own.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/symbol_table.h"
#include "engine/reader/byte_classes.h"
#include "engine/reader/reader.h"
#include "engine/reader/scanner_actions.h"
#include "tests/reader/reader_fixture.h"

using namespace std::string_literals;

namespace {

struct TokenCase {
    const char *name;
    std::string text;
    const char *tokens;  // as ReaderTest::tokens() writes them
};

const TokenCase kTokenCases[] = {
    {"WorkedExample", "E ::= E + T | T\n", "E ::= E + T | T ↵"},
    {"NoSpaces", "A::=b|c", "A ::= b | c"},
    {"BlanksBetweenTokens", " \tA\r ::=\t\tb\r |c \r\n", "A ::= b | c ↵"},
    {"DigitsSplitLetters", "x1y AbC12dEf", "x y AbC dEf"},
    {"CaseIsKept", "aBc ABC abc", "aBc ABC abc"},
    {"PolishLettersInCodePage1250", "\xBF\xF3\xB3w", "w"},
    {"QuoteEndsAName", "E'", "E"},
    {"DollarIsSkipped", "A ::= $\n", "A ::= ↵"},
    {"AngleBrackets", "<expr>", "< expr >"},
    {"TwoColonsAndSpace", ":: ", ": :"},
    {"TwoColonsAtTheEnd", "::", ": :"},
    {"ThreeColonsAndEquals", ":::=", ": ::="},
    {"ColonSpaceColonEquals", ": :=", ": : ="},
    {"DefinesTwice", "::=::=", "::= ::="},
    {"EverySymbolCharacter", "+-*/(){}:=;[]<>", "+ - * / ( ) { } : = ; [ ] < >"},
    {"EachLineEndAToken", "\n\n|\n", "↵ ↵ | ↵"},
    {"NulByteIsSkipped", "a\0b"s, "a b"},
    {"Empty", "", ""},
};

void PrintTo(const TokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class TokenTest : public ReaderTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenTest, Tokens)
{
    EXPECT_EQ(tokens(GetParam().text), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Scanner, TokenTest, ::testing::ValuesIn(kTokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

using Scanner = ReaderTest;

TEST_F(Scanner, CodesOfTheWorkedExample)
{
    EXPECT_EQ(codes("E ::= E + T | T\n"),
              (std::vector<int>{262, 259, 262, 262, 262, 261, 262, 260, 0}));
    EXPECT_EQ(symbol_table_text(), "E + T");
}

// The bytes that begin a token; every other byte is echoed and makes none.
const std::string kTokenBytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()*+-/:;<=>[]{}\n|";

TEST_F(Scanner, EveryByteIsATokenOrEchoed)
{
    FILE *echo = std::tmpfile();
    ASSERT_NE(echo, nullptr);
    scanner_set_echo(echo);
    std::string others;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        std::string text(1, static_cast<char>(b));
        bool starts_token = kTokenBytes.find(text) != std::string::npos;
        EXPECT_EQ(codes(text).size(), starts_token ? 2u : 1u);
        if (!starts_token)
            others += text;
    }
    EXPECT_EQ(codes(others), std::vector<int>{0});
    std::fflush(echo);
    std::string echoed(2 * others.size() + 1, '\0');
    std::rewind(echo);
    echoed.resize(std::fread(echoed.data(), 1, echoed.size(), echo));
    EXPECT_EQ(echoed, others + others);
    std::fclose(echo);
}

// The byte classes that other readers of symbols share agree with the scanner on every byte:
// two letters make one symbol, two symbol characters two symbols, other bytes none.
TEST_F(Scanner, ByteClassesAgreeWithTheScanner)
{
    for (int b = 0; b < 256; ++b) {
        if (b == '\n' || b == '|')
            continue;
        SCOPED_TRACE(b);
        const auto c = static_cast<unsigned char>(b);
        restart(std::string(2, static_cast<char>(b)));
        std::vector<int> lengths;
        for (int code = scan_token(); code != 0 && lengths.size() < 4; code = scan_token())
            lengths.push_back(code == TOKEN_SYMBOL ? scanner_last_token().length : -code);
        std::vector<int> expected;
        if (is_symbol_letter(c))
            expected = {2};
        else if (is_symbol_character(c))
            expected = {1, 1};
        EXPECT_EQ(lengths, expected);
    }
}

// Without a stream asked for, skipped bytes are counted and written nowhere, standard output
// included (which may be a pipe that nobody reads, or closed and reused).
TEST_F(Scanner, SkippedBytesAreCountedAndWrittenNowhere)
{
    scanner_set_echo(nullptr);
    FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::fflush(stdout);
    int saved = dup(1);
    ASSERT_EQ(dup2(fileno(out), 1), 1);
    std::vector<int> seen = codes(" \t\r$%A\xBF ");
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(seen, (std::vector<int>{262, 0}));
    EXPECT_EQ(scanner_skipped_bytes(), 7u);
    EXPECT_EQ(std::ftell(out), 0L) << "skipped bytes reached standard output";
    std::fclose(out);
}

TEST_F(Scanner, EndOfInputIsReturnedAgain)
{
    EXPECT_EQ(codes("A ::= b"), (std::vector<int>{262, 259, 262, 0}));
    EXPECT_EQ(scan_token(), 0);
    EXPECT_EQ(scan_token(), 0);
    EXPECT_EQ(store_text(), "A ::= b");
}

// Runs of letters around the first room of 16384 bytes and well beyond it.
TEST_F(Scanner, LongSymbolIsOneToken)
{
    for (size_t length : {16383u, 16384u, 16385u, 40000u, 100000u}) {
        SCOPED_TRACE(length);
        reset_grammar();
        EXPECT_EQ(codes("A ::= " + std::string(length, 'x') + " b\n"),
                  (std::vector<int>{262, 259, 262, 262, 260, 0}));
        ASSERT_NE(symbol_name(1), nullptr);
        EXPECT_EQ(std::string(symbol_name(1)), std::string(length, 'x'));
    }
}

// Matches that need backing up, placed across the ends of the first reads.
TEST_F(Scanner, TokensAcrossReadBoundaries)
{
    for (size_t offset : {8180u, 16370u}) {
        for (size_t pad = offset; pad < offset + 20; ++pad) {
            SCOPED_TRACE(pad);
            reset_grammar();
            EXPECT_EQ(tokens(std::string(pad, ' ') + "A::=b::c:\n"), "A ::= b : : c : ↵");
        }
    }
}

TEST_F(Scanner, RestartDropsTheRestOfTheText)
{
    restart("A ::= bcd efg\nH ::= i\n");
    for (int i = 0; i < 3; ++i)
        scan_token();
    reset_grammar();
    EXPECT_EQ(tokens("X ::= y"), "X ::= y");
    EXPECT_EQ(symbol_table_text(), "X y");
}

struct Where {
    int64_t line, column;
    int32_t length;
    bool operator==(const Where &) const = default;
};

void PrintTo(const Where &w, std::ostream *os)
{
    *os << w.line << ":" << w.column << "+" << w.length;
}

Where where(TokenPosition p)
{
    return {p.line, p.column, p.length};
}

TEST_F(Scanner, PositionOfEachToken)
{
    restart("E ::= Ex\r\n  | T\xBF+\n");
    std::vector<Where> seen;
    do
        scan_token(), seen.push_back(where(scanner_last_token()));
    while (seen.back().length != 0 && seen.size() < 20);
    EXPECT_EQ(seen, (std::vector<Where>{{1, 1, 1}, {1, 3, 3}, {1, 7, 2}, {1, 10, 1},
                                        {2, 3, 1}, {2, 5, 1}, {2, 7, 1}, {2, 8, 1}, {3, 1, 0}}));
}

TEST_F(Scanner, PositionsStartAfreshAtRestart)
{
    codes("A ::= b\nB ::= c\n");
    EXPECT_EQ(where(scanner_last_token()), (Where{3, 1, 0}));
    restart("  Q");
    scan_token();
    EXPECT_EQ(where(scanner_last_token()), (Where{1, 3, 1}));
}

TEST_F(Scanner, PositionOfALongSymbol)
{
    restart("A ::= " + std::string(20000, 'x') + " y");
    for (int i = 0; i < 3; ++i)
        scan_token();
    EXPECT_EQ(where(scanner_last_token()), (Where{1, 7, 20000}));
    scan_token();
    EXPECT_EQ(where(scanner_last_token()), (Where{1, 20008, 1}));
}

// The left-hand side of each production, noted while reading: after empty lines, skipped bytes
// and a carriage return, and for a long name; positions past the last production, or of a text
// read before the restart, are not there.
TEST_F(Scanner, WhereEachProductionStarts)
{
    struct Case { std::string text; std::vector<Where> starts; } cases[] = {
        {"A ::= b\n\n  \xBF Bc ::= d | e\r\nC::=f", {{1, 1, 1}, {3, 5, 2}, {4, 1, 1}}},
        {"\n\n" + std::string(20000, 'L') + " ::= x", {{3, 1, 20000}}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        codes(c.text);
        std::vector<Where> seen;
        for (int32_t i = 0; i < static_cast<int32_t>(c.starts.size()); ++i)
            seen.push_back(where(production_start(i)));
        EXPECT_EQ(seen, c.starts);
        EXPECT_EQ(where(production_start(static_cast<int32_t>(c.starts.size()))), (Where{1, 1, 0}));
        EXPECT_EQ(where(production_start(-1)), (Where{1, 1, 0}));
    }
    restart("");
    EXPECT_EQ(where(production_start(0)), (Where{1, 1, 0}));
}

using ScannerDeathTest = ReaderTest;

TEST_F(ScannerDeathTest, FatalWritesTheMessageAndExitsWith2)
{
    EXPECT_EXIT(scanner_fatal("input in flex scanner failed"), ::testing::ExitedWithCode(2),
                "^input in flex scanner failed\n$");
}

TEST_F(ScannerDeathTest, ReadErrorIsFatal)
{
    EXPECT_EXIT(
        {
            scanner_restart(std::fopen("/dev/null", "w"));
            scan_token();
        },
        ::testing::ExitedWithCode(2), "^input in flex scanner failed\n$");
}

// Flex's own allocations beside the buffer report as the buffer's.
TEST_F(ScannerDeathTest, FlexMessagesAreMapped)
{
    const char *const cases[][2] = {
        {"out of dynamic memory in yyensure_buffer_stack()",
         "out of dynamic memory in yy_create_buffer\\(\\)"},
        {"out of dynamic memory in yy_get_next_buffer()",
         "fatal error - scanner input buffer overflow"},
        {"flex scanner jammed", "fatal flex scanner internal error--no action found"},
        {"fatal error - scanner input buffer overflow",
         "fatal error - scanner input buffer overflow"},
    };
    for (const auto &c : cases)
        EXPECT_EXIT(scanner_flex_fatal(c[0]), ::testing::ExitedWithCode(2),
                    std::string("^") + c[1] + "\n$")
            << c[0];
}

// A stream of "A ::= b", then `spaces` spaces, then "::=": made as it is read, so that a line
// longer than any 32-bit count needs no memory.
struct LongLine {
    uint64_t spaces;
    uint64_t at = 0;  // bytes delivered
};

ssize_t read_long_line(void *cookie, char *buffer, size_t size)
{
    auto *line = static_cast<LongLine *>(cookie);
    const std::string head = "A ::= b", tail = "::=";
    const uint64_t total = head.size() + line->spaces + tail.size();
    size_t n = 0;
    for (; n < size && line->at < total; ++n, ++line->at) {
        uint64_t i = line->at;
        buffer[n] = i < head.size() ? head[i]
                    : i < head.size() + line->spaces ? ' '
                                                     : tail[i - head.size() - line->spaces];
    }
    return static_cast<ssize_t>(n);
}

bool under_a_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    return true;
#endif
#endif
    return false;
}

// The second "::=" stands past column 2^31 of the first line: its position is counted exactly.
TEST_F(Scanner, ColumnPastTwoToTheThirtyFirst)
{
    if (under_a_sanitizer())
        GTEST_SKIP() << "2^31 bytes take too long to scan under a sanitizer";
    LongLine line{(uint64_t{1} << 31) + 100};
    FILE *stream = fopencookie(&line, "r", cookie_io_functions_t{read_long_line, nullptr, nullptr, nullptr});
    ASSERT_NE(stream, nullptr);
    scanner_restart(stream);
    EXPECT_EQ(parse_grammar(), 1);
    TokenPosition at = scanner_last_token();
    EXPECT_EQ(at.line, 1);
    EXPECT_EQ(at.column, static_cast<int64_t>(8 + line.spaces));
    EXPECT_EQ(at.length, 3);
    EXPECT_EQ(scanner_skipped_bytes(), line.spaces + 2);  // the spaces of "A ::= b" too
    std::fclose(stream);
}

}  // namespace
