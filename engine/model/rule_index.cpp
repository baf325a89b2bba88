// rule_index.cpp: the rules from one first rule by their left-hand symbol and by their position,
// in arrays beside RuleList, and the list walks that answer the same questions while no index
// stands for the start asked about.
// Process-wide state of its own, reset by drop_rule_index().
#include "engine/model/rule_index.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/model/grammar_store.h"
#include "engine/model/rule_order.h"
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

// Rule r's left-hand symbol noted at position `pos`: in indexed_lhs, and as its symbol's first
// rule when none came before. False, with nothing noted, for a left-hand side whose symbol has
// no place in the index (beyond the table, or a failed intern's).
static bool note_lhs(const GrammarNode *r, std::size_t pos)
{
    int32_t symbol = lhs_symbol(r);
    if (r->seq_next) {
        if (static_cast<std::size_t>(symbol) >= first_rule_position.size())
            return false;
        if (first_rule_position[symbol] < 0)
            first_rule_position[symbol] = static_cast<int32_t>(pos);
    }
    indexed_lhs.push_back(symbol);
    return true;
}

// The rules from the order noted by the builders (rule_order.h), each link checked as the walk
// would follow it: rule 0 is `first`, rule i's rule_next is rule i + 1, the last one's is null.
// Rules ahead are fetched meanwhile (only fetched: a rule is read once the link before it has
// named it), then, every rule known to be in the list, the left-hand occurrences of rules ahead.
// The check is a few instructions a rule, so the fetches go far ahead to be in time. False,
// with the index's arrays emptied, when there is no such order or it does not hold; the walk
// answers then.
static bool index_noted_rules(GrammarNode *first)
{
    if (!take_rule_order(indexed_rules))
        return false;
    constexpr std::size_t AHEAD = 128;
    const std::size_t count = indexed_rules.size();
    GrammarNode *const *rules = indexed_rules.data();
    bool holds = rules[0] == first;
    for (std::size_t pos = 0; holds && pos < count; ++pos) {
        if (pos + AHEAD < count)
            __builtin_prefetch(rules[pos + AHEAD]);
        holds = rules[pos]->rule_next == (pos + 1 < count ? rules[pos + 1] : nullptr);
    }
    if (holds) {
        indexed_lhs.reserve(count);
        for (std::size_t pos = 0; holds && pos < count; ++pos) {
            if (pos + AHEAD < count)
                __builtin_prefetch(rules[pos + AHEAD]->seq_next);
            holds = note_lhs(rules[pos], pos);
        }
    }
    if (!holds) {
        std::fill(first_rule_position.begin(), first_rule_position.end(), -1);
        indexed_rules.clear();
        indexed_lhs.clear();
    }
    return holds;
}

// A rule without a left-hand side is counted but names no symbol, as in the walks above.
void index_rules(GrammarNode *first)
{
    drop_rule_index();
    try {
        first_rule_position.assign(static_cast<std::size_t>(symbol_count()), -1);
        if (!index_noted_rules(first)) {
            // Each rule's left-hand side is a symbol of its own (a second rule of one symbol is
            // the exception the analysis refuses), so the symbols are room enough for the rules
            // as a rule: the arrays are made once rather than doubled while they fill.
            indexed_rules.reserve(first_rule_position.size());
            indexed_lhs.reserve(first_rule_position.size());
            for (GrammarNode *r = first; r; r = r->rule_next) {
                if (!note_lhs(r, indexed_rules.size()))
                    return drop_rule_index();
                indexed_rules.push_back(r);
            }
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
