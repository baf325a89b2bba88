// grammar_store_tests.cpp: the builders' links, the lookups, the node stack and registry,
// reset_grammar and the results when storage runs out.
#include <functional>
#include <vector>

#include "engine/model/nonterminal_index.h"
#include "engine/model/rule_index.h"
#include "engine/model/rule_order.h"
#include "tests/model/model_fixture.h"

namespace {

using GrammarStoreTest = ModelTest;

// A ::= x y | z, as the reader builds it.
TEST_F(GrammarStoreTest, BuildersLinkRuleAlternativesAndOccurrences)
{
    // Ids follow the order of first interning: A is 0, x is 1, y is 2 and z is 3, which the checks
    // below rely on.
    GrammarNode *rule = production("A", {{"x", "y"}, {"z"}});
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(RuleList, rule);
    EXPECT_EQ(pending_seq, nullptr);
    EXPECT_EQ(rule->kind, KIND_RULE);
    EXPECT_EQ(rule->symbol, -1);
    EXPECT_TRUE(!rule->seq_prev && !rule->rule_next && !rule->rule_prev && !rule->alt_prev);

    // The left side is an occurrence chained to the rule node by seq_next, while the alternatives
    // leave the same node by alt_next. Each alternative then carries its own right side on
    // seq_next.
    GrammarNode *a = rule->seq_next;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, KIND_OCCURRENCE);
    EXPECT_EQ(a->symbol, 0);
    EXPECT_EQ(a->seq_prev, rule);
    EXPECT_EQ(a->seq_next, nullptr);

    GrammarNode *first = rule->alt_next;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, KIND_ALTERNATIVE);
    EXPECT_EQ(first->symbol, -1);
    EXPECT_EQ(first->alt_prev, rule);
    GrammarNode *x = first->seq_next, *y = x->seq_next;
    EXPECT_EQ(x->symbol, 1);
    EXPECT_EQ(x->seq_prev, first);
    EXPECT_EQ(y->symbol, 2);
    EXPECT_EQ(y->seq_prev, x);
    EXPECT_EQ(y->seq_next, nullptr);

    GrammarNode *second = first->alt_next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->alt_prev, first);
    EXPECT_EQ(second->alt_next, nullptr);
    EXPECT_EQ(second->seq_next->symbol, 3);
    EXPECT_EQ(second->seq_next->seq_prev, second);
    // The cursor rests on the newest alternative and not on the rule node.
    EXPECT_EQ(current_rule, second);

    // The registry keeps the order of creation: occurrences are made first and wait as pending,
    // and the rule or alternative node that takes them comes after them.
    EXPECT_EQ(registry_nodes(), (std::vector<GrammarNode *>{a, rule, x, y, first,
                                                             second->seq_next, second}));
}

TEST_F(GrammarStoreTest, RulesAreAppendedInOrder)
{
    GrammarNode *a = production("A", {{"x"}});
    GrammarNode *b = production("B", {{"y"}});
    GrammarNode *c = production("C", {{"z"}});
    EXPECT_EQ(RuleList, a);
    EXPECT_EQ(a->rule_next, b);
    EXPECT_EQ(b->rule_prev, a);
    EXPECT_EQ(b->rule_next, c);
    EXPECT_EQ(c->rule_prev, b);
    EXPECT_EQ(c->rule_next, nullptr);
    // Even with the cursor inside the last rule, first_rule() has to give the head of the list.
    EXPECT_EQ(current_rule, c->alt_next);
    EXPECT_EQ(first_rule(), a);
}

TEST_F(GrammarStoreTest, AlternativeWithNothingPendingMakesNothing)
{
    production("A", {{"x"}});
    GrammarNode *before = current_rule;
    int nodes = registry_size();
    // production() left nothing pending, so this is the harmless case with result 0, unlike the -1
    // for an alternative that has no rule to go to.
    EXPECT_EQ(add_alternative(), 0);
    EXPECT_EQ(registry_size(), nodes);
    EXPECT_EQ(current_rule, before);
    EXPECT_EQ(before->alt_next, nullptr);
}

