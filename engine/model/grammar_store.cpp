// grammar_store.cpp: rules, their alternatives and the symbol occurrences of each, as linked
// GrammarNode records, with the node registry that releases them all at once.
// Filled by the scanner's actions; emptied by reset_grammar() at the end of every run.
#include "engine/model/grammar_store.h"

#include <cstdint>

#include "engine/model/nonterminal_index.h"
#include "engine/model/rule_index.h"
#include "engine/model/rule_order.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

GrammarNode *RuleList = nullptr;
GrammarNode *rule_last = nullptr;
GrammarNode *current_rule = nullptr;
GrammarNode *pending_first = nullptr;
GrammarNode *pending_seq = nullptr;
GrammarNode *NonterminalList = nullptr;
NodeCell *NodeRegistry = nullptr;
NodeCell *registry_last = nullptr;
long registry_cells = 0;
bool own_nodes_only = true;
NodeCell *NodeStack = nullptr;
int grammar_corrected = 0;

// ==== node bookkeeping ====

// Nodes and cells come from ModelPool::nodes, which free_all_nodes() gives back at once on the
// terms written at model_release_pool().

static NodeCell *new_cell(GrammarNode *node)
{
    auto *cell = static_cast<NodeCell *>(model_alloc(sizeof(NodeCell), ModelPool::nodes));
    if (cell) {
        cell->node = node;
        cell->next = nullptr;
        cell->prev = nullptr;
    }
    return cell;
}

static bool register_cell(GrammarNode *node)
{
    NodeCell *cell = new_cell(node);
    if (!cell)
        return false;
    cell->prev = registry_last;
    if (registry_last)
        registry_last->next = cell;
    else
        NodeRegistry = cell;
    registry_last = cell;
    ++registry_cells;
    return true;
}

void register_node(GrammarNode *node)
{
    own_nodes_only = false;
    register_cell(node);
}

GrammarNode *new_node(int32_t kind, int32_t symbol)
{
    auto *node = static_cast<GrammarNode *>(model_alloc(sizeof(GrammarNode), ModelPool::nodes));
    if (!node)
        return nullptr;
    *node = GrammarNode{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kind, symbol};
    if (!register_cell(node)) {
        model_free(node);
        return nullptr;
    }
    return node;
}

// The registry cell of NonterminalList's first node, while it is registered; null otherwise.
static NodeCell *nonterminal_cell = nullptr;

void note_nonterminal_list_start()
{
    if (registry_last && NonterminalList && registry_last->node == NonterminalList)
        nonterminal_cell = registry_last;
}

static void remove_cell(NodeCell *c)
{
    if (c == nonterminal_cell)
        nonterminal_cell = nullptr;
    if (c->prev)
        c->prev->next = c->next;
    else
        NodeRegistry = c->next;
    if (c->next)
        c->next->prev = c->prev;
    else
        registry_last = c->prev;
    --registry_cells;
    model_free(c);
}

// Searches from the newest cell: the nodes unregistered are the row names, made last.
void unregister_node(GrammarNode *node)
{
    for (NodeCell *c = registry_last; c; c = c->prev)
        if (c->node == node)
            return remove_cell(c);
}

void free_all_nodes()
{
    bool at_once = own_nodes_only && !NodeStack &&
                   model_release_pool(ModelPool::nodes, 2 * registry_cells);
    for (NodeCell *c = at_once ? nullptr : NodeRegistry; c;) {
        NodeCell *next = c->next;
        model_free(c->node);
        model_free(c);
        c = next;
    }
    NodeRegistry = nullptr;
    registry_last = nullptr;
    nonterminal_cell = nullptr;
    registry_cells = 0;
    own_nodes_only = true;
    drop_nonterminal_index();
}

// The list's nodes were made one after another, so their cells stand in a run: its first cell is
// remembered (or, for a list made otherwise, found by one search back from the newest), and the
// run is removed in one walk, where a search per node would pass over every node made after the
// list each time, the correction's included. A node found elsewhere gets a search of its own.
void free_nonterminal_list()
{
    NodeCell *c = nonterminal_cell && nonterminal_cell->node == NonterminalList ? nonterminal_cell
                                                                                 : registry_last;
    while (c && c->node != NonterminalList)
        c = c->prev;
    GrammarNode *n = NonterminalList;
    while (n) {
        GrammarNode *next = n->seq_next;
        if (c && c->node == n) {
            NodeCell *after = c->next;
            remove_cell(c);
            c = after;
        } else {
            unregister_node(n);
        }
        model_free(n);
        n = next;
    }
    NonterminalList = nullptr;
    drop_nonterminal_index();
}

