// nonterminal_index.cpp: the symbols of NonterminalList's nodes in order, in an array beside the
// list, so that the report finds the name of row i in one step without reading the row's node.
// Process-wide state of its own, reset by drop_nonterminal_index(); a lookup never changes it.
#include "engine/model/nonterminal_index.h"

#include <new>

#include "engine/model/grammar_store.h"

static ModelVector<int32_t> nonterminal_symbols;     // the symbols of NonterminalList's nodes
static const GrammarNode *indexed_list = nullptr;    // the list they are of; null: no index

void index_nonterminal_list()
{
    drop_nonterminal_index();
    try {
        for (GrammarNode *n = NonterminalList; n; n = n->seq_next)
            nonterminal_symbols.push_back(n->symbol);
    } catch (const std::bad_alloc &) {  // no storage for the index: lookups walk the list
        drop_nonterminal_index();
        return;
    }
    indexed_list = NonterminalList;
}

void index_nonterminal_symbols(ModelVector<int32_t> &symbols)
{
    drop_nonterminal_index();
    nonterminal_symbols.swap(symbols);
    indexed_list = NonterminalList;
}

void drop_nonterminal_index()
{
    ModelVector<int32_t>().swap(nonterminal_symbols);
    indexed_list = nullptr;
}

GrammarNode *nonterminal_node(int32_t i)
{
    if (i < 0)
        return nullptr;
    GrammarNode *n = NonterminalList;
    for (; n && i > 0; --i)
        n = n->seq_next;
    return n;
}

int32_t nonterminal_symbol(int32_t i)
{
    if (i < 0)
        return -1;
    if (indexed_list && indexed_list == NonterminalList)
        return static_cast<std::size_t>(i) < nonterminal_symbols.size() ? nonterminal_symbols[i] : -1;
    const GrammarNode *n = nonterminal_node(i);
    return n ? n->symbol : -1;
}
