// row_ends.cpp: a note of the last entry of each row of FirstSets and FollowSets, found by the
// row's place in its array. A note counts only while no entry has been released since it was
// made and the row still begins where it began; the walk goes on from it if more was linked.
// Process-wide state of its own, reset by drop_row_ends().
#include "engine/model/row_ends.h"

#include <cstdint>
#include <new>

#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"

// Where a row ended when an entry was last appended to it.
struct RowEnd {
    SetEntry *first;   // the row's first entry then
    SetEntry *last;    // its last entry then
    uint64_t release;  // the number of entries released then
};
static ModelVector<RowEnd> first_ends;   // one per row of FirstSets; empty when not made
static ModelVector<RowEnd> follow_ends;  // one per row of FollowSets; empty when not made
static uint64_t releases = 0;            // entries released so far

void note_row_ends(int32_t rows)
{
    try {
        first_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
        follow_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
    } catch (const std::bad_alloc &) {  // no storage for the notes: appending walks the rows
        drop_row_ends();
    }
}

void drop_row_ends()
{
    ModelVector<RowEnd>().swap(first_ends);
    ModelVector<RowEnd>().swap(follow_ends);
}

void forget_row_ends()
{
    ++releases;
}

// The note of a row of FirstSets or FollowSets, found by the row's address; null for any other.
static RowEnd *row_end(SetEntry **row)
{
    auto at = reinterpret_cast<std::uintptr_t>(row);
    auto in = [at](SetEntry **rows, int32_t count, ModelVector<RowEnd> &ends) -> RowEnd * {
        auto base = reinterpret_cast<std::uintptr_t>(rows);
        if (!rows || ends.size() != static_cast<std::size_t>(count) || at < base ||
            at >= base + sizeof(SetEntry *) * ends.size() || (at - base) % sizeof(SetEntry *))
            return nullptr;
        return &ends[(at - base) / sizeof(SetEntry *)];
    };
    RowEnd *end = in(FirstSets, rule_count, first_ends);
    return end ? end : in(FollowSets, follow_count, follow_ends);
}

SetEntry *noted_last(SetEntry **row)
{
    const RowEnd *end = row_end(row);
    bool noted = end && end->release == releases && end->first == *row && end->last;
    return noted ? end->last : *row;
}

void note_last(SetEntry **row, SetEntry *last)
{
    if (RowEnd *end = row_end(row))
        *end = RowEnd{*row, last, releases};
}
