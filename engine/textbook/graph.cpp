// graph.cpp: components by Tarjan's method without recursion, and sets closed component by
// component in the order Tarjan's method finds them, which puts successors first.
#include "engine/textbook/graph.h"

#include <algorithm>
#include <memory>

namespace textbook {

namespace {

// One call of the depth-first walk: the node and the index of its next edge in Edges::items.
struct Visit {
    int32_t node;
    int32_t edge;
};

// Tarjan's method over `edges` into `parts`: each component's nodes are the top of the stack
// when it is found, and are listed as they leave it. The stack, the open calls and the lists hold
// at most n entries, so they are arrays of that size, filled by index.
void tarjan(const Edges &edges, Components &parts)
{
    const int32_t n = static_cast<int32_t>(edges.size());
    const int32_t *edge_start = edges.start.data();
    const int32_t *targets = edges.items.data();
    std::vector<int32_t> &comp = parts.comp;
    comp.assign(static_cast<std::size_t>(n), -1);
    parts.start.resize(static_cast<std::size_t>(n) + 1);
    parts.members.resize(static_cast<std::size_t>(n));
    std::vector<int32_t> order(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n));
    std::unique_ptr<int32_t[]> stack(new int32_t[static_cast<std::size_t>(n)]);
    std::unique_ptr<Visit[]> calls(new Visit[static_cast<std::size_t>(n)]);
    int32_t *start = parts.start.data();
    int32_t *members = parts.members.data();
    int32_t next = 0, count = 0, listed = 0, top = 0, depth = 0;
    start[0] = 0;
    for (int32_t root = 0; root < n; ++root) {
        if (order[root] >= 0)
            continue;
        order[root] = low[root] = next++;
        stack[top++] = root;
        calls[depth++] = {root, edge_start[root]};
        while (depth > 0) {
            Visit &call = calls[depth - 1];
            const int32_t v = call.node;
            const int32_t end = edge_start[v + 1];
            int32_t e = call.edge;
            bool deeper = false;
            while (e < end) {
                const int32_t w = targets[e++];
                if (order[w] < 0) {
                    call.edge = e;
                    order[w] = low[w] = next++;
                    stack[top++] = w;
                    calls[depth++] = {w, edge_start[w]};
                    deeper = true;
                    break;
                }
                if (comp[w] < 0 && order[w] < low[v])
                    low[v] = order[w];
            }
            if (deeper)
                continue;
            --depth;
            if (depth > 0 && low[v] < low[calls[depth - 1].node])
                low[calls[depth - 1].node] = low[v];
            if (low[v] != order[v])
                continue;
            int32_t w;
            do {
                w = stack[--top];
                comp[w] = count;
                members[listed++] = w;
            } while (w != v);
            start[++count] = listed;
        }
    }
    parts.start.resize(static_cast<std::size_t>(count) + 1);
}

// close_sets() for sets of at most 64 x W positions: each component's set is W words of bits,
// the union of its nodes' own positions and of its successors' words (a component's own words
// are still 0 while its nodes are read, so its inner edges add nothing).
template <int W>
void close_by_bits(const Sets &own, const Edges &edges, const Components &parts,
                   std::vector<uint64_t> &bits)
{
    const int32_t count = parts.count();
    bits.assign(static_cast<std::size_t>(count) * W, 0);
    for (int32_t c = 0; c < count; ++c) {
        uint64_t set[W] = {};
        for (int32_t i = parts.start[c]; i < parts.start[c + 1]; ++i) {
            const int32_t v = parts.members[i];
            for (int32_t k = own.start[v]; k < own.start[v + 1]; ++k)
                set[own.items[k] >> 6] |= uint64_t{1} << (own.items[k] & 63);
            for (int32_t k = edges.start[v]; k < edges.start[v + 1]; ++k) {
                const uint64_t *from = &bits[static_cast<std::size_t>(parts.comp[edges.items[k]]) * W];
                for (int q = 0; q < W; ++q)
                    set[q] |= from[q];
            }
        }
        for (int q = 0; q < W; ++q)
            bits[static_cast<std::size_t>(c) * W + q] = set[q];
    }
}

// close_sets() for wider sets: each component's positions gathered once each by `mark`, then
// sorted; a successor's set is read by index, since appending may move the array.
void close_by_lists(const Sets &own, const Edges &edges, const Components &parts, int32_t width,
                    Sets &value)
{
    const int32_t count = parts.count();
    value.start.reserve(static_cast<std::size_t>(count) + 1);
    std::vector<int32_t> &items = value.items;
    std::vector<int32_t> mark(static_cast<std::size_t>(width), -1);
    for (int32_t c = 0; c < count; ++c) {
        const std::size_t first = items.size();
        auto take = [&](std::size_t from, std::size_t to, const std::vector<int32_t> &source) {
            for (std::size_t i = from; i < to; ++i) {
                const int32_t p = source[i];
                if (mark[p] != c) {
                    mark[p] = c;
                    items.push_back(p);
                }
            }
        };
        for (int32_t i = parts.start[c]; i < parts.start[c + 1]; ++i) {
            const int32_t v = parts.members[i];
            take(own.start[v], own.start[v + 1], own.items);
            for (int32_t w : edges[v])
                if (parts.comp[w] != c)
                    take(value.start[parts.comp[w]], value.start[parts.comp[w] + 1], items);
        }
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
        value.start.push_back(static_cast<int32_t>(items.size()));
    }
}

}  // namespace

