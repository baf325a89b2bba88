// nonterminal_index.cpp: the nodes of NonterminalList in order, in an array beside the list, so
// that the report finds the name of row i in one step. Process-wide state of its own, reset by
// drop_nonterminal_index(); a lookup never changes it.
#include "engine/model/nonterminal_index.h"

#include <new>

#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"

static ModelVector<GrammarNode *> nonterminal_nodes;  // NonterminalList's nodes in order

void index_nonterminal_list()
{
    drop_nonterminal_index();
    std::size_t count = 0;
    for (GrammarNode *n = NonterminalList; n; n = n->seq_next)
        ++count;
    try {
        nonterminal_nodes.reserve(count);
        for (GrammarNode *n = NonterminalList; n; n = n->seq_next)
            nonterminal_nodes.push_back(n);
    } catch (const std::bad_alloc &) {  // no storage for the index: lookups walk the list
        drop_nonterminal_index();
    }
}

void drop_nonterminal_index()
{
    ModelVector<GrammarNode *>().swap(nonterminal_nodes);
}

GrammarNode *nonterminal_node(int32_t i)
{
    if (i < 0)
        return nullptr;
    if (!nonterminal_nodes.empty() && nonterminal_nodes.front() == NonterminalList)
        return static_cast<std::size_t>(i) < nonterminal_nodes.size() ? nonterminal_nodes[i] : nullptr;
    GrammarNode *n = NonterminalList;
    for (; n && i > 0; --i)
        n = n->seq_next;
    return n;
}