// A "|" or a line end ahead of the first "::=".
TEST_F(GrammarStoreTest, AlternativeBeforeAnyRuleKeepsThePending)
{
    add_occurrence(intern_symbol("x"));
    GrammarNode *x = pending_seq;
    // The refusal must not lose x: it stays pending, no node is made, and the next begin_rule()
    // takes it as the left side.
    EXPECT_EQ(add_alternative(), -1);
    EXPECT_EQ(pending_seq, x);
    EXPECT_EQ(registry_size(), 1);
    EXPECT_EQ(begin_rule(), 0);
    EXPECT_EQ(RuleList->seq_next, x);
    EXPECT_EQ(x->seq_prev, RuleList);
}

// Every pending occurrence becomes the left side, also when there are several or none.
TEST_F(GrammarStoreTest, RuleTakesThePendingChainAsItIs)
{
    add_occurrence(intern_symbol("A"));
    add_occurrence(intern_symbol("B"));
    begin_rule();
    EXPECT_EQ(RuleList->seq_next->symbol, 0);
    EXPECT_EQ(RuleList->seq_next->seq_next->symbol, 1);
    // The first begin_rule() used up the chain A B, so this second rule gets an empty left side
    // and is still linked into the list.
    begin_rule();
    EXPECT_EQ(RuleList->rule_next->seq_next, nullptr);
    EXPECT_EQ(pending_seq, nullptr);
}

// A ::= x | B ; B ::= y ; a rule without a left side ; C ::= A
class LookupTest : public GrammarStoreTest {
protected:
    void SetUp() override
    {
        GrammarStoreTest::SetUp();
        a = production("A", {{"x"}, {"B"}});
        b = production("B", {{"y"}});
        // With nothing pending this makes a rule without a left side. It holds position 2, so C
        // comes at 3.
        begin_rule();
        nameless = current_rule;
        c = production("C", {{"A"}});
        // The cursor is put in the middle of the list, where a lookup that started from it or
        // moved it would show.
        current_rule = b->alt_next;
    }
    int32_t sym(const char *name) { return intern_symbol(name); }
    GrammarNode *a, *b, *nameless, *c;
};

TEST_F(LookupTest, SymbolOnlyOnRightSides)
{
    EXPECT_EQ(is_rule_symbol(sym("x")), 0);
    EXPECT_EQ(find_rule(sym("x")), nullptr);
    EXPECT_EQ(rules_have_symbol(a, sym("x")), 0);
    EXPECT_EQ(rule_index_of_symbol(a, sym("y")), -1);
    // -1 is also what a rule without a left side reports as its symbol, yet looking it up must not
    // find the nameless rule.
    EXPECT_EQ(find_rule(-1), nullptr);
}

TEST_F(LookupTest, LeftSideOfTheLastRule)
{
    EXPECT_EQ(is_rule_symbol(sym("C")), 1);
    EXPECT_EQ(find_rule(sym("C")), c);
    EXPECT_EQ(rules_have_symbol(a, sym("C")), 1);
    // The nameless rule is counted: from A the order is A 0, B 1, nameless 2, C 3, and from B the
    // same rule C is at 2.
    EXPECT_EQ(rule_index_of_symbol(a, sym("C")), 3);
    EXPECT_EQ(rule_index_of_symbol(b, sym("C")), 2);
}

TEST_F(LookupTest, CountingStartsAtTheStartRule)
{
    EXPECT_EQ(rules_have_symbol(b, sym("A")), 0);
    EXPECT_EQ(rule_index_of_symbol(b, sym("A")), -1);
    EXPECT_EQ(rule_position(a, a), 0);
    EXPECT_EQ(rule_position(a, nameless), 2);
    EXPECT_EQ(rule_position(a, c), 3);
    // A rule that lies before the start is not found, and neither is a node that is no rule, such
    // as the alternative below.
    EXPECT_EQ(rule_position(b, a), -1);
    EXPECT_EQ(rule_position(a, a->alt_next), -1);
}

