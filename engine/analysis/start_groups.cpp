// start_groups.cpp: the grouping of one rule's alternatives by first symbol (start_groups.h).
// Each group is a chain of entries in the rule's order, so an alternative's group holds exactly
// the alternatives after it that the walk over the rule would find with the same first symbol.
#include "engine/analysis/start_groups.h"

#include <algorithm>
#include <new>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_table.h"

const GrammarNode *grouped_rule = nullptr;
ModelVector<StartEntry> start_entries;
ModelVector<int32_t> group_head;

// Clears the heads that the grouped rule's entries set, so the array is ready for the next rule
// in time linear in that rule, not in the symbol table.
void ungroup_starts()
{
    for (const StartEntry &entry : start_entries)
        group_head[static_cast<std::size_t>(entry.symbol)] = -1;
    start_entries.clear();
    grouped_rule = nullptr;
}

// The chain is walked from its end, each alternative put at the front of its group, so that a
// group comes out in the chain's order without a second array of group ends. An entry is
// pushed only once its head slot exists, so ungroup_starts() clears only slots in the array.
bool group_starts(GrammarNode *rule)
{
    ungroup_starts();
    GrammarNode *end = rule;
    while (end->alt_next)
        end = end->alt_next;
    try {
        for (GrammarNode *a = end; a != rule; a = a->alt_prev) {
            int32_t symbol = first_symbol(a);
            if (symbol < 0) {  // the walk, which compares the values as they are, answers
                ungroup_starts();
                return false;
            }
            auto slot = static_cast<std::size_t>(symbol);
            if (slot >= group_head.size())
                group_head.resize(std::max(slot + 1, static_cast<std::size_t>(symbol_count())), -1);
            start_entries.push_back({a, symbol, group_head[slot]});
            group_head[slot] = static_cast<int32_t>(start_entries.size() - 1);
        }
    } catch (const std::bad_alloc &) {
        ungroup_starts();
        return false;
    }
    grouped_rule = rule;
    return true;
}

void drop_start_groups()
{
    ungroup_starts();
    ModelVector<StartEntry>().swap(start_entries);
    ModelVector<int32_t>().swap(group_head);
}
