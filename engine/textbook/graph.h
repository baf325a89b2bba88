// graph.h: the graph work that the textbook analysis shares: strongly connected components,
// sets closed over a graph (each node's set together with those of the nodes it reaches), and
// the edges "A may begin with B".
#pragma once
#include <cstdint>
#include <vector>

#include "engine/textbook/textbook.h"

namespace textbook {

using Edges = std::vector<std::vector<int32_t>>;  // by node, the nodes it points to
using Sets = std::vector<std::vector<int32_t>>;   // by node, sorted positions

// Component of every node; components are numbered so that every edge goes from a component
// to one with the same or a lower number (successors first).
std::vector<int32_t> components(const Edges &edges, int32_t &count);

// The sets of a graph's nodes after close_sets(): one per component, shared by its nodes.
struct ClosedSets {
    std::vector<int32_t> comp;  // by node, its component
    Sets value;                 // by component, sorted positions
    const std::vector<int32_t> &operator[](std::size_t node) const { return value[comp[node]]; }
};

// For every node: its own positions with those of every node it reaches. Positions lie in
// 0 .. width-1. One union per component, so the work is linear in edges and set sizes.
ClosedSets close_sets(const Sets &own, const Edges &edges, int32_t width);

// By rule: the rules whose symbols can stand first in one of its alternatives (through a
// prefix that derives the empty word), the rule itself included; sorted, each once.
Edges first_edges(const Grammar &g, const std::vector<bool> &nullable);

// By rule: it derives a string of terminals (`with_terminals`) or the empty word (otherwise).
// A work list: each alternative waits for its nonterminals, one by one.
std::vector<bool> deriving_rules(const Grammar &g, bool with_terminals);

// snapshot_grammar() that also gives, by symbol-table index, the id of each symbol copied (-1
// for the others) and the index of "$" (-1 when the table lacks it).
Grammar snapshot_grammar_ids(std::vector<int32_t> &id_of, int32_t &empty_symbol);

// Sorts and removes repeats in every list.
void sort_unique(std::vector<std::vector<int32_t>> &lists);

}  // namespace textbook