TEST_F(LookupTest, LookupsLeaveTheCursor)
{
    find_rule(sym("C"));
    is_rule_symbol(sym("A"));
    EXPECT_EQ(current_rule, b->alt_next);
    EXPECT_EQ(first_rule(), a);
}

// With the rule index standing for the first rule, every lookup gives the list walk's answer,
// from every start, for every symbol (one interned after the index was made among them).
TEST_F(LookupTest, IndexGivesTheWalksAnswers)
{
    const int32_t later = sym("later");
    std::vector<GrammarNode *> starts{a, b, nameless, c, nullptr};
    std::vector<GrammarNode *> rules{a, b, nameless, c, a->alt_next, nullptr};
    auto answers = [&] {
        std::vector<int64_t> out;
        // The range runs past both ends of the interned ids: -1 is no symbol, and later + 1 is
        // unused in the first run and belongs to "after" in the next ones.
        for (int32_t symbol = -1; symbol <= later + 1; ++symbol) {
            out.push_back(is_rule_symbol(symbol));
            // Pointers are stored as integers so that one vector comparison covers every lookup,
            // the identity of the nodes included.
            out.push_back(reinterpret_cast<int64_t>(find_rule(symbol)));
            for (GrammarNode *start : starts)
                out.push_back(rules_have_symbol(start, symbol)),
                    out.push_back(rule_index_of_symbol(start, symbol));
        }
        for (GrammarNode *start : starts)
            for (GrammarNode *rule : rules)
                out.push_back(rule_position(start, rule));
        return out;
    };
    const std::vector<int64_t> walked = answers();
    // Only the index for a is made, yet the starts b, nameless, c and nullptr must go on giving
    // the walk's answers.
    index_rules(a);
    ASSERT_EQ(indexed_rule_count(), 4);
    sym("after");
    EXPECT_EQ(answers(), walked);
    EXPECT_EQ(indexed_rule(2), nameless);
    EXPECT_EQ(indexed_lhs_symbol(2), -1);
    drop_rule_index();
    // -1 means that there is no index, as distinct from an index over zero rules; the lookups go
    // back to walking the list.
    EXPECT_EQ(indexed_rule_count(), -1);
    EXPECT_EQ(answers(), walked);
}

// The rules' order as begin_rule() noted it is the index's only where every link still agrees:
// with rules linked in by hand since, or with the index asked from another start, the index is
// made from the walk and gives its answers.
TEST_F(LookupTest, NotedOrderTakenOnlyWhereTheListAgrees)
{
    auto index_from = [](GrammarNode *start) {
        std::vector<GrammarNode *> rules;
        index_rules(start);
        for (int32_t i = 0; i < indexed_rule_count(); ++i)
            rules.push_back(indexed_rule(i));
        drop_rule_index();
        return rules;
    };
    auto walk_from = [](GrammarNode *start) {
        std::vector<GrammarNode *> rules;
        for (GrammarNode *r = start; r; r = r->rule_next)
            rules.push_back(r);
        return rules;
    };
    EXPECT_EQ(index_from(a), walk_from(a));  // the noted order holds, and is taken
    EXPECT_TRUE(noted_rules.empty());
    // Noted anew, then the list changed behind it: c is linked in again between a and b.
    for (GrammarNode *r : {a, b, nameless, c})
        note_rule(r);
    nameless->rule_next = nullptr;
    c->rule_prev = a;
    c->rule_next = b;
    b->rule_prev = c;
    a->rule_next = c;
    EXPECT_EQ(index_from(a), (std::vector<GrammarNode *>{a, c, b, nameless}));
    for (GrammarNode *r : {a, c, b, nameless})
        note_rule(r);
    EXPECT_EQ(index_from(c), (std::vector<GrammarNode *>{c, b, nameless}));
}

TEST_F(GrammarStoreTest, FirstOfTwoRulesWithTheSameLeftSide)
{
    GrammarNode *first = production("A", {{"b"}});
    production("A", {{"c"}});
    // A was interned first and has id 0. Both rules carry it on the left, and the earlier one
    // wins.
    EXPECT_EQ(find_rule(0), first);
    EXPECT_EQ(rule_index_of_symbol(first, 0), 0);
}

