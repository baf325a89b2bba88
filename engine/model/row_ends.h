// row_ends.h: the last entry of each row of FirstSets and FollowSets, noted as entries are
// appended. It answers "which is the row's last entry", which walking the row from its first
// entry would answer, so that appending does not walk the row. Internal to engine/model; inline,
// since every append asks.
#pragma once
#include <cstdint>

#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"

// Where a row ended when an entry was last appended to it. A note counts only while no entry
// has been released since it was made; the walk goes on from it if more was linked. The row's
// entries change only through symbol_sets.h: appending (which notes), linking in after an entry
// (which leaves the noted entry in the row) and replacing one (which releases it), so a row that
// begins elsewhere than when its note was made has released an entry meanwhile. Sixteen bytes a
// row (10^6 rows: 16 MB, where the first entry as well made 24).
struct RowEnd {
    SetEntry *last;    // the row's last entry then
    uint64_t release;  // the number of entries released then
};

// The notes' own state, reset by drop_row_ends() (which free_sets() calls).
extern ModelVector<RowEnd> first_ends;   // one per row of FirstSets; empty when not made
extern ModelVector<RowEnd> follow_ends;  // one per row of FollowSets; empty when not made
extern uint64_t entry_releases;          // entries released so far

// A note per row of one array just made or about to be filled; none without storage.
void note_row_ends(ModelVector<RowEnd> &ends, int32_t rows);
void drop_row_ends();
void drop_row_ends_of(ModelVector<RowEnd> &ends);  // the notes of one array only

inline void forget_row_ends()  // an entry was released: no note can be trusted any more
{
    ++entry_releases;
}

// The note of a row of FirstSets or FollowSets, found by the row's address; null for any other.
inline RowEnd *row_end(SetEntry **row)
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

// The last entry of the row at `row` as noted, or the row's first entry when there is no valid
// note (for a row outside the two arrays, too); `row` holds a row that is not empty.
inline SetEntry *noted_last(SetEntry **row)
{
    const RowEnd *end = row_end(row);
    bool noted = end && end->release == entry_releases && end->last;
    return noted ? end->last : *row;
}

inline void note_last(SetEntry **row, SetEntry *last)  // `last` is now the row's last entry
{
    if (RowEnd *end = row_end(row))
        *end = RowEnd{last, entry_releases};
}
