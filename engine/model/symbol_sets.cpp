// symbol_sets.cpp: the FIRST and FOLLOW rows and the operations on one row, with the last entry
// of each row of the two arrays noted beside them, so that appending does not walk the row.
// Process-wide state made by compute_sets(); released by free_sets() and reset_grammar().
#include "engine/model/symbol_sets.h"

#include <cstdint>
#include <new>

#include "engine/model/storage.h"

SetEntry **FirstSets = nullptr;
SetEntry **FollowSets = nullptr;
int32_t rule_count = 0;
int32_t follow_count = 0;

// Where a row of the arrays ended when an entry was last appended to it. The note counts only
// while no entry has been released since, the row still begins where it began, and nothing has
// been linked after that entry (the walk goes on from it if something has).
struct RowEnd {
    SetEntry *first;   // the row's first entry then
    SetEntry *last;    // its last entry then
    uint64_t release;  // the number of entries released then
};
static ModelVector<RowEnd> first_ends;   // one per row of FirstSets; empty when not made
static ModelVector<RowEnd> follow_ends;  // one per row of FollowSets; empty when not made
static uint64_t releases = 0;            // entries released by free_entry() so far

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

static SetEntry **new_rows(int32_t rows)
{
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
    try {
        first_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
        follow_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
    } catch (const std::bad_alloc &) {  // no storage for the notes: appending walks the rows
        ModelVector<RowEnd>().swap(first_ends);
        ModelVector<RowEnd>().swap(follow_ends);
    }
    return 0;
}

SetEntry *new_entry(GrammarNode *rule, int32_t symbol)
{
    auto *e = static_cast<SetEntry *>(model_alloc(sizeof(SetEntry), ModelPool::set_entries));
    if (e)
        *e = SetEntry{rule, symbol, nullptr, nullptr};
    return e;
}

void free_entry(SetEntry *entry)
{
    ++releases;
    model_free(entry);
}

static int append_entry(SetEntry *entry, SetEntry **row)
{
    if (!entry)
        return -1;
    RowEnd *end = row_end(row);
    if (!*row) {
        *row = entry;
    } else {
        bool noted = end && end->release == releases && end->first == *row && end->last;
        SetEntry *last = noted ? end->last : *row;
        while (last->next)
            last = last->next;
        last->next = entry;
        entry->prev = last;
    }
    if (end)
        *end = RowEnd{*row, entry, releases};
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

static void free_row(SetEntry *e)
{
    while (e) {
        SetEntry *next = e->next;
        model_free(e);
        e = next;
    }
}

void free_sets()
{
    if (FirstSets) {
        for (int32_t i = 0; i < rule_count; ++i)
            free_row(FirstSets[i]);
        model_free(FirstSets);
    }
    if (FollowSets) {
        for (int32_t i = 0; i < follow_count; ++i)
            free_row(FollowSets[i]);
        model_free(FollowSets);
    }
    FirstSets = nullptr;
    FollowSets = nullptr;
    rule_count = 0;
    follow_count = 0;
    ModelVector<RowEnd>().swap(first_ends);
    ModelVector<RowEnd>().swap(follow_ends);
}
