// start_groups.h: the alternatives of one rule grouped by their first symbol, in the chain's
// order. It answers "which alternatives after this one begin with its first symbol", which the
// correction's walk over the rest of the rule's chain answers too; with it, factoring a rule
// is linear in its alternatives. Internal to engine/analysis.
#pragma once
#include <cstdint>

#include "engine/analysis/rule_nodes.h"
#include "engine/model/storage.h"

struct GrammarNode;

// One alternative of the grouped rule and the next one of its group that is still waiting.
struct StartEntry {
    GrammarNode *alt;
    int32_t symbol;  // its first symbol when grouped, never negative
    int32_t next;    // entry index; -1: the group ends
};

// The index's own state, reset by drop_start_groups().
extern const GrammarNode *grouped_rule;        // the rule grouped; null: none, the walk answers
extern ModelVector<StartEntry> start_entries;  // the rule's alternatives, from the last
extern ModelVector<int32_t> group_head;        // by first symbol: its first waiting entry, or -1

// Groups the alternatives of `rule`, forgetting the rule grouped before. Without storage, or
// when an alternative's first symbol is negative (no occurrence, or a name that storage failed
// to intern), nothing is grouped and false is returned: the walk answers, which is the one
// fallback. While grouped, the rule's chain may change only by taking alternatives through
// take_same_start_grouped(); after any other change call ungroup_starts().
bool group_starts(GrammarNode *rule);
void ungroup_starts();     // forgets the grouped rule, keeping the storage for the next one
void drop_start_groups();  // the index's reset: forgets the rule and releases the storage

// Offers `take` each waiting alternative after `alt` that begins with alt's first symbol, in the
// chain's order; `take` returns whether it took it off the chain (one not taken stays waiting).
// `alt` must be the first waiting alternative of its group. False, and nothing offered, when the
// index cannot answer for `alt`: the caller walks the chain instead.
template <class Take>
bool take_same_start_grouped(const GrammarNode *alt, Take take)
{
    if (!grouped_rule)
        return false;
    int32_t symbol = first_symbol(alt);
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= group_head.size())
        return false;
    auto slot = static_cast<std::size_t>(symbol);
    int32_t head = group_head[slot];
    if (head < 0 || start_entries[static_cast<std::size_t>(head)].alt != alt)
        return false;
    int32_t kept = -1, kept_last = -1;
    for (int32_t e = start_entries[static_cast<std::size_t>(head)].next, next; e >= 0; e = next) {
        StartEntry &entry = start_entries[static_cast<std::size_t>(e)];
        next = entry.next;
        if (take(entry.alt))
            continue;
        entry.next = -1;
        if (kept_last < 0)
            kept = e;
        else
            start_entries[static_cast<std::size_t>(kept_last)].next = e;
        kept_last = e;
    }
    group_head[slot] = kept;
    return true;
}
