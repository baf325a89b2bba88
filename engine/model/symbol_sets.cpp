// symbol_sets.cpp: the FIRST and FOLLOW rows and the operations on one row; appending starts
// from the row's last entry as row_ends.h notes it.
// Process-wide state made by compute_sets(); released by free_sets() and reset_grammar().
#include "engine/model/symbol_sets.h"

#include <cstdint>

#include "engine/model/row_ends.h"
#include "engine/model/storage.h"

// Keeps each row as a doubly linked list whose head sits in one of two arrays. make_sets() puts up
// empty rows, the two add functions build an entry and hang it at the tail, and the queries walk
// from the head. Appending does not look for duplicates. free_sets() has to run before another
// make_sets(), which overwrites the array pointers without releasing them.
SetEntry **FirstSets = nullptr;
SetEntry **FollowSets = nullptr;
int32_t rule_count = 0;
int32_t follow_count = 0;

// The entries that the rows of FirstSets and FollowSets hold. While they are every block of the
// set entries' pool in use, free_sets() gives the pool back at once instead of walking each
// row to release its entries one by one (a cache miss an entry on a large grammar).
static long entries_in_rows = 0;

// Whether `row` is one of the rows of the two arrays (the count above concerns only those).
static bool in_arrays(SetEntry *const *row)
{
    auto at = reinterpret_cast<std::uintptr_t>(row);
    auto in = [at](SetEntry *const *rows, int32_t count) {
        auto base = reinterpret_cast<std::uintptr_t>(rows);
        return rows && at >= base && at < base + sizeof(SetEntry *) * static_cast<std::size_t>(count);
    };
    return in(FirstSets, rule_count) || in(FollowSets, follow_count);
}

static SetEntry **new_rows(int32_t rows)
{
    // Zero rows still ask for one slot, so null can only mean that storage ran out.
    auto **array = static_cast<SetEntry **>(model_alloc(sizeof(SetEntry *) * (rows > 0 ? rows : 1)));
    if (array)
        for (int32_t i = 0; i < rows; ++i)
            array[i] = nullptr;
    return array;
}

int make_sets(int32_t rows)
{
    FirstSets = new_rows(rows);
    FollowSets = new_rows(rows);
    if (!FirstSets || !FollowSets) {
        model_free(FirstSets);
        model_free(FollowSets);
        FirstSets = FollowSets = nullptr;
        rule_count = follow_count = 0;
        return -1;
    }
    rule_count = follow_count = rows;
    rows_filling(FirstSets);
    return 0;
}

void free_entry(SetEntry *entry)
{
    forget_row_ends();
    model_free(entry);
}

[[gnu::always_inline]] static inline int append_entry(SetEntry *entry, SetEntry **row)
{
    if (!entry)
        return -1;
    if (!*row) {
        *row = entry;
    } else {
        SetEntry *last = noted_last(row);
        while (last->next)
            last = last->next;
        last->next = entry;
        entry->prev = last;
    }
    note_last(row, entry);
    if (in_arrays(row))
        ++entries_in_rows;
    return 0;
}

int set_add_symbol(int32_t symbol, SetEntry **row)
{
    return append_entry(new_entry(nullptr, symbol), row);
}

int set_add_rule(GrammarNode *rule, SetEntry **row)
{
    return append_entry(new_entry(rule, -1), row);
}

int set_has_rule(SetEntry *row, GrammarNode *rule)
{
    for (SetEntry *e = row; e; e = e->next)
        if (e->rule && e->rule == rule)
            return 1;
    return 0;
}

int set_has_symbol(SetEntry *row, int32_t symbol)
{
    // Reference entries carry symbol -1, so searching for it would match them as terminals.
    if (symbol == -1)
        return 0;
    for (SetEntry *e = row; e; e = e->next)
        if (e->symbol == symbol)
            return 1;
    return 0;
}

int set_is_resolved(SetEntry *row)
{
    return set_first_reference(row) ? 0 : 1;
}

SetEntry *set_first_reference(SetEntry *row)
{
    for (SetEntry *e = row; e; e = e->next)
        if (e->rule)
            return e;
    return nullptr;
}

void set_replace_entry(SetEntry **row, SetEntry *entry, SetEntry *head, SetEntry *tail,
                       long count)
{
    SetEntry *before = entry->prev;
    SetEntry *after = entry->next;
    if (head) {
        head->prev = before;
        tail->next = after;
    }
    if (before)
        before->next = head ? head : after;
    else
        *row = head ? head : after;
    if (after)
        after->prev = head ? tail : before;
    free_entry(entry);
    if (in_arrays(row))
        entries_in_rows += count - 1;
}

void set_insert_after(SetEntry **row, SetEntry *at, SetEntry *head, SetEntry *tail, long count)
{
    SetEntry *after = at->next;
    head->prev = at;
    tail->next = after;
    at->next = head;
    if (after)
        after->prev = tail;
    if (in_arrays(row))
        entries_in_rows += count;
}

static void free_row(SetEntry *e)
{
    while (e) {
        // Read before the release, since a freed block's first bytes become its free-list link.
        SetEntry *next = e->next;
        model_free(e);
        e = next;
    }
}

void free_sets()
{
    // Every entry in use held by the rows: the pool goes back whole, with no walk over the rows.
    // Otherwise (no slabs, or an entry held elsewhere) each row's entries are released.
    bool whole_pool = entries_in_rows > 0 &&
                      model_release_pool(ModelPool::set_entries, entries_in_rows);
    entries_in_rows = 0;
    if (FirstSets) {
        for (int32_t i = 0; i < rule_count && !whole_pool; ++i)
            free_row(FirstSets[i]);
        model_free(FirstSets);
    }
    if (FollowSets) {
        for (int32_t i = 0; i < follow_count && !whole_pool; ++i)
            free_row(FollowSets[i]);
        model_free(FollowSets);
    }
    FirstSets = nullptr;
    FollowSets = nullptr;
    rule_count = 0;
    follow_count = 0;
    drop_row_ends();
}

void rows_filling(SetEntry **rows)
{
    if (rows && rows == FirstSets)
        note_row_ends(first_ends, rule_count);
    else if (rows && rows == FollowSets)
        note_row_ends(follow_ends, follow_count);
}

void rows_complete(SetEntry **rows)
{
    if (rows && rows == FirstSets)
        drop_row_ends_of(first_ends);
    else if (rows && rows == FollowSets)
        drop_row_ends_of(follow_ends);
}
