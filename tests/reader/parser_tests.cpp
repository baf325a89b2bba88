// parser_tests.cpp: the language the parser accepts, its stack limit, the store that a read
// leaves behind and where a rejected read stopped.
#include <string>
#include <vector>

#include "engine/reader/reader.h"
#include "tests/reader/reader_fixture.h"

namespace {

using Parser = ReaderTest;

// The last line end may be missing, empty lines may follow a production, and carriage returns are
// skipped by the scanner. In "A ::= ::" the right side is two colon symbols.
const char *const kAccepted[] = {
    "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | id\n",
    "S ::= a S b | a b",
    "A ::= b\n\n\nB ::= c | d e\n\n",
    "  A ::= b\n",
    "+ ::= ( )\n",
    "A ::= b\nA ::= c\n",
    "A ::= ::\n",
    "A ::= b\r\nB ::= c\r\n",
};

// Some texts fail through what the scanner skips: "$" and "1" make no token, which leaves the
// right side empty, and a lone carriage return ends no line, so the last text is one production
// with a second "::=". A colon apart from ":=" does not make "::=" either.
const char *const kRejected[] = {
    "",
    "   \t ",
    "\nA ::= b\n",
    "A ::= b |\n",
    "A ::= | b\n",
    "A ::=\n",
    "A B ::= c\n",
    "A ::= b ::= c\n",
    "A ::= b\n| c\n",
    "A ::= $\n",
    "A ::= 1\n",
    "A : := b\n",
    "A\n",
    "A ::= b\nC",
    "::= b\n",
    "A ::= b c\n::= d\n",
    "A ::= b\rB ::= c\r",
};

TEST_F(Parser, AcceptsGrammarTexts)
{
    for (const char *text : kAccepted) {
        SCOPED_TRACE(text);
        // SetUp() runs once for the whole table, so each text needs its own reset to start with an
        // empty store.
        reset_grammar();
        EXPECT_EQ(parse(text), 0);
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(Parser, RejectsOtherTexts)
{
    for (const char *text : kRejected) {
        SCOPED_TRACE(text);
        reset_grammar();
        EXPECT_EQ(parse(text), 1);
        EXPECT_EQ(reports, std::vector<std::string>{"parse error"});
    }
}

struct ShapeCase {
    const char *name;
    const char *text;
    int result;         // of parse_grammar()
    const char *store;  // as store_text() writes it
};

// The store is filled while tokens are scanned, so a rejected text leaves traces. In "A ::= b ::=
// c" the second "::=" has already made b the left side of a new rule when the parser rejects it.
// In "A ::= b\nC" the end of input closes the waiting C as a second alternative of A.
const ShapeCase kShapeCases[] = {
    {"TwoAlternatives", "A ::= x y | z\n", 0, "A ::= x y | z"},
    {"SecondLineEndMakesNothing", "A ::= x\n\nB ::= y\n", 0, "A ::= x\nB ::= y"},
    {"LastAlternativeWithoutLineEnd", "A ::= b", 0, "A ::= b"},
    {"ThreeRules", "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | id\n", 0,
     "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | id"},
    {"SameLeftSideTwice", "A ::= b\nA ::= c\n", 0, "A ::= b\nA ::= c"},
    {"Empty", "", 1, ""},
    {"StopsAtTheSecondLeftSymbol", "A B ::= c\nD ::= e\n", 1, "pending: A B"},
    {"StopsAtTheLineEndOfAnEmptyRule", "A ::=\nB ::= c\n", 1, "A ::="},
    {"StopsAtTheBarOfAContinuedLine", "A ::= b\n| c\n", 1, "A ::= b"},
    {"StopsAtTheSecondDefines", "A ::= b ::= c\n", 1, "A ::=\nb ::="},
    {"EndOfInputClosesTheLastSymbol", "A ::= b\nC", 1, "A ::= b | C"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase; without it, failures would show the raw bytes of the case.
void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShapeTest : public ReaderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, StoreAfterReading)
{
    EXPECT_EQ(parse(GetParam().text), GetParam().result);
    EXPECT_EQ(store_text(), GetParam().store);
    // The links must hold after rejected reads too, since the store is left partly filled.
    expect_store_links();
}

// The case names become parts of test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Parser, ShapeTest, ::testing::ValuesIn(kShapeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ==== stack limit ====

std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct LimitCase {
    const char *name;
    std::string (*text)(int n);  // the input with n of the counted items
    int limit;                   // the largest n accepted
};

// Each further alternative adds two tokens, a bar and a symbol, so its limit is half that of
// symbols: 9996 / 2 = 4998 for the first production and 9994 / 2 = 4997 for a later one. The texts
// write the first alternative themselves and repeat the other n - 1.
const LimitCase kLimitCases[] = {
    {"FirstProductionSymbols", [](int n) { return "A ::=" + repeat(" b", n) + "\n"; }, 9996},
    {"LaterProductionSymbols", [](int n) { return "A ::= b\nB ::=" + repeat(" b", n); }, 9994},
    {"FirstProductionAlternatives",
     [](int n) { return "A ::= b" + repeat(" | b", n - 1) + "\n"; }, 4998},
    {"LaterProductionAlternatives",
     [](int n) { return "A ::= b\n\nB ::= b" + repeat(" | b", n - 1); }, 4997},
    {"LineEndsBetweenProductions",
     [](int n) { return "A ::= b" + repeat("\n", n) + "B ::= c"; }, 9997},
    {"LineEndsAtTheEnd", [](int n) { return "A ::= b" + repeat("\n", n); }, 9997},
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class LimitTest : public ReaderTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, AcceptedAtTheLimitOverflowOnePast)
{
    const LimitCase &c = GetParam();
    EXPECT_EQ(parse(c.text(c.limit)), 0);
    EXPECT_TRUE(reports.empty());
    reset_grammar();
    // Overflow has its own result, 2, apart from the 1 of a parse error.
    EXPECT_EQ(parse(c.text(c.limit + 1)), 2);
    EXPECT_EQ(reports, std::vector<std::string>{"parser stack overflow"});
}

INSTANTIATE_TEST_SUITE_P(Parser, LimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Production 4 keeps the stack flat, however many productions there are.
TEST_F(Parser, ManyProductionsDoNotFillTheStack)
{
    EXPECT_EQ(parse(repeat("A ::= b | c d\n", 30000)), 0);
    EXPECT_TRUE(reports.empty());
}

// ==== runs and positions ====

TEST_F(Parser, SecondRunSeesOnlyItsOwnText)
{
    // The read stops at B with most of the text unread; neither the next parse nor the plain scan
    // after it may see the remainder.
    EXPECT_EQ(parse("A B ::= c\nD ::= e | f\nG ::= h\n"), 1);
    reset_grammar();
    EXPECT_EQ(parse("X ::= y | z\n"), 0);
    EXPECT_EQ(store_text(), "X ::= y | z");
    EXPECT_EQ(symbol_table_text(), "X y z");
    reset_grammar();
    EXPECT_EQ(tokens("X ::= y"), "X ::= y");
}

struct StopCase {
    const char *text;
    int32_t line, column, length;  // of the token returned last
};

// Columns count bytes from 1, skipped ones included: in the sixth text three skipped bytes put "w"
// at column 4, "::=" at 6 and the line end at 10. At the end of input the length is 0 and the
// position is just past the last byte.
const StopCase kStopCases[] = {
    {"A B ::= c\n", 1, 3, 1},
    {"A ::= b\n| c\n", 2, 1, 1},
    {"A ::= b |\n", 1, 10, 1},
    {"A ::= bcd ::= c", 1, 11, 3},
    {"\r\nA ::= b\n", 1, 2, 1},
    {"\xBF\xF3\xB3w ::= \n", 1, 10, 1},
    {"A ::= b\nC", 2, 2, 0},
    {"", 1, 1, 0},
    {"A ::= b\n", 2, 1, 0},
};

TEST_F(Parser, PositionWhereTheReadStopped)
{
    for (const StopCase &c : kStopCases) {
        SCOPED_TRACE(c.text);
        reset_grammar();
        parse(c.text);
        TokenPosition at = scanner_last_token();
        EXPECT_EQ(at.line, c.line);
        EXPECT_EQ(at.column, c.column);
        EXPECT_EQ(at.length, c.length);
    }
}

TEST_F(Parser, PositionOfTheSymbolThatOverflows)
{
    EXPECT_EQ(parse("A ::=" + repeat(" b", 9997)), 2);
    TokenPosition at = scanner_last_token();
    EXPECT_EQ(at.line, 1);
    // "A ::=" fills 5 columns and each " b" two more, so the last b, one past the limit of 9996,
    // stands at 5 + 2 * 9997 = 19999.
    EXPECT_EQ(at.column, 5 + 2 * 9997);
    EXPECT_EQ(at.length, 1);
}

}  // namespace