std::vector<int32_t> components(const Edges &edges, int32_t &count)
{
    Components parts = component_members(edges);
    count = parts.count();
    return std::move(parts.comp);
}

Components component_members(const Edges &edges)
{
    Components parts;
    tarjan(edges, parts);
    return parts;
}

static void close_into(const Sets &own, const Edges &edges, const Components &parts, int32_t width,
                       ClosedSets &closed)
{
    const int32_t words = (width + 63) / 64;
    closed.words = words <= 1 ? 1 : words <= 2 ? 2 : words <= 4 ? 4 : 0;
    if (closed.words == 1)
        close_by_bits<1>(own, edges, parts, closed.bits);
    else if (closed.words == 2)
        close_by_bits<2>(own, edges, parts, closed.bits);
    else if (closed.words == 4)
        close_by_bits<4>(own, edges, parts, closed.bits);
    else
        close_by_lists(own, edges, parts, width, closed.value);
}

ClosedSets close_sets(const Sets &own, const Edges &edges, const Components &parts, int32_t width)
{
    ClosedSets closed;
    closed.comp = parts.comp;
    close_into(own, edges, parts, width, closed);
    return closed;
}

ClosedSets close_sets(const Sets &own, const Edges &edges, int32_t width)
{
    Components parts = component_members(edges);
    ClosedSets closed;
    close_into(own, edges, parts, width, closed);
    closed.comp = std::move(parts.comp);
    return closed;
}

// Walks each alternative up to its first terminal or non-nullable nonterminal, whose edge is still
// added. For A ::= B C d with only B nullable, A gets edges to B and C. Repeated pairs are left
// for build to drop.
void add_first_edges(const Grammar &g, const std::vector<bool> &nullable, ListBuilder &edges)
{
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives)
            for (int32_t s : alt) {
                int32_t k = g.rule_of[s];
                if (k < 0)
                    break;
                edges.add(static_cast<int32_t>(r), k);
                if (!nullable[k])
                    break;
            }
}

Edges first_edges(const Grammar &g, const std::vector<bool> &nullable)
{
    ListBuilder edges;
    add_first_edges(g, nullable, edges);
    return edges.build(static_cast<int32_t>(g.rules.size()));
}

