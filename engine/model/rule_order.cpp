// rule_order.cpp: the order of RuleList as noted by its builders (rule_order.h).
// Process-wide state of its own, reset by drop_rule_order().
#include "engine/model/rule_order.h"

#include <new>

ModelVector<GrammarNode *> noted_rules;
bool rule_order_lost = false;

void note_rule(GrammarNode *rule)
{
    if (rule_order_lost)
        return;
    try {
        noted_rules.push_back(rule);
    } catch (const std::bad_alloc &) {
        ModelVector<GrammarNode *>().swap(noted_rules);
        rule_order_lost = true;
    }
}

void restart_rule_order()
{
    noted_rules.clear();
    rule_order_lost = false;
}

void drop_rule_order()
{
    ModelVector<GrammarNode *>().swap(noted_rules);
    rule_order_lost = false;
}

bool take_rule_order(ModelVector<GrammarNode *> &rules)
{
    if (rule_order_lost || noted_rules.empty())
        return false;
    noted_rules.shrink_to_fit();  // no room beyond the rules while the index stands (a copy
                                  // where there is storage for one; else the room stays)
    rules.swap(noted_rules);
    ModelVector<GrammarNode *>().swap(noted_rules);
    return true;
}