TEST_F(GrammarStoreTest, LookupsWithoutRules)
{
    EXPECT_EQ(is_rule_symbol(0), 0);
    EXPECT_EQ(find_rule(0), nullptr);
    EXPECT_EQ(first_rule(), nullptr);
    EXPECT_EQ(rules_have_symbol(nullptr, 0), 0);
    // Start and rule are equal here, but a null rule has no position, so the answer is -1 and not
    // 0.
    EXPECT_EQ(rule_position(nullptr, nullptr), -1);
}

// Node i of NonterminalList and its symbol, walked, indexed from the list or from the symbols it
// was made from; the index goes with the list.
TEST_F(GrammarStoreTest, NonterminalNodesWalkedAndIndexed)
{
    GrammarNode *last = nullptr;
    std::vector<GrammarNode *> nodes;
    for (int32_t symbol : {4, 2, 7}) {
        append_occurrence(&last, symbol);
        nodes.push_back(last);
    }
    NonterminalList = nodes.front();
    nodes.insert(nodes.begin(), nullptr);  // for -1
    nodes.push_back(nullptr);              // for the count
    const std::vector<int32_t> symbols{-1, 4, 2, 7, -1};
    auto all = [] {
        std::vector<GrammarNode *> out;
        for (int32_t i = -1; i <= 3; ++i)
            out.push_back(nonterminal_node(i));
        return out;
    };
    auto all_symbols = [] {
        std::vector<int32_t> out;
        for (int32_t i = -1; i <= 3; ++i)
            out.push_back(nonterminal_symbol(i));
        return out;
    };
    EXPECT_EQ(all(), nodes);
    EXPECT_EQ(all_symbols(), symbols);
    index_nonterminal_list();
    EXPECT_EQ(all(), nodes);
    EXPECT_EQ(all_symbols(), symbols);
    ModelVector<int32_t> made_from{4, 2, 7};
    index_nonterminal_symbols(made_from);
    EXPECT_TRUE(made_from.empty());
    EXPECT_EQ(all_symbols(), symbols);
    free_nonterminal_list();
    EXPECT_EQ(nonterminal_node(0), nullptr);
    EXPECT_EQ(nonterminal_symbol(0), -1);
}

TEST_F(GrammarStoreTest, StackIsLastInFirstOut)
{
    GrammarNode *a = production("A", {{"x"}});
    GrammarNode *b = production("B", {{"y"}});
    EXPECT_EQ(stack_pop(), nullptr);
    EXPECT_EQ(stack_push(a), 1);
    EXPECT_EQ(stack_push(b), 1);
    EXPECT_EQ(stack_pop(), b);
    EXPECT_EQ(stack_pop(), a);
    EXPECT_EQ(stack_pop(), nullptr);
    // An empty stack pops as null before the first push as well as after the last pop, and no cell
    // is left behind.
    EXPECT_EQ(NodeStack, nullptr);
}

// The row names as compute_sets() makes them: a chain built with append_occurrence.
static void build_nonterminal_list(Names names)
{
    GrammarNode *last = nullptr;
    for (const char *name : names) {
        append_occurrence(&last, intern_symbol(name));
        // Only the first append sets the head; the later ones extend the chain through last.
        if (!NonterminalList)
            NonterminalList = last;
    }
}

TEST_F(GrammarStoreTest, NonterminalListIsReleasedAndBuiltAgain)
{
    production("A", {{"x"}});
    int nodes = registry_size();
    // Releasing a list that was never built must leave the registry as it is.
    free_nonterminal_list();
    EXPECT_EQ(registry_size(), nodes);

    build_nonterminal_list({"A", "B"});
    EXPECT_EQ(registry_size(), nodes + 2);
    EXPECT_EQ(NonterminalList->seq_next->seq_prev, NonterminalList);
    free_nonterminal_list();
    EXPECT_EQ(NonterminalList, nullptr);
    EXPECT_EQ(registry_size(), nodes);

    build_nonterminal_list({"C"});
    // The new chain starts on its own, with no link to the nodes just released.
    EXPECT_EQ(NonterminalList->seq_prev, nullptr);
    EXPECT_EQ(NonterminalList->seq_next, nullptr);
    EXPECT_EQ(registry_size(), nodes + 1);
}

