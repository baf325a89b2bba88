// graph.cpp: components by Tarjan's method without recursion, and sets closed component by
// component in the order Tarjan's method finds them, which puts successors first.
#include "engine/textbook/graph.h"

#include <algorithm>

namespace textbook {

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
            auto &[v, e] = calls.back();
            if (e < edges[v].size()) {
                int32_t w = edges[v][e++];
                if (order[w] < 0) {
                    order[w] = low[w] = next++;
                    stack.push_back(w);
                    calls.push_back({w, 0});
                } else if (comp[w] < 0) {
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            int32_t done = v;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            if (low[done] != order[done])
                continue;
            int32_t w;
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

Sets close_sets(const Sets &own, const Edges &edges, int32_t width)
{
    int32_t count = 0;
    std::vector<int32_t> comp = components(edges, count);
    // The members of component c are order[start[c] .. start[c + 1]), by a counting sort.
    const int32_t n = static_cast<int32_t>(edges.size());
    std::vector<int32_t> start(count + 1, 0), order(n);
    for (int32_t v = 0; v < n; ++v)
        ++start[comp[v] + 1];
    for (int32_t c = 0; c < count; ++c)
        start[c + 1] += start[c];
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int32_t v = 0; v < n; ++v)
        order[fill[comp[v]]++] = v;
    Sets value(count);
    std::vector<int32_t> mark(width, -1);
    for (int32_t c = 0; c < count; ++c) {
        std::vector<int32_t> &out = value[c];
        auto take = [&](const std::vector<int32_t> &set) {
            for (int32_t p : set)
                if (mark[p] != c) {
                    mark[p] = c;
                    out.push_back(p);
                }
        };
        for (int32_t i = start[c]; i < start[c + 1]; ++i) {
            const int32_t v = order[i];
            take(own[v]);
            for (int32_t w : edges[v])
                if (comp[w] != c)
                    take(value[comp[w]]);
        }
        std::sort(out.begin(), out.end());
    }
    Sets result(n);
    for (int32_t v = 0; v < n; ++v) {
        if (start[comp[v] + 1] - start[comp[v]] == 1)
            result[v] = std::move(value[comp[v]]);  // no other node needs it
        else
            result[v] = value[comp[v]];
    }
    return result;
}

Edges first_edges(const Grammar &g, const std::vector<bool> &nullable)
{
    Edges edges(g.rules.size());
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives)
            for (int32_t s : alt) {
                int32_t k = g.rule_of[s];
                if (k < 0)
                    break;
                edges[r].push_back(k);
                if (!nullable[k])
                    break;
            }
    sort_unique(edges);
    return edges;
}

std::vector<bool> deriving_rules(const Grammar &g, bool with_terminals)
{
    const std::size_t n = g.rules.size();
    std::vector<bool> done(n, false);
    std::vector<std::vector<std::pair<int32_t, int32_t>>> waiting(n);  // (rule, alternative)
    std::vector<std::vector<int32_t>> left(n);
    std::vector<int32_t> ready;
    for (std::size_t r = 0; r < n; ++r) {
        const auto &alts = g.rules[r].alternatives;
        left[r].assign(alts.size(), 0);
        for (std::size_t a = 0; a < alts.size(); ++a) {
            bool blocked = false;
            for (int32_t s : alts[a])
                blocked = blocked || (g.rule_of[s] < 0 && !with_terminals);
            for (int32_t s : alts[a])
                if (!blocked && g.rule_of[s] >= 0) {
                    ++left[r][a];
                    waiting[g.rule_of[s]].push_back({static_cast<int32_t>(r), static_cast<int32_t>(a)});
                }
            if (!blocked && left[r][a] == 0 && !done[r]) {
                done[r] = true;
                ready.push_back(static_cast<int32_t>(r));
            }
        }
    }
    while (!ready.empty()) {
        int32_t k = ready.back();
        ready.pop_back();
        for (auto [r, a] : waiting[k])
            if (--left[r][a] == 0 && !done[r]) {
                done[r] = true;
                ready.push_back(r);
            }
    }
    return done;
}

void sort_unique(std::vector<std::vector<int32_t>> &lists)
{
    for (auto &l : lists) {
        std::sort(l.begin(), l.end());
        l.erase(std::unique(l.begin(), l.end()), l.end());
    }
}

}  // namespace textbook
