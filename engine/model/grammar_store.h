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

// Process-wide state of the grammar store.
extern GrammarNode *RuleList;         // first rule (rule_prev null), null when there is none
extern GrammarNode *current_rule;     // cursor: last rule or alternative made; first rule after compute_sets()
extern GrammarNode *pending_seq;      // last occurrence appended since the last begin_rule/add_alternative
extern GrammarNode *NonterminalList;  // first node of the row-name chain built by compute_sets()
extern NodeCell *NodeRegistry;        // oldest cell of the registry of every node made
extern NodeCell *NodeStack;           // top cell of the stack used by the correction
extern int grammar_corrected;         // 1 when the correction changed the grammar in this run

// Builders, called by the scanner's actions.
void add_occurrence(int32_t symbol);
void append_occurrence(GrammarNode **list, int32_t symbol);
int begin_rule();       // 0; -1 when no storage
int add_alternative();  // 0; -1 when no rule exists or no storage

// Lookups; none moves a cursor.
int is_rule_symbol(int32_t symbol);
GrammarNode *find_rule(int32_t symbol);
int rules_have_symbol(GrammarNode *start, int32_t symbol);
int32_t rule_position(GrammarNode *start, GrammarNode *rule);
int32_t rule_index_of_symbol(GrammarNode *start, int32_t symbol);
GrammarNode *first_rule();  // the first rule reached back from current_rule, or null
GrammarNode *nonterminal_node(int32_t i);  // node i of NonterminalList, or null

// An index of the rules counted from `first`: each symbol's first rule and each rule's position.
// The lookups above use it when their start is `first`, and walk RuleList otherwise; the rules
// must not change while it stands. compute_sets() builds it and drops it before it returns.
void index_rules(GrammarNode *first);
void drop_rule_index();
int32_t indexed_rule_count();                // rules in the index; -1 while there is none
int32_t indexed_lhs_symbol(int32_t position);  // left-hand symbol of an indexed rule (-1: none)
GrammarNode *indexed_rule(int32_t position);   // the indexed rule at a position, or null
GrammarNode *const *indexed_rule_array();      // the indexed rules by position; null: no index

// Node bookkeeping.
GrammarNode *new_node(int32_t kind, int32_t symbol);  // made and registered; null when no storage
void register_node(GrammarNode *node);
void unregister_node(GrammarNode *node);
void free_all_nodes();
void free_nonterminal_list();
int stack_push(GrammarNode *node);  // 1; 0 when no storage
GrammarNode *stack_pop();           // null when the stack is empty
void reset_grammar();