TEST_F(GrammarStoreTest, AppendWithoutAListDoesNothing)
{
    append_occurrence(nullptr, 0);
    EXPECT_EQ(registry_size(), 0);
}

TEST_F(GrammarStoreTest, UnregisteredNodeIsKept)
{
    production("A", {{"x"}});
    std::vector<GrammarNode *> nodes = registry_nodes();
    GrammarNode *n = new_node(KIND_OCCURRENCE, 5);
    GrammarNode *m = new_node(KIND_OCCURRENCE, 6);
    // n is registered before m, so this takes a cell out from between others; the rest must keep
    // their order. From here the test owns n and has to release it itself.
    unregister_node(n);
    nodes.push_back(m);
    EXPECT_EQ(registry_nodes(), nodes);
    EXPECT_EQ(n->symbol, 5);
    model_free(n);
}

// Reset gives the registry's nodes back; a node taken out of the registry and still held, and a
// node registered from elsewhere, must come through it untouched and released exactly once.
TEST_F(GrammarStoreTest, ResetReleasesOnlyTheRegisteredNodes)
{
    // Round 0 keeps the foreign node out of the registry, so the test releases it. Round 1
    // registers it, so reset releases it and the test must not touch it again.
    for (int round = 0; round < 2; ++round) {
        production("A", {{"x", "y"}, {"z"}});
        GrammarNode *kept = new_node(KIND_OCCURRENCE, 7);
        unregister_node(kept);
        auto *foreign = static_cast<GrammarNode *>(model_alloc(sizeof(GrammarNode)));
        ASSERT_TRUE(kept && foreign);
        *foreign = GrammarNode{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, KIND_OCCURRENCE, 8};
        if (round == 1)
            register_node(foreign);  // reset releases it with the registry
        reset_grammar();

        std::vector<GrammarNode *> made;  // more nodes than before, over the kept one's slab
        for (int i = 0; i < 5000; ++i)
            made.push_back(new_node(KIND_OCCURRENCE, 100 + i));
        EXPECT_EQ(kept->symbol, 7) << "round " << round;
        EXPECT_EQ(kept->kind, KIND_OCCURRENCE);
        // Each node has its own value, so two nodes sharing memory would show as an overwritten
        // symbol.
        for (std::size_t i = 0; i < made.size(); ++i)
            ASSERT_EQ(made[i]->symbol, static_cast<int32_t>(100 + i));
        if (round == 0) {
            EXPECT_EQ(foreign->symbol, 8);
            model_free(foreign);
        }
        reset_grammar();
        // The kept node is released only after the second reset, since it has to survive both.
        model_free(kept);
    }
}

// ==== reset ====

struct StoreState {
    // Pointers are compared by address, so equal states mean the same heads and counts; links
    // inside the nodes are not covered.
    GrammarNode *rules, *current, *pending, *nonterminals;
    NodeCell *registry, *stack;
    int corrected;
    SetEntry **first, **follow;
    int32_t rows, follow_rows, symbols;
    bool operator==(const StoreState &) const = default;
};

StoreState store_state()
{
    // The values are matched to the members by position, so this list has to follow the order of
    // the fields in StoreState.
    return {RuleList, current_rule, pending_seq, NonterminalList, NodeRegistry, NodeStack,
            grammar_corrected, FirstSets, FollowSets, rule_count, follow_count, symbol_count()};
}

TEST_F(GrammarStoreTest, ResetLeavesEverythingEmpty)
{
    GrammarNode *a = production("A", {{"x"}, {"A", "y"}});
    production("B", {{"z"}});
    // Sets, nonterminal list, stack, pending chain and the corrected flag are all filled here, so
    // that each field of StoreState has something to lose.
    ASSERT_EQ(make_sets(2), 0);
    set_add_symbol(1, &FirstSets[0]);
    set_add_rule(a, &FollowSets[1]);
    build_nonterminal_list({"A", "B"});
    stack_push(a);
    stack_push(a);
    add_occurrence(intern_symbol("w"));
    grammar_corrected = 1;

    reset_grammar();
    // Value initialisation makes every pointer null and every count zero, the symbol count
    // included. The second reset shows that an empty store can be reset too.
    const StoreState empty{};
    EXPECT_TRUE(store_state() == empty);
    reset_grammar();
    EXPECT_TRUE(store_state() == empty);
}

