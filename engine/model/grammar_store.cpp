// grammar_store.cpp: rules, their alternatives and the symbol occurrences of each, as linked
// GrammarNode records, with the node registry that releases them all at once.
// Filled by the scanner's actions; emptied by reset_grammar() at the end of every run.
#include "engine/model/grammar_store.h"

#include <cstdint>
#include <new>
#include <utility>

#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

GrammarNode *RuleList = nullptr;
GrammarNode *current_rule = nullptr;
GrammarNode *pending_seq = nullptr;
GrammarNode *NonterminalList = nullptr;
NodeCell *NodeRegistry = nullptr;
NodeCell *NodeStack = nullptr;
int grammar_corrected = 0;

static GrammarNode *pending_first = nullptr;  // first node of the pending chain
static NodeCell *registry_last = nullptr;     // newest cell of NodeRegistry
static GrammarNode *rule_last = nullptr;      // a rule at or before the end of RuleList

// Indexes beside the lists, each with its own reset: the rule index of index_rules() and the
// nodes of NonterminalList in order, gathered on first use.
static GrammarNode *indexed_first = nullptr;       // start of the rule index; null: none
static ModelVector<int32_t> first_rule_position;  // by symbol: position of its first rule, or -1
static ModelVector<std::pair<const GrammarNode *, int32_t>> rule_positions;  // rule and position,
                                                                             // open-addressed
static ModelVector<GrammarNode *> indexed_rules;   // rule at each position
static ModelVector<int32_t> indexed_lhs;           // left-hand symbol at each position (-1: none)
static ModelVector<GrammarNode *> nonterminal_nodes;           // NonterminalList's nodes in order

// ==== node bookkeeping ====

// Nodes and cells come from their own pool, so that the registry can give them all back at once.
// That is exact only while every registered node was made by new_node() (register_node() on
// any other clears own_nodes_only until the next reset) and every cell in use is the registry's
// (NodeStack is emptied first): then the pool holds two blocks per registered node exactly when
// no other node is alive.
static long registry_size = 0;      // cells in NodeRegistry
static bool own_nodes_only = true;  // no node from elsewhere registered since the last reset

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
    ++registry_size;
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

static void remove_cell(NodeCell *c)
{
    if (c->prev)
        c->prev->next = c->next;
    else
        NodeRegistry = c->next;
    if (c->next)
        c->next->prev = c->prev;
    else
        registry_last = c->prev;
    --registry_size;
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
                   model_release_pool(ModelPool::nodes, 2 * registry_size);
    for (NodeCell *c = at_once ? nullptr : NodeRegistry; c;) {
        NodeCell *next = c->next;
        model_free(c->node);
        model_free(c);
        c = next;
    }
    NodeRegistry = nullptr;
    registry_last = nullptr;
    registry_size = 0;
    own_nodes_only = true;
    ModelVector<GrammarNode *>().swap(nonterminal_nodes);
}

