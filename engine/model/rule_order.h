// rule_order.h: RuleList's rules in order as the builders that link them in note them (the
// reader's begin_rule() appends each rule it makes; the correction notes the rules of its
// result), kept for the rule index. It answers "which rules stand in RuleList, in order", which
// the walk along rule_next answers; the rule index takes it only after checking every link
// against it (rule i's rule_next is rule i + 1, the last one's is null), so a note that no longer
// holds (a rule linked in by other means) only sends the index back to the walk. Known in
// advance, the rules can be fetched some way ahead of the check, where the walk waits on each
// link in turn.
#pragma once
#include "engine/model/storage.h"

struct GrammarNode;

// The noted order's own state, reset by drop_rule_order() (which reset_grammar() calls).
extern ModelVector<GrammarNode *> noted_rules;  // the rules noted, in order
extern bool rule_order_lost;                    // a note failed for want of storage

void note_rule(GrammarNode *rule);  // appends `rule`; without storage the order is lost
void restart_rule_order();          // empties the order, to be noted anew from the first rule
void drop_rule_order();             // the reset: empties it and releases its storage
// Hands the order noted over to `rules` (swapped, so the noted order is left empty) when one is
// noted and none was lost; false, with `rules` unchanged, otherwise. Unchecked: the caller
// checks it against the list.
bool take_rule_order(ModelVector<GrammarNode *> &rules);
