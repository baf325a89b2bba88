// graph.h: the graph work that the textbook analysis shares: strongly connected components,
// sets closed over a graph (each node's set together with those of the nodes it reaches), and
// the edges "A may begin with B".
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/textbook/textbook.h"

namespace textbook {

// One list of numbers per node, all in one array, so that a large grammar costs a few blocks
// rather than one per node; sorted, each number once, unless made by ListBuilder::grouped.
struct Lists {
    std::vector<int32_t> start{0};  // node v's list is items[start[v] .. start[v + 1])
    std::vector<int32_t> items;
    std::size_t size() const { return start.size() - 1; }
    std::span<const int32_t> operator[](std::size_t v) const
    {
        return {items.data() + start[v], items.data() + start[v + 1]};
    }
};

using Edges = Lists;  // by node, the nodes it points to
using Sets = Lists;   // by node, sorted positions

// Pairs (node, number) gathered in any order and made into Lists, each list sorted and each
// number in it once.
struct ListBuilder {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    void add(int32_t node, int32_t number) { pairs.emplace_back(node, number); }
    void reserve(std::size_t count) { pairs.reserve(count); }  // room for that many pairs
    Lists build(int32_t nodes) const;
    // The numbers by node in the order added, repeats kept: enough for close_sets(), which
    // neither needs its lists sorted nor minds a repeat.
    Lists grouped(int32_t nodes) const;
};

// Sorts [begin, end): a short range (most in a grammar's analysis are) by insertion, which
// costs less there than std::sort's set-up, a longer one by std::sort.
template <typename T>
void sort_short(T *begin, T *end)
{
    if (end - begin > 16) {
        std::sort(begin, end);
        return;
    }
    for (T *i = begin + (begin != end); i < end; ++i) {
        T x = *i;
        T *j = i;
        for (; j > begin && x < j[-1]; --j)
            *j = j[-1];
        *j = x;
    }
}

// Component of every node; components are numbered so that every edge goes from a component
// to one with the same or a lower number (successors first).
std::vector<int32_t> components(const Edges &edges, int32_t &count);

// The components of a graph with each one's nodes listed, numbered as components() numbers
// them: what close_sets() walks, made once by a caller that closes several sets over one graph.
struct Components {
    std::vector<int32_t> comp;      // by node, its component
    std::vector<int32_t> start{0};  // component c's nodes are members[start[c] .. start[c + 1])
    std::vector<int32_t> members;
    int32_t count() const { return static_cast<int32_t>(start.size()) - 1; }
};
Components component_members(const Edges &edges);

// The 1 bits of a word, without the C library's call where the target has no instruction for it.
inline std::size_t bit_count(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((x * 0x0101010101010101u) >> 56);
}

// Calls visit(p) for each 1 bit p of a row of `words` words, in ascending order.
template <typename Visit>
void each_bit(const uint64_t *row, int32_t words, Visit visit)
{
    for (int32_t q = 0; q < words; ++q)
        for (uint64_t word = row[q]; word; word &= word - 1)
            visit(q * 64 + __builtin_ctzll(word));
}

// The sets of a graph's nodes after close_sets(): one per component, shared by its nodes. A
// narrow set (at most 256 positions) is a row of `words` words of bits, position p being bit
// p % 64 of word p / 64; a wider one is a sorted list of positions in `value` (words is 0).
struct ClosedSets {
    std::vector<int32_t> comp;  // by node, its component
    int32_t words = 0;
    std::vector<uint64_t> bits;  // by component, its row, when words > 0
    Sets value;                  // by component, sorted positions, when words is 0

    const uint64_t *row(std::size_t node) const
    {
        return bits.data() + static_cast<std::size_t>(comp[node]) * static_cast<std::size_t>(words);
    }
    // The sorted positions of a wide set (words is 0).
    std::span<const int32_t> operator[](std::size_t node) const { return value[comp[node]]; }
    bool holds(std::size_t node, int32_t p) const
    {
        if (words > 0)
            return (row(node)[p >> 6] >> (p & 63) & 1) != 0;
        const std::span<const int32_t> list = (*this)[node];
        return std::binary_search(list.begin(), list.end(), p);
    }
    std::size_t count(std::size_t node) const
    {
        if (words == 0)
            return (*this)[node].size();
        std::size_t n = 0;
        for (int32_t q = 0; q < words; ++q)
            n += bit_count(row(node)[q]);
        return n;
    }
    // Calls visit(p) for each position of the node's set, in ascending order.
    template <typename Visit>
    void each(std::size_t node, Visit visit) const
    {
        if (words == 0) {
            for (int32_t p : (*this)[node])
                visit(p);
            return;
        }
        each_bit(row(node), words, visit);
    }
};

// For every node: its own positions with those of every node it reaches. Positions lie in
// 0 .. width-1; `own` and `edges` may be unsorted and hold repeats (ListBuilder::grouped). One
// union per component, so the work is linear in edges and set sizes; a narrow set (at most 256
// positions) is a row of bits while it is made.
ClosedSets close_sets(const Sets &own, const Edges &edges, int32_t width);
// The same over the graph's components made already (component_members(edges)).
ClosedSets close_sets(const Sets &own, const Edges &edges, const Components &parts, int32_t width);

// By rule: the rules whose symbols can stand first in one of its alternatives (through a
// prefix that derives the empty word), the rule itself included; sorted, each once.
Edges first_edges(const Grammar &g, const std::vector<bool> &nullable);
// The same edges, added to `edges` (rule indexes are its nodes).
void add_first_edges(const Grammar &g, const std::vector<bool> &nullable, ListBuilder &edges);

// By rule: it derives a string of terminals (`with_terminals`) or the empty word (otherwise).
// A work list: each alternative waits for its nonterminals, one by one.
std::vector<bool> deriving_rules(const Grammar &g, bool with_terminals);

}  // namespace textbook
