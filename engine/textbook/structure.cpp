// structure.cpp: left recursion from the components of the graph "A may begin with B", with a
// breadth-first search inside a component for each shortest cycle; reachability by a search
// from the start.
#include "engine/textbook/structure.h"

#include <algorithm>

#include "engine/textbook/graph.h"

namespace textbook {

static bool begins_with_itself(const Grammar &g, int32_t r)
{
    for (const auto &alt : g.rules[r].alternatives)
        if (!alt.empty() && alt[0] == g.rules[r].lhs)
            return true;
    return false;
}

// The shortest path from `from` back to itself inside its component; `seen` is all -1 on entry
// and again on return.
static std::vector<int32_t> shortest_cycle(const Edges &edges, const std::vector<int32_t> &comp,
                                           int32_t from, std::vector<int32_t> &seen)
{
    std::vector<int32_t> queue{from}, touched;
    int32_t last = -1;
    for (std::size_t head = 0; head < queue.size() && last < 0; ++head)
        for (int32_t w : edges[queue[head]]) {
            if (comp[w] != comp[from] || (w != from && seen[w] >= 0))
                continue;
            if (w == from) {
                last = queue[head];
                break;
            }
            seen[w] = queue[head];
            touched.push_back(w);
            queue.push_back(w);
        }
    std::vector<int32_t> cycle{from};
    for (int32_t v = last; v != from; v = seen[v])
        cycle.push_back(v);
    cycle.push_back(from);
    std::reverse(cycle.begin() + 1, cycle.end() - 1);
    for (int32_t v : touched)
        seen[v] = -1;
    return cycle;
}

std::vector<LeftRecursion> left_recursion(const Grammar &g, const std::vector<bool> &nullable)
{
    Edges edges = first_edges(g, nullable);
    int32_t count = 0;
    std::vector<int32_t> comp = components(edges, count);
    std::vector<int32_t> size(count, 0), seen(g.rules.size(), -1);
    for (int32_t c : comp)
        ++size[c];
    std::vector<LeftRecursion> found;
    for (int32_t r = 0; r < static_cast<int32_t>(g.rules.size()); ++r) {
        bool self = std::binary_search(edges[r].begin(), edges[r].end(), r);
        if (!self && size[comp[r]] < 2)
            continue;
        std::vector<int32_t> cycle = self ? std::vector<int32_t>{r, r}
                                          : shortest_cycle(edges, comp, r, seen);
        found.push_back(LeftRecursion{r, std::move(cycle), begins_with_itself(g, r)});
    }
    return found;
}

std::vector<bool> unreachable_rules(const Grammar &g)
{
    std::vector<bool> unreached(g.rules.size(), true);
    std::vector<int32_t> todo;
    if (!g.rules.empty()) {
        unreached[0] = false;
        todo.push_back(0);
    }
    while (!todo.empty()) {
        int32_t r = todo.back();
        todo.pop_back();
        for (const auto &alt : g.rules[r].alternatives)
            for (int32_t s : alt) {
                int32_t k = g.rule_of[s];
                if (k >= 0 && unreached[k]) {
                    unreached[k] = false;
                    todo.push_back(k);
                }
            }
    }
    return unreached;
}

std::vector<bool> unproductive_rules(const Grammar &g)
{
    std::vector<bool> unproductive = deriving_rules(g, true);
    unproductive.flip();
    return unproductive;
}

}  // namespace textbook