// The list's nodes were made one after another, so their cells stand in a run: one search finds
// the first, and the run is removed in one walk, where a search per node would pass over every
// node made after the list each time. A node found elsewhere gets a search of its own.
void free_nonterminal_list()
{
    NodeCell *c = registry_last;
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
    ModelVector<GrammarNode *>().swap(nonterminal_nodes);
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

GrammarNode *first_rule()
{
    GrammarNode *r = current_rule;
    if (!r)
        return nullptr;
    while (r->alt_prev)
        r = r->alt_prev;
    while (r->rule_prev)
        r = r->rule_prev;
    return r;
}

static int32_t lhs_symbol(const GrammarNode *rule)
{
    return rule->seq_next ? rule->seq_next->symbol : -1;
}

// Position of the first rule whose left-hand side is `symbol`, from the index; -1 when none.
static int32_t indexed_position(int32_t symbol)
{
    return static_cast<std::size_t>(symbol) < first_rule_position.size() ? first_rule_position[symbol]
                                                                         : -1;
}

static std::size_t position_slot(const GrammarNode *rule)
{
    auto bits = reinterpret_cast<std::uintptr_t>(rule) >> 4;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & (rule_positions.size() - 1);
}

// Position of a rule from the index; -1 when it is not among the indexed rules.
static int32_t indexed_rule_position(const GrammarNode *rule)
{
    for (std::size_t i = position_slot(rule);; i = (i + 1) & (rule_positions.size() - 1))
        if (rule_positions[i].first == rule)
            return rule_positions[i].second;
        else if (!rule_positions[i].first)
            return -1;
}

GrammarNode *find_rule(int32_t symbol)
{
    GrammarNode *first = first_rule();
    if (first && first == indexed_first) {
        int32_t pos = indexed_position(symbol);
        return pos < 0 ? nullptr : indexed_rules[pos];
    }
    for (GrammarNode *r = first; r; r = r->rule_next)
        if (r->seq_next && lhs_symbol(r) == symbol)
            return r;
    return nullptr;
}

int is_rule_symbol(int32_t symbol)
{
    return find_rule(symbol) ? 1 : 0;
}

int rules_have_symbol(GrammarNode *start, int32_t symbol)
{
    if (start && start == indexed_first)
        return indexed_position(symbol) >= 0 ? 1 : 0;
    for (GrammarNode *r = start; r; r = r->rule_next)
        if (r->seq_next && lhs_symbol(r) == symbol)
            return 1;
    return 0;
}

int32_t rule_position(GrammarNode *start, GrammarNode *rule)
{
    if (start && start == indexed_first)
        return rule ? indexed_rule_position(rule) : -1;
    int32_t pos = 0;
    for (GrammarNode *r = start; r; r = r->rule_next, ++pos)
        if (r == rule)
            return pos;
    return -1;
}

int32_t rule_index_of_symbol(GrammarNode *start, int32_t symbol)
{
    if (start && start == indexed_first)
        return indexed_position(symbol);
    int32_t pos = 0;
    for (GrammarNode *r = start; r; r = r->rule_next, ++pos)
        if (r->seq_next && lhs_symbol(r) == symbol)
            return pos;
    return -1;
}

GrammarNode *nonterminal_node(int32_t i)
{
    if (nonterminal_nodes.empty() || nonterminal_nodes.front() != NonterminalList ||
        nonterminal_nodes.back()->seq_next) {
        nonterminal_nodes.clear();
        try {
            for (GrammarNode *n = NonterminalList; n; n = n->seq_next)
                nonterminal_nodes.push_back(n);
        } catch (const std::bad_alloc &) {  // no storage for the index: walk the list
            nonterminal_nodes.clear();
            GrammarNode *n = i >= 0 ? NonterminalList : nullptr;
            for (; n && i > 0; --i)
                n = n->seq_next;
            return n;
        }
    }
    return i >= 0 && static_cast<std::size_t>(i) < nonterminal_nodes.size() ? nonterminal_nodes[i]
                                                                            : nullptr;
}

// ==== rule index ====

// Positions of the rules in an open-addressed table of at least twice their number of slots.
static void index_positions()
{
    std::size_t slots = 16;
    while (slots < 2 * indexed_rules.size())
        slots *= 2;
    rule_positions.assign(slots, {nullptr, -1});
    for (std::size_t pos = 0; pos < indexed_rules.size(); ++pos) {
        std::size_t i = position_slot(indexed_rules[pos]);
        while (rule_positions[i].first)
            i = (i + 1) & (slots - 1);
        rule_positions[i] = {indexed_rules[pos], static_cast<int32_t>(pos)};
    }
}

// A rule without a left-hand side is counted but names no symbol, as in the walks above. A
// left-hand side without a symbol index (whose interning ran out of storage) leaves the rules
// unindexed, and so does a lack of storage for the index: the lookups then walk the list.
void index_rules(GrammarNode *first)
{
    drop_rule_index();
    try {
        first_rule_position.assign(static_cast<std::size_t>(symbol_count()), -1);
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
    ModelVector<std::pair<const GrammarNode *, int32_t>>().swap(rule_positions);
    ModelVector<GrammarNode *>().swap(indexed_rules);
    ModelVector<int32_t>().swap(indexed_lhs);
}

int32_t indexed_rule_count()
{
    return indexed_first ? static_cast<int32_t>(indexed_rules.size()) : -1;
}

int32_t indexed_lhs_symbol(int32_t position)
{
    return indexed_lhs[position];
}

GrammarNode *const *indexed_rule_array()
{
    return indexed_first ? indexed_rules.data() : nullptr;
}

GrammarNode *indexed_rule(int32_t position)
{
    bool in = indexed_first && position >= 0 &&
              static_cast<std::size_t>(position) < indexed_rules.size();
    return in ? indexed_rules[position] : nullptr;
}