int stack_push(GrammarNode *node)
{
    NodeCell *cell = new_cell(node);
    if (!cell)
        return 0;
    cell->next = NodeStack;
    if (NodeStack)
        NodeStack->prev = cell;
    NodeStack = cell;
    return 1;
}

GrammarNode *stack_pop()
{
    NodeCell *top = NodeStack;
    if (!top)
        return nullptr;
    NodeStack = top->next;
    if (NodeStack)
        NodeStack->prev = nullptr;
    GrammarNode *node = top->node;
    model_free(top);
    return node;
}

static void free_stack()
{
    while (NodeStack)
        stack_pop();
}

void reset_grammar()
{
    free_symbol_table();
    free_stack();
    free_sets();
    free_nonterminal_list();
    drop_rule_index();
    drop_rule_order();
    free_all_nodes();
    RuleList = nullptr;
    rule_last = nullptr;
    current_rule = nullptr;
    pending_seq = nullptr;
    pending_first = nullptr;
    NonterminalList = nullptr;
    grammar_corrected = 0;
    storage_failed = 0;
}

// ==== builders ====

void add_occurrence(int32_t symbol)
{
    GrammarNode *node = new_node(KIND_OCCURRENCE, symbol);
    if (!node)
        return;
    node->seq_prev = pending_seq;
    if (pending_seq)
        pending_seq->seq_next = node;
    else
        pending_first = node;
    pending_seq = node;
}

void append_occurrence(GrammarNode **list, int32_t symbol)
{
    if (!list)
        return;
    GrammarNode *node = new_node(KIND_OCCURRENCE, symbol);
    if (!node)
        return;
    node->seq_prev = *list;
    if (*list)
        (*list)->seq_next = node;
    *list = node;
}

// Hands the pending chain to `owner` as its sequence and empties it.
static void take_pending(GrammarNode *owner)
{
    owner->seq_next = pending_first;
    if (pending_first)
        pending_first->seq_prev = owner;
    pending_first = nullptr;
    pending_seq = nullptr;
}

int begin_rule()
{
    GrammarNode *rule = new_node(KIND_RULE, -1);
    if (!rule)
        return -1;
    GrammarNode *last = rule_last ? rule_last : RuleList;
    while (last && last->rule_next)
        last = last->rule_next;
    rule->rule_prev = last;
    if (last)
        last->rule_next = rule;
    else
        RuleList = rule;
    rule_last = rule;
    note_rule(rule);  // for the rule index, which checks the order before it takes it
    take_pending(rule);
    current_rule = rule;
    return 0;
}

int add_alternative()
{
    if (!current_rule)
        return -1;
    if (!pending_first)
        return 0;
    GrammarNode *alt = new_node(KIND_ALTERNATIVE, -1);
    if (!alt)
        return -1;
    GrammarNode *last = current_rule;
    while (last->alt_next)
        last = last->alt_next;
    alt->alt_prev = last;
    last->alt_next = alt;
    take_pending(alt);
    current_rule = alt;
    return 0;
}

// ==== lookups ====
// Each asks the rule index (rule_index.h), which walks RuleList while it stands for no such start.

// The rule reached back from current_rule along seq_prev, alt_prev and rule_prev. Rules join the
// list only at its end (begin_rule) or after a rule of it (the correction), so while RuleList
// stands that rule is RuleList and no walk back over every rule is needed; a store linked by
// hand, without RuleList, is walked.
GrammarNode *first_rule()
{
    GrammarNode *r = current_rule;
    if (!r)
        return nullptr;
    if (RuleList)
        return RuleList;
    while (r->seq_prev)
        r = r->seq_prev;
    while (r->alt_prev)
        r = r->alt_prev;
    while (r->rule_prev)
        r = r->rule_prev;
    return r;
}

GrammarNode *find_rule(int32_t symbol)
{
    GrammarNode *rule = nullptr;
    position_of_symbol(first_rule(), symbol, &rule);
    return rule;
}

int is_rule_symbol(int32_t symbol)
{
    return find_rule(symbol) ? 1 : 0;
}

int rules_have_symbol(GrammarNode *start, int32_t symbol)
{
    return position_of_symbol(start, symbol) >= 0 ? 1 : 0;
}

int32_t rule_position(GrammarNode *start, GrammarNode *rule)
{
    return position_of_rule(start, rule);
}

int32_t rule_index_of_symbol(GrammarNode *start, int32_t symbol)
{
    return position_of_symbol(start, symbol);
}
