// grammar_store.h: rules, their alternatives and the symbol occurrences of each, as linked
// GrammarNode records, with the node registry that releases them all at once.
// Filled by the scanner's actions, rewritten by the analysis; emptied by reset_grammar().
#pragma once
#include <cstdint>

enum { KIND_OCCURRENCE = 0, KIND_ALTERNATIVE = 1, KIND_RULE = 2 };

// The one record for rules, alternatives and symbol occurrences.
struct GrammarNode {
    GrammarNode *seq_next;   // rule: its left-hand-side occurrence; alternative: first occurrence;
                             // occurrence: next occurrence of the sequence
    GrammarNode *seq_prev;   // occurrence: previous one, or the owner for the first; else null
    GrammarNode *rule_next;  // rule: next rule of RuleList
    GrammarNode *rule_prev;  // rule: previous rule of RuleList
    GrammarNode *alt_prev;   // alternative: previous alternative, or its rule for the first
    GrammarNode *alt_next;   // rule: first alternative; alternative: next alternative
    int32_t kind;            // KIND_RULE, KIND_ALTERNATIVE or KIND_OCCURRENCE
    int32_t symbol;          // occurrence: symbol index; rule and alternative: -1
};

// Element of NodeRegistry and NodeStack.
struct NodeCell {
    GrammarNode *node;  // the node held
    NodeCell *next;     // next cell (towards the newest for the registry, the bottom for the stack)
    NodeCell *prev;     // previous cell
};

// Process-wide state of the grammar store: the lists and cursors, and the registry's own count.
// (The rule index and the index of NonterminalList sit beside it in files of their own.)
extern GrammarNode *RuleList;         // first rule (rule_prev null), null when there is none
extern GrammarNode *rule_last;        // a rule at or before the end of RuleList (where appending starts)
extern GrammarNode *current_rule;     // cursor: last rule or alternative made; first rule after compute_sets()
extern GrammarNode *pending_first;    // first occurrence of the pending chain, null when nothing is pending
extern GrammarNode *pending_seq;      // last occurrence appended since the last begin_rule/add_alternative
extern GrammarNode *NonterminalList;  // first node of the row-name chain built by compute_sets()
extern NodeCell *NodeRegistry;        // oldest cell of the registry of every node made
extern NodeCell *registry_last;       // newest cell of NodeRegistry
extern long registry_cells;           // cells in NodeRegistry
extern bool own_nodes_only;           // every registered node came from new_node() since the last reset
extern NodeCell *NodeStack;           // top cell of the stack used by the correction
extern int grammar_corrected;         // 1 when the correction changed the grammar in this run

// Builders, called by the scanner's actions.
void add_occurrence(int32_t symbol);
void append_occurrence(GrammarNode **list, int32_t symbol);
int begin_rule();       // 0; -1 when no storage
int add_alternative();  // 0; -1 when no rule exists or no storage

// Lookups; none moves a cursor. They answer from the rule index while one stands for their
// start (rule_index.h; compute_sets() builds it), and walk RuleList otherwise.
int is_rule_symbol(int32_t symbol);
GrammarNode *find_rule(int32_t symbol);
int rules_have_symbol(GrammarNode *start, int32_t symbol);
int32_t rule_position(GrammarNode *start, GrammarNode *rule);
int32_t rule_index_of_symbol(GrammarNode *start, int32_t symbol);
GrammarNode *first_rule();  // the first rule reached back from current_rule, or null

// The left-hand-side symbol of a rule; -1 when it has none.
inline int32_t lhs_symbol(const GrammarNode *rule)
{
    return rule->seq_next ? rule->seq_next->symbol : -1;
}

// Node bookkeeping.
GrammarNode *new_node(int32_t kind, int32_t symbol);  // made and registered; null when no storage
void register_node(GrammarNode *node);
void unregister_node(GrammarNode *node);
void free_all_nodes();
void free_nonterminal_list();
// Called once NonterminalList's first node has been made (append_occurrence): its registry
// cell, the newest, is remembered, so that free_nonterminal_list() needs no search for it.
void note_nonterminal_list_start();
int stack_push(GrammarNode *node);  // 1; 0 when no storage
GrammarNode *stack_pop();           // null when the stack is empty
void reset_grammar();
