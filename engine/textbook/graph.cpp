// graph.cpp: components by Tarjan's method without recursion, and sets closed component by
// component in the order Tarjan's method finds them, which puts successors first.
#include "engine/textbook/graph.h"

#include <algorithm>

namespace textbook {

// Finds strongly connected components with explicit stacks, and uses their numbering to give every
// node the union of the sets it reaches. Successor components get lower numbers, so close_sets can
// work upwards and find each successor's set already finished. ListBuilder::build packs loose
// pairs into the lists that both functions read, and first_edges uses it for the "may begin with"
// graph. deriving_rules needs no components: it counts down what each alternative still waits for
// until no further rule becomes ready.
std::vector<int32_t> components(const Edges &edges, int32_t &count)
{
    const int32_t n = static_cast<int32_t>(edges.size());
    std::vector<int32_t> order(n, -1), low(n, 0), comp(n, -1), stack;
    std::vector<std::pair<int32_t, std::size_t>> calls;  // node and its next edge
    int32_t next = 0;
    count = 0;
    for (int32_t root = 0; root < n; ++root) {
        if (order[root] >= 0)
            continue;
        calls.push_back({root, 0});
        order[root] = low[root] = next++;
        stack.push_back(root);
        while (!calls.empty()) {
            // These are references into calls, so the push_back below may invalidate them; e is
            // advanced before it, and neither is used after it in that pass.
            auto &[v, e] = calls.back();
            if (e < edges[v].size()) {
                int32_t w = edges[v][e++];
                if (order[w] < 0) {
                    order[w] = low[w] = next++;
                    stack.push_back(w);
                    calls.push_back({w, 0});
                } else if (comp[w] < 0) {
                    // Only a node still on the stack, its component open, may lower low[v]; an
                    // edge into a finished component must not merge the two.
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            int32_t done = v;
            calls.pop_back();
            // Stands for the return from a recursive call: the parent takes over the lowest number
            // its child reached.
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            if (low[done] != order[done])
                continue;
            int32_t w;
            // Here done is the first visited node of its component, and all above it on the stack
            // belongs to it. With edges 0→1, 1→0 and 1→2, node 2 becomes component 0, then nodes 1
            // and 0 become component 1.
            do {
                w = stack.back();
                stack.pop_back();
                comp[w] = count;
            } while (w != done);
            ++count;
        }
    }
    return comp;
}

// Nodes of one component reach each other, so one set serves them all. Positions index mark
// directly and must stay below width.
ClosedSets close_sets(const Sets &own, const Edges &edges, int32_t width)
{
    int32_t count = 0;
    ClosedSets closed;
    closed.comp = components(edges, count);
    const std::vector<int32_t> &comp = closed.comp;
    // The members of component c are order[start[c] .. start[c + 1]), by a counting sort.
    const int32_t n = static_cast<int32_t>(edges.size());
    // Counts go one slot up so that the running sum yields starts: comp {1, 1, 0} gives start {0,
    // 1, 3} and order {2, 0, 1}.
    std::vector<int32_t> start(count + 1, 0), order(n);
    for (int32_t v = 0; v < n; ++v)
        ++start[comp[v] + 1];
    for (int32_t c = 0; c < count; ++c)
        start[c + 1] += start[c];
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int32_t v = 0; v < n; ++v)
        order[fill[comp[v]]++] = v;
    // Components are closed in order, each appended to value.items; a successor's set is read
    // by index, since appending may move the array.
    Sets &value = closed.value;
    value.start.reserve(count + 1);
    std::vector<int32_t> &items = value.items;
    // Holds the last component that took each position, which drops duplicates without clearing
    // the array between components.
    std::vector<int32_t> mark(width, -1);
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
        for (int32_t i = start[c]; i < start[c + 1]; ++i) {
            const int32_t v = order[i];
            take(own.start[v], own.start[v + 1], own.items);
            // Edges inside c are skipped because its set has no end recorded yet; the outer loop
            // takes those members' own positions anyway.
            for (int32_t w : edges[v])
                if (comp[w] != c)
                    take(value.start[comp[w]], value.start[comp[w] + 1], items);
        }
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
        value.start.push_back(static_cast<int32_t>(items.size()));
    }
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
    // Alternatives numbered across the grammar; `left` counts what each still waits for, and
    // waiting[start[k] .. start[k + 1]) are the alternatives that wait for rule k.
    std::vector<int32_t> owner, left, start(n + 1, 0);
    for (std::size_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            bool blocked = false;
            for (int32_t s : alt)
                blocked = blocked || (g.rule_of[s] < 0 && !with_terminals);
            owner.push_back(static_cast<int32_t>(r));
            // A blocked alternative is never entered in waiting, so its -1 is never counted down.
            // An empty one keeps 0 and is ready at once.
            left.push_back(blocked ? -1 : 0);
            for (int32_t s : alt)
                if (!blocked && g.rule_of[s] >= 0) {
                    // Counted per occurrence: in an alternative B B, left is 2 and B's waiting
                    // list names it twice, so finishing B brings it to 0.
                    ++left.back();
                    ++start[g.rule_of[s] + 1];
                }
        }
    for (std::size_t k = 0; k < n; ++k)
        start[k + 1] += start[k];
    std::vector<int32_t> waiting(start[n]), fill(start.begin(), start.end() - 1);
    // This pass must visit alternatives in the same order as the first, since index has to match
    // the positions in owner and left.
    std::size_t index = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            if (left[index] > 0)
                for (int32_t s : alt)
                    if (g.rule_of[s] >= 0)
                        waiting[fill[g.rule_of[s]]++] = static_cast<int32_t>(index);
            ++index;
        }
    std::vector<bool> done(n, false);
    std::vector<int32_t> ready;
    for (std::size_t i = 0; i < owner.size(); ++i)
        if (left[i] == 0 && !done[owner[i]]) {
            done[owner[i]] = true;
            ready.push_back(owner[i]);
        }
    while (!ready.empty()) {
        int32_t k = ready.back();
        ready.pop_back();
        // The done test lets each rule enter ready at most once, so each waiting entry is counted
        // down at most once, even in cyclic grammars.
        for (int32_t i = start[k]; i < start[k + 1]; ++i)
            if (--left[waiting[i]] == 0 && !done[owner[waiting[i]]]) {
                done[owner[waiting[i]]] = true;
                ready.push_back(owner[waiting[i]]);
            }
    }
    return done;
}

// A counting sort by node, then each list sorted and closed up over the repeats it dropped.
Lists ListBuilder::build(int32_t nodes) const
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
    int32_t kept = 0;
    for (int32_t v = 0; v < nodes; ++v) {
        auto begin = items.begin() + start[v], end = items.begin() + start[v + 1];
        std::sort(begin, end);
        end = std::unique(begin, end);
        // Overwriting start[v] is harmless, as the next pass reads only later entries, still the
        // old ones. Pairs (0,5), (0,5), (1,2) go from start {0, 2, 3} to {0, 1, 2} with items {5,
        // 2}.
        start[v] = kept;
        kept = static_cast<int32_t>(std::move(begin, end, items.begin() + kept) - items.begin());
    }
    start[nodes] = kept;
    items.resize(kept);
    return lists;
}

}  // namespace textbook
