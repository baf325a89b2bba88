// symbol_sets_tests.cpp: appending to a row, the tests on a row, and releasing the arrays.
#include <algorithm>
#include <vector>

#include "tests/model/model_fixture.h"

namespace {

// The tests pass `row`, a bare list head, so most of them need no set arrays. SetUp() makes the
// rules after the base has emptied the model, and TearDown() releases the row before the base
// empties it again.
class SymbolSetsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        r = production("R", {{"x"}});
        other = production("S", {{"y"}});
    }
    void TearDown() override
    {
        // `next` is read before free_entry(), because the entry's link cannot be relied on once
        // the entry is released.
        while (row) {
            SetEntry *next = row->next;
            free_entry(row);
            row = next;
        }
        ModelTest::TearDown();
    }
    SetEntry *row = nullptr;  // the row under test, held as the arrays hold theirs
    GrammarNode *r, *other;    // two rules to refer to
};

TEST_F(SymbolSetsTest, AppendToAnEmptyRow)
{
    EXPECT_EQ(set_add_symbol(3, &row), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rule, nullptr);
    EXPECT_EQ(row->symbol, 3);
    EXPECT_EQ(row->next, nullptr);
    EXPECT_EQ(row->prev, nullptr);
}

// Builds the row 1, r, 1. The second 1 gets an entry of its own: appending does not filter
// duplicates.
TEST_F(SymbolSetsTest, AppendKeepsTheOrderAndTheFirstEntry)
{
    set_add_symbol(1, &row);
    SetEntry *first = row;
    EXPECT_EQ(set_add_rule(r, &row), 0);
    set_add_symbol(1, &row);
    EXPECT_EQ(row, first);
    SetEntry *ref = first->next, *again = ref->next;
    EXPECT_EQ(ref->rule, r);
    EXPECT_EQ(ref->symbol, -1);
    EXPECT_EQ(ref->prev, first);
    EXPECT_EQ(again->symbol, 1);
    EXPECT_EQ(again->prev, ref);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(set_has_symbol(row, 1), 1);
}

// A null row is an empty one: it holds no reference, so it counts as resolved.
TEST_F(SymbolSetsTest, EmptyRow)
{
    EXPECT_EQ(set_is_resolved(nullptr), 1);
    EXPECT_EQ(set_first_reference(nullptr), nullptr);
    EXPECT_EQ(set_has_rule(nullptr, r), 0);
    EXPECT_EQ(set_has_symbol(nullptr, 0), 0);
}

TEST_F(SymbolSetsTest, MinusOneMatchesNoEntry)
{
    set_add_rule(r, &row);
    // The entry holds both values that mark an unused field, a null rule and symbol -1, so a
    // lookup by plain comparison would wrongly find it.
    row->next = new_entry(nullptr, -1);  // an empty entry, as the closure leaves one
    row->next->prev = row;
    EXPECT_EQ(set_has_symbol(row, -1), 0);
    EXPECT_EQ(set_has_rule(row, nullptr), 0);
}

// The row is 0, 1, r. A query looks from the entry it is given onwards: from the second entry
// symbol 0 is out of sight, and past r the rest is null, hence resolved.
TEST_F(SymbolSetsTest, ReferenceBehindATerminal)
{
    set_add_symbol(0, &row);
    set_add_symbol(1, &row);
    set_add_rule(r, &row);
    EXPECT_EQ(set_is_resolved(row), 0);
    EXPECT_EQ(set_first_reference(row), row->next->next);
    EXPECT_EQ(set_has_rule(row, r), 1);
    EXPECT_EQ(set_has_rule(row, other), 0);
    EXPECT_EQ(set_has_symbol(row->next, 1), 1);
    EXPECT_EQ(set_has_symbol(row->next, 0), 0);
    EXPECT_EQ(set_is_resolved(row->next->next->next), 1);
}

