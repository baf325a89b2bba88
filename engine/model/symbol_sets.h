// symbol_sets.h: the FIRST and FOLLOW rows, one ordered list of SetEntry records per rule.
// Process-wide state made by compute_sets(), read by the report lines, released by free_sets().
#pragma once
#include <cstdint>

#include "engine/model/storage.h"

struct GrammarNode;

// One entry of a row: a terminal, a reference to another rule's row, or (FOLLOW only) empty.
struct SetEntry {
    GrammarNode *rule;  // reference entry: the rule whose row stands here; else null
    int32_t symbol;     // terminal entry: the symbol index; else -1
    SetEntry *next;     // following entry, null at the end
    SetEntry *prev;     // preceding entry, null at the first
};

// Process-wide state of the rows.
extern SetEntry **FirstSets;   // rule_count rows, null while none is made
extern SetEntry **FollowSets;  // follow_count rows, null while none is made
extern int32_t rule_count;     // rows of FirstSets
extern int32_t follow_count;   // rows of FollowSets

// Both arrays with `rows` empty rows, the FIRST rows noted for appending (row_ends.h: they are
// filled first); 0, -1 when no storage.
int make_sets(int32_t rows);
int set_add_symbol(int32_t symbol, SetEntry **row);
int set_add_rule(GrammarNode *rule, SetEntry **row);
int set_has_rule(SetEntry *row, GrammarNode *rule);
int set_has_symbol(SetEntry *row, int32_t symbol);
int set_is_resolved(SetEntry *row);
SetEntry *set_first_reference(SetEntry *row);
// An unlinked entry; null when no storage. Inline, as the closure makes one per copied entry.
inline SetEntry *new_entry(GrammarNode *rule, int32_t symbol)
{
    auto *e = static_cast<SetEntry *>(model_alloc(sizeof(SetEntry), ModelPool::set_entries));
    if (e)
        *e = SetEntry{rule, symbol, nullptr, nullptr};
    return e;
}
void free_entry(SetEntry *entry);
// Puts the chain head..tail of `count` entries (none: head null) where `entry` stands in *row,
// and releases `entry`.
void set_replace_entry(SetEntry **row, SetEntry *entry, SetEntry *head, SetEntry *tail,
                       long count);
// Links the chain head..tail of `count` entries into *row right after its entry `at`.
void set_insert_after(SetEntry **row, SetEntry *at, SetEntry *head, SetEntry *tail, long count);
void free_sets();
// The notes of the rows' last entries (row_ends.h), which spare appending a walk over the row,
// for FirstSets or FollowSets: made when their rows are to be filled, given back once nothing
// more is appended to them (the closure links entries in place and appends none), so that the
// two arrays' notes never stand at once and none while the rows are only read. Without notes
// (no storage, or given back), appending walks the row from its first entry.
void rows_filling(SetEntry **rows);
void rows_complete(SetEntry **rows);