std::vector<bool> deriving_rules(const Grammar &g, bool with_terminals)
{
    const std::size_t n = g.rules.size();
    std::size_t alternatives = 0;
    for (const Rule &rule : g.rules)
        alternatives += rule.alternatives.size();
    // Alternatives numbered across the grammar; `left` counts what each still waits for (-1: it
    // never derives such a string). A rule with an alternative that waits for nothing is done at
    // once, and its other alternatives are not followed; waiting[start[k] .. start[k + 1]) are
    // the alternatives of the other rules that wait for rule k.
    std::vector<int32_t> owner(alternatives), left(alternatives), start(n + 1, 0);
    std::vector<char> done(n, 0);
    std::vector<int32_t> ready;
    ready.reserve(n);
    std::size_t index = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            int32_t waits = 0;
            for (int32_t s : alt) {
                if (g.rule_of[s] >= 0) {
                    ++waits;
                } else if (!with_terminals) {
                    waits = -1;
                    break;
                }
            }
            owner[index] = static_cast<int32_t>(r);
            left[index++] = waits;
            if (waits == 0 && !done[r]) {
                done[r] = 1;
                ready.push_back(static_cast<int32_t>(r));
            }
        }
    index = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives)
            if (left[index++] > 0 && !done[r])
                for (int32_t s : alt)
                    if (g.rule_of[s] >= 0)
                        ++start[g.rule_of[s] + 1];
    for (std::size_t k = 0; k < n; ++k)
        start[k + 1] += start[k];
    std::vector<int32_t> waiting(static_cast<std::size_t>(start[n])), fill(start.begin(), start.end() - 1);
    index = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            if (left[index] > 0 && !done[r])
                for (int32_t s : alt)
                    if (g.rule_of[s] >= 0)
                        waiting[fill[g.rule_of[s]]++] = static_cast<int32_t>(index);
            ++index;
        }
    while (!ready.empty()) {
        const int32_t k = ready.back();
        ready.pop_back();
        for (int32_t i = start[k]; i < start[k + 1]; ++i) {
            const int32_t alt = waiting[i];
            if (--left[alt] == 0 && !done[owner[alt]]) {
                done[owner[alt]] = 1;
                ready.push_back(owner[alt]);
            }
        }
    }
    return std::vector<bool>(done.begin(), done.end());
}

// A counting sort by node.
Lists ListBuilder::grouped(int32_t nodes) const
{
    Lists lists;
    std::vector<int32_t> &start = lists.start;
    std::vector<int32_t> &items = lists.items;
    start.assign(static_cast<std::size_t>(nodes) + 1, 0);
    for (const auto &pair : pairs)
        ++start[pair.first + 1];
    for (int32_t v = 0; v < nodes; ++v)
        start[v + 1] += start[v];
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    items.resize(pairs.size());
    for (const auto &[v, number] : pairs)
        items[fill[v]++] = number;
    return lists;
}

// The lists grouped, then each sorted and closed up over the repeats it dropped: a short list
// (most are) by insertion as it is moved down, a longer one by std::sort.
Lists ListBuilder::build(int32_t nodes) const
{
    Lists lists = grouped(nodes);
    std::vector<int32_t> &start = lists.start;
    std::vector<int32_t> &items = lists.items;
    constexpr int32_t kShort = 16;
    int32_t kept = 0;
    int32_t *data = items.data();
    for (int32_t v = 0; v < nodes; ++v) {
        const int32_t begin = start[v], end = start[v + 1];
        start[v] = kept;
        if (end - begin <= kShort) {
            // The list is rebuilt at data[kept ..), which never passes the entry being read.
            int32_t *out = data + kept;
            int32_t size = 0;
            for (int32_t i = begin; i < end; ++i) {
                const int32_t x = data[i];
                int32_t j = size;
                while (j > 0 && out[j - 1] > x)
                    --j;
                if (j > 0 && out[j - 1] == x)
                    continue;
                for (int32_t k = size; k > j; --k)
                    out[k] = out[k - 1];
                out[j] = x;
                ++size;
            }
            kept += size;
            continue;
        }
        std::sort(data + begin, data + end);
        int32_t *last = std::unique(data + begin, data + end);
        kept = static_cast<int32_t>(std::move(data + begin, last, data + kept) - data);
    }
    start[nodes] = kept;
    items.resize(kept);
    return lists;
}

}  // namespace textbook