// Nothing of the released grammar, its pending chain included, reaches the next one.
TEST_F(GrammarStoreTest, BuildingAfterResetStartsAfresh)
{
    production("A", {{"x"}});
    production("B", {{"y"}});
    add_occurrence(intern_symbol("w"));
    reset_grammar();
    EXPECT_EQ(begin_rule(), 0);
    // Had w stayed pending, it would be the left side of this rule.
    EXPECT_EQ(RuleList->seq_next, nullptr);
    GrammarNode *c = production("C", {{"z"}});
    EXPECT_EQ(RuleList->rule_next, c);
    // Interning starts again at 0, so C gets the id that A had before.
    EXPECT_EQ(c->seq_next->symbol, 0);
    // Five nodes: the rule without a left side, then the occurrence C, its rule, the occurrence z
    // and its alternative.
    EXPECT_EQ(registry_size(), 5);
}

// ==== storage exhaustion ====

struct NoStorageCase {
    const char *name;
    // Counted from 1. For the builders the first allocation is the node and the second its
    // registry cell, so failing at 2 tests that a node already made is given up again.
    long fail_at;             // which allocation of the operation fails
    std::function<int()> op;  // the operation; its result
    // The builders report failure with -1 and stack_push() with 0. The add_occurrence() cases
    // return a fixed 0, so for them only the state comparison says anything.
    int result;               // expected result
};

// It has to stay null through the append cases, whose result is 1 as soon as a node gets linked.
GrammarNode *held_chain = nullptr;  // a caller's chain, empty

// Each runs after A ::= x | y with w pending.
const NoStorageCase kNoStorageCases[] = {
    {"BeginRuleNode", 1, [] { return begin_rule(); }, -1},
    {"BeginRuleCell", 2, [] { return begin_rule(); }, -1},
    {"AlternativeNode", 1, [] { return add_alternative(); }, -1},
    {"AlternativeCell", 2, [] { return add_alternative(); }, -1},
    {"OccurrenceNode", 1, [] { add_occurrence(0); return 0; }, 0},
    {"OccurrenceCell", 2, [] { add_occurrence(0); return 0; }, 0},
    {"AppendNode", 1, [] { append_occurrence(&held_chain, 0); return held_chain ? 1 : 0; }, 0},
    {"AppendCell", 2, [] { append_occurrence(&held_chain, 0); return held_chain ? 1 : 0; }, 0},
    {"StackPush", 1, [] { return stack_push(RuleList); }, 0},
};

TEST_F(GrammarStoreTest, NoStorageChangesNothing)
{
    for (const NoStorageCase &c : kNoStorageCases) {
        SCOPED_TRACE(c.name);
        reset_grammar();
        production("A", {{"x"}, {"y"}});
        add_occurrence(intern_symbol("w"));
        StoreState before = store_state();
        std::vector<GrammarNode *> nodes = registry_nodes();
        GrammarNode *pending_next = pending_seq->seq_next;
        // Armed after the grammar is built and the snapshots are taken, so that the count starts
        // with the operation itself.
        model_alloc_fail_at(c.fail_at);
        EXPECT_EQ(c.op(), c.result);
        EXPECT_TRUE(store_state() == before);
        EXPECT_EQ(registry_nodes(), nodes);
        // The snapshot holds only heads, so a half-made link inside a node has to be looked for
        // separately: here behind the pending w, and below behind the second alternative.
        EXPECT_EQ(pending_seq->seq_next, pending_next);
        EXPECT_EQ(RuleList->alt_next->alt_next->alt_next, nullptr);
        EXPECT_EQ(storage_failed, 1);
    }
}

}  // namespace
