// nonterminal_index.h: the symbols of NonterminalList's nodes by position. It answers "the symbol
// of node i of NonterminalList", which walking the list i steps from its first node would answer.
#pragma once
#include <cstdint>

#include "engine/model/storage.h"

struct GrammarNode;

// Indexes NonterminalList as it stands, in one walk; without storage nothing is indexed and the
// lookups walk the list.
void index_nonterminal_list();
// Indexes NonterminalList from `symbols`, taken over (left empty): the caller has just made the
// list with one node for each of them, in order (compute_sets() hands over the rule index's
// left-hand symbols, from which it made the list), so the list need not be walked again.
void index_nonterminal_symbols(ModelVector<int32_t> &symbols);
void drop_nonterminal_index();  // the index's reset; free_nonterminal_list() calls it

GrammarNode *nonterminal_node(int32_t i);    // node i of NonterminalList, or null (a walk)
int32_t nonterminal_symbol(int32_t i);       // its symbol; -1 when there is no node i
