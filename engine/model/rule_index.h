// rule_index.h: the rules counted from one first rule, indexed by the symbol that heads them and
// by their position. It answers "which rule does this symbol head first, at what position" and
// "at what position stands this rule", which walking RuleList from that rule would answer.
#pragma once
#include <cstdint>

struct GrammarNode;

// Indexes the rules from `first` on; the rules must not change while the index stands. Without
// storage (or for a left-hand side without a symbol index) nothing is indexed and the questions
// below walk the list: that is the one fallback. compute_sets() builds it and drops it.
void index_rules(GrammarNode *first);
void drop_rule_index();  // the index's reset; called by reset_grammar() as well

// Position of the first rule from `start` on whose left-hand side is `symbol`, counting rules
// without one; -1 when none. `rule`, when given, receives that rule (null when none).
int32_t position_of_symbol(GrammarNode *start, int32_t symbol, GrammarNode **rule = nullptr);
// Position of `rule` counted from `start` along rule_next; -1 when it is not in that chain.
int32_t position_of_rule(GrammarNode *start, const GrammarNode *rule);

// The indexed rules themselves, for walks that take them in order.
int32_t indexed_rule_count();                  // rules in the index; -1 while there is none
int32_t indexed_lhs_symbol(int32_t position);  // left-hand symbol of an indexed rule (-1: none)
GrammarNode *indexed_rule(int32_t position);   // the indexed rule at a position, or null
GrammarNode *const *indexed_rule_array();      // the indexed rules by position; null: no index
