// store_checks.cpp: shape checks of the grammar store and the rows for the analysis tests.
#include "tests/analysis/store_checks.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

// Collected once per store check, so that testing a node's membership does not walk the registry
// list again.
static std::set<const GrammarNode *> registered()
{
    std::set<const GrammarNode *> nodes;
    for (const NodeCell *c = NodeRegistry; c; c = c->next)
        nodes.insert(c->node);
    return nodes;
}

// The occurrences after `owner`, each linked back and registered.
static void expect_sequence(const GrammarNode *owner, const std::set<const GrammarNode *> &reg)
{
    // The first occurrence must link back to the owner itself. An empty sequence passes, so
    // callers check separately that there is one.
    const GrammarNode *prev = owner;
    for (const GrammarNode *o = owner->seq_next; o; prev = o, o = o->seq_next) {
        EXPECT_EQ(o->kind, KIND_OCCURRENCE);
        EXPECT_EQ(o->seq_prev, prev);
        EXPECT_TRUE(o->symbol >= 0 && o->symbol < symbol_count()) << o->symbol;
        EXPECT_TRUE(reg.count(o));
    }
}

static void expect_rule(const GrammarNode *rule, const std::set<const GrammarNode *> &reg)
{
    EXPECT_EQ(rule->kind, KIND_RULE);
    EXPECT_TRUE(reg.count(rule));
    // Fatal because the next line dereferences seq_next; it ends the check of this rule only.
    ASSERT_NE(rule->seq_next, nullptr);
    // A rule's own sequence holds exactly one occurrence; its right-hand sides hang off alt_next,
    // and there may be none, as in "A ::=".
    EXPECT_EQ(rule->seq_next->seq_next, nullptr);
    expect_sequence(rule, reg);
    const GrammarNode *prev = rule;
    for (const GrammarNode *a = rule->alt_next; a; prev = a, a = a->alt_next) {
        EXPECT_EQ(a->kind, KIND_ALTERNATIVE);
        EXPECT_EQ(a->alt_prev, prev);
        EXPECT_TRUE(reg.count(a));
        // The empty word is stored as an occurrence of "$", so even that alternative has a
        // sequence.
        EXPECT_NE(a->seq_next, nullptr);
        expect_sequence(a, reg);
    }
}

void expect_consistent_store(const GrammarNode *first)
{
    std::set<const GrammarNode *> reg = registered();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rule_prev, nullptr);
    for (const GrammarNode *r = first; r; r = r->rule_next) {
        // The last rule has no successor whose back link could be tested.
        if (r->rule_next) {
            EXPECT_EQ(r->rule_next->rule_prev, r);
        }
        expect_rule(r, reg);
    }
    EXPECT_EQ(NodeStack, nullptr);
}

static void expect_linked_row(const SetEntry *row)
{
    // The first entry's prev must be null; an empty row passes.
    const SetEntry *prev = nullptr;
    for (const SetEntry *e = row; e; prev = e, e = e->next)
        EXPECT_EQ(e->prev, prev);
}

void expect_linked_rows()
{
    // The null test lets this run when no rows exist, such as after a computation that ran out of
    // storage. FIRST and FOLLOW have separate counts.
    for (int32_t i = 0; FirstSets && i < rule_count; ++i)
        expect_linked_row(FirstSets[i]);
    for (int32_t i = 0; FollowSets && i < follow_count; ++i)
        expect_linked_row(FollowSets[i]);
}
