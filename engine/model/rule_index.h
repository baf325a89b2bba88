// rule_index.h: the rules counted from one first rule, indexed by the symbol that heads them and
// by their position. It answers "which rule does this symbol head first, at what position" and
// "at what position stands this rule", which walking RuleList from that rule would answer.
#pragma once
#include <cstdint>

#include "engine/model/storage.h"

struct GrammarNode;

// Indexes the rules from `first` on; the rules must not change while the index stands. Without
// storage (or for a left-hand side without a symbol index) nothing is indexed and the questions
// below walk the list: that is the one fallback. compute_sets() builds it and drops it.
void index_rules(GrammarNode *first);
void drop_rule_index();  // the index's reset; called by reset_grammar() as well

// The index's own state, reset by drop_rule_index().
extern GrammarNode *indexed_first;                // start of the rule index; null: none
extern ModelVector<int32_t> first_rule_position;  // by symbol: position of its first rule, or -1
extern ModelVector<int32_t> rule_positions;       // positions, open-addressed by their rule's
                                                  // address (-1: free): the rule is indexed_rules'
extern ModelVector<GrammarNode *> indexed_rules;  // rule at each position
extern ModelVector<int32_t> indexed_lhs;          // left-hand symbol at each position (-1: none)

// The same questions answered by walking RuleList from `start`.
int32_t walk_to_symbol(GrammarNode *start, int32_t symbol, GrammarNode **rule);
int32_t walk_to_rule(GrammarNode *start, const GrammarNode *rule);

// Position of the first rule from `start` on whose left-hand side is `symbol`, counting rules
// without one; -1 when none. `rule`, when given, receives that rule (null when none).
inline int32_t position_of_symbol(GrammarNode *start, int32_t symbol, GrammarNode **rule = nullptr)
{
    if (!start || start != indexed_first)
        return walk_to_symbol(start, symbol, rule);
    int32_t pos = static_cast<std::size_t>(symbol) < first_rule_position.size()
                      ? first_rule_position[static_cast<std::size_t>(symbol)]
                      : -1;
    if (rule)
        *rule = pos < 0 ? nullptr : indexed_rules[static_cast<std::size_t>(pos)];
    return pos;
}

inline std::size_t position_slot(const GrammarNode *rule)
{
    auto bits = reinterpret_cast<std::uintptr_t>(rule) >> 4;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & (rule_positions.size() - 1);
}

// Position of `rule` counted from `start` along rule_next; -1 when it is not in that chain.
inline int32_t position_of_rule(GrammarNode *start, const GrammarNode *rule)
{
    if (!rule || !start || start != indexed_first)
        return rule ? walk_to_rule(start, rule) : -1;
    for (std::size_t i = position_slot(rule);; i = (i + 1) & (rule_positions.size() - 1)) {
        int32_t pos = rule_positions[i];
        if (pos < 0)
            return -1;
        if (indexed_rules[static_cast<std::size_t>(pos)] == rule)
            return pos;
    }
}

// The indexed rules themselves, for walks that take them in order.
int32_t indexed_rule_count();                  // rules in the index; -1 while there is none
int32_t indexed_lhs_symbol(int32_t position);  // left-hand symbol of an indexed rule (-1: none)
GrammarNode *indexed_rule(int32_t position);   // the indexed rule at a position, or null
GrammarNode *const *indexed_rule_array();      // the indexed rules by position; null: no index
