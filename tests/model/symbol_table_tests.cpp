// symbol_table_tests.cpp: interning, lookups by index and by name, and running out of storage.
#include <cstring>

#include "tests/model/model_fixture.h"

namespace {

using SymbolTableTest = ModelTest;

TEST_F(SymbolTableTest, IndexesInOrderOfFirstInterning)
{
    EXPECT_EQ(intern_symbol("b"), 0);
    EXPECT_EQ(intern_symbol("a"), 1);
    EXPECT_EQ(intern_symbol("b"), 0);
    EXPECT_EQ(intern_symbol("c"), 2);
    EXPECT_EQ(symbol_count(), 3);
}

// The names differ by case, a trailing space, length or one quote, and include the empty name and
// a byte above 127. Each must get an index of its own.
TEST_F(SymbolTableTest, NamesCompareAsExactBytes)
{
    const char *names[] = {"a", "A", "a ", "", "\xB3", "aa", "E'", "E''"};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(intern_symbol(names[i]), i) << names[i];
    // A second pass, after all eight are in, shows that later names did not disturb earlier ones.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_STREQ(symbol_name(i), names[i]);
}

TEST_F(SymbolTableTest, NameOutOfRangeIsNull)
{
    EXPECT_EQ(symbol_name(0), nullptr);
    intern_symbol("x");
    intern_symbol("y");
    // -1 is the symbol of nodes that name none and -2 is what intern_symbol() returns without
    // storage, so both can reach a lookup.
    EXPECT_EQ(symbol_name(-1), nullptr);
    EXPECT_EQ(symbol_name(-2), nullptr);
    EXPECT_EQ(symbol_name(2), nullptr);
    EXPECT_STREQ(symbol_name(1), "y");
}

TEST_F(SymbolTableTest, TableKeepsItsOwnCopy)
{
    char name[] = "abc";
    intern_symbol(name);
    // Overwrites the caller's array in place; a table that kept the pointer would now answer
    // "xyz".
    std::strcpy(name, "xyz");
    EXPECT_STREQ(symbol_name(0), "abc");
    EXPECT_EQ(intern_symbol("abc"), 0);
}

TEST_F(SymbolTableTest, ExistsNeverAdds)
{
    EXPECT_EQ(symbol_exists("$"), 0);
    intern_symbol("a");
    EXPECT_EQ(symbol_exists("$"), 0);
    EXPECT_EQ(symbol_exists("a"), 1);
    EXPECT_EQ(symbol_count(), 1);
    intern_symbol("$");
    EXPECT_EQ(symbol_exists("$"), 1);
}

TEST_F(SymbolTableTest, ResetNumbersAfresh)
{
    intern_symbol("a");
    intern_symbol("b");
    reset_grammar();
    EXPECT_EQ(symbol_count(), 0);
    EXPECT_EQ(intern_symbol("b"), 0);
}

// The entry is the first allocation, its name copy the second.
TEST_F(SymbolTableTest, NoStorageLeavesTheTableAsItWas)
{
    intern_symbol("a");
    for (long k : {1, 2}) {
        SCOPED_TRACE(k);
        // With k = 2 the entry has already been allocated when its name copy fails, and it must
        // not remain in the table.
        model_alloc_fail_at(k);
        EXPECT_EQ(intern_symbol("new"), -2);
        EXPECT_EQ(symbol_count(), 1);
        EXPECT_EQ(symbol_exists("new"), 0);
        EXPECT_EQ(storage_failed, 1);
    }
    // The failure was used up in the loop, so this call succeeds, and it gets index 1: the failed
    // attempts left no gap in the numbering.
    EXPECT_EQ(intern_symbol("new"), 1);
    reset_grammar();
    EXPECT_EQ(storage_failed, 0);
}

}  // namespace
