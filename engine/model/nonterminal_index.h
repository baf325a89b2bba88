// nonterminal_index.h: the nodes of NonterminalList by position. It answers "node i of
// NonterminalList", which walking the list i steps from its first node would answer.
#pragma once
#include <cstdint>

struct GrammarNode;

// Indexes NonterminalList as it stands; without storage nothing is indexed and nonterminal_node()
// walks the list. compute_sets() builds it right after rebuilding the list.
void index_nonterminal_list();
void drop_nonterminal_index();  // the index's reset; free_nonterminal_list() calls it

GrammarNode *nonterminal_node(int32_t i);  // node i of NonterminalList, or null
