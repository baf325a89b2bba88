// rule_index.cpp: the rules from one first rule by their left-hand symbol and by their position,
// in arrays beside RuleList, and the list walks that answer the same questions while no index
// stands for the start asked about.
// Process-wide state of its own, reset by drop_rule_index().
#include "engine/model/rule_index.h"

#include <cstdint>
#include <new>

#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_table.h"

GrammarNode *indexed_first = nullptr;
ModelVector<int32_t> first_rule_position;
ModelVector<int32_t> rule_positions;
ModelVector<GrammarNode *> indexed_rules;
ModelVector<int32_t> indexed_lhs;

// ==== the walks ====

int32_t walk_to_symbol(GrammarNode *start, int32_t symbol, GrammarNode **rule)
{
    int32_t pos = 0;
    GrammarNode *r = start;
    for (; r && !(r->seq_next && lhs_symbol(r) == symbol); r = r->rule_next)
        ++pos;
    if (rule)
        *rule = r;
    return r ? pos : -1;
}

int32_t walk_to_rule(GrammarNode *start, const GrammarNode *rule)
{
    int32_t pos = 0;
    for (GrammarNode *r = start; r; r = r->rule_next, ++pos)
        if (r == rule)
            return pos;
    return -1;
}

// ==== building and dropping ====

// Positions of the rules in an open-addressed table of at least twice their number of slots. A
// slot holds only the position (the rule is indexed_rules' at it): a quarter of the bytes of a
// slot with the rule's address as well, for one more read per lookup.
static void index_positions()
{
    std::size_t slots = 16;
    while (slots < 2 * indexed_rules.size())
        slots *= 2;
    rule_positions.assign(slots, -1);
    for (std::size_t pos = 0; pos < indexed_rules.size(); ++pos) {
        std::size_t i = position_slot(indexed_rules[pos]);
        while (rule_positions[i] >= 0)
            i = (i + 1) & (slots - 1);
        rule_positions[i] = static_cast<int32_t>(pos);
    }
}

// A rule without a left-hand side is counted but names no symbol, as in the walks above.
void index_rules(GrammarNode *first)
{
    drop_rule_index();
    try {
        first_rule_position.assign(static_cast<std::size_t>(symbol_count()), -1);
        // Each rule's left-hand side is a symbol of its own (a second rule of one symbol is the
        // exception the analysis refuses), so the symbols are room enough for the rules as a
        // rule: the arrays are made once rather than doubled while they fill.
        indexed_rules.reserve(first_rule_position.size());
        indexed_lhs.reserve(first_rule_position.size());
        for (GrammarNode *r = first; r; r = r->rule_next) {
            int32_t symbol = lhs_symbol(r);
            if (r->seq_next && static_cast<std::size_t>(symbol) >= first_rule_position.size())
                return drop_rule_index();
            if (r->seq_next && first_rule_position[symbol] < 0)
                first_rule_position[symbol] = static_cast<int32_t>(indexed_rules.size());
            indexed_rules.push_back(r);
            indexed_lhs.push_back(symbol);
        }
        index_positions();
    } catch (const std::bad_alloc &) {
        return drop_rule_index();
    }
    indexed_first = first;
}

void drop_rule_index()
{
    indexed_first = nullptr;
    ModelVector<int32_t>().swap(first_rule_position);
    ModelVector<int32_t>().swap(rule_positions);
    ModelVector<GrammarNode *>().swap(indexed_rules);
    ModelVector<int32_t>().swap(indexed_lhs);
}

// ==== the indexed rules ====

int32_t indexed_rule_count()
{
    return indexed_first ? static_cast<int32_t>(indexed_rules.size()) : -1;
}

int32_t indexed_lhs_symbol(int32_t position)
{
    return indexed_lhs[static_cast<std::size_t>(position)];
}

GrammarNode *const *indexed_rule_array()
{
    return indexed_first ? indexed_rules.data() : nullptr;
}

GrammarNode *indexed_rule(int32_t position)
{
    bool in = indexed_first && position >= 0 &&
              static_cast<std::size_t>(position) < indexed_rules.size();
    return in ? indexed_rules[static_cast<std::size_t>(position)] : nullptr;
}