TEST_F(SymbolSetsTest, NoStorageLeavesTheRowAsItWas)
{
    set_add_symbol(0, &row);
    // The count starts at this call, so 1 means the next allocation. It is armed again before each
    // append because one failure uses it up.
    model_alloc_fail_at(1);
    EXPECT_EQ(set_add_symbol(1, &row), -1);
    model_alloc_fail_at(1);
    EXPECT_EQ(set_add_rule(r, &row), -1);
    EXPECT_EQ(row->next, nullptr);
    model_alloc_fail_at(1);
    SetEntry *empty = nullptr;
    EXPECT_EQ(set_add_symbol(1, &empty), -1);
    EXPECT_EQ(empty, nullptr);
}

TEST_F(SymbolSetsTest, FreeSetsWithoutArraysOnlyClearsTheCounts)
{
    // Counts without arrays: releasing must not walk four rows of a null array.
    rule_count = 4;
    follow_count = 2;
    free_sets();
    EXPECT_EQ(FirstSets, nullptr);
    EXPECT_EQ(FollowSets, nullptr);
    EXPECT_EQ(rule_count, 0);
    EXPECT_EQ(follow_count, 0);
}

TEST_F(SymbolSetsTest, FreeSetsReleasesRowsAndArrays)
{
    ASSERT_EQ(make_sets(2), 0);
    EXPECT_EQ(rule_count, 2);
    EXPECT_EQ(follow_count, 2);
    EXPECT_EQ(FirstSets[1], nullptr);
    // One row of FollowSets stays empty, so the release meets null rows as well as filled ones.
    set_add_symbol(0, &FirstSets[0]);
    set_add_rule(r, &FirstSets[1]);
    set_add_symbol(1, &FollowSets[1]);
    free_sets();
    EXPECT_EQ(FirstSets, nullptr);
    EXPECT_EQ(FollowSets, nullptr);
    EXPECT_EQ(rule_count, 0);
    EXPECT_EQ(follow_count, 0);
}

// The rows' entries go back at once while the rows hold every entry in use (appended, put in
// place of a reference or linked in after an entry); an entry held elsewhere (here the
// fixture's row) must outlive free_sets() whichever way the rows go, and the entries made
// after it must not take its place.
TEST_F(SymbolSetsTest, FreeSetsLeavesAnEntryHeldElsewhere)
{
    for (bool held_elsewhere : {false, true}) {
        SCOPED_TRACE(held_elsewhere);
        if (held_elsewhere) {
            ASSERT_EQ(set_add_symbol(7, &row), 0);
        }
        ASSERT_EQ(make_sets(3), 0);
        for (int32_t i = 0; i < 3; ++i) {
            set_add_symbol(i, &FirstSets[i]);
            set_add_symbol(i + 1, &FollowSets[i]);
        }
        SetEntry *copy = new_entry(nullptr, 4);  // put in place of a reference, as the closure does
        set_add_rule(r, &FirstSets[0]);
        set_replace_entry(&FirstSets[0], FirstSets[0]->next, copy, copy, 1);
        EXPECT_EQ(FirstSets[0]->next->symbol, 4);
        SetEntry *five = new_entry(nullptr, 5), *six = new_entry(nullptr, 6);  // a copied row
        five->next = six;
        six->prev = five;
        set_insert_after(&FirstSets[1], FirstSets[1], five, six, 2);
        EXPECT_EQ(set_has_symbol(FirstSets[1], 6), 1);
        EXPECT_EQ(six->next, nullptr);
        free_sets();
        EXPECT_EQ(FirstSets, nullptr);
        std::vector<SetEntry *> later;
        for (int i = 0; i < 16; ++i)
            later.push_back(new_entry(nullptr, 9));
        if (held_elsewhere) {
            EXPECT_EQ(row->symbol, 7);
            EXPECT_EQ(std::count(later.begin(), later.end(), row), 0);
        }
        for (SetEntry *e : later)
            free_entry(e);
    }
}

}  // namespace
