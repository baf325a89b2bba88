// structure.cpp: left recursion from the components of the graph "A may begin with B": a rule
// that points to itself begins with itself, and every rule of a component of two or more comes
// back to itself through others, with a breadth-first search inside a small component for each
// shortest cycle and two breadth-first trees for all the cycles of a large one; reachability by
// a search from the start.
#include "engine/textbook/structure.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/textbook/graph.h"

namespace textbook {

static bool begins_with_itself(const Grammar &g, int32_t r)
{
    for (const auto &alt : g.rules[r].alternatives)
        if (!alt.empty() && alt[0] == g.rules[r].lhs)
            return true;
    return false;
}

// A cycle of `length` steps whose entries `next_entry` gives one by one, kept whole or, when it
// is longer than SHOWN_CYCLE, its first SHOWN_CYCLE entries.
template <typename Next>
static LeftRecursion kept_cycle(int32_t rule, int32_t length, Next next_entry)
{
    LeftRecursion l{rule, {}, length, false, false};
    const int32_t keep = length > SHOWN_CYCLE ? SHOWN_CYCLE : length + 1;
    l.cycle.reserve(keep);
    while (static_cast<int32_t>(l.cycle.size()) < keep)
        l.cycle.push_back(next_entry());
    return l;
}

// The shortest path from `from` back to itself through other rules of its component; `seen`
// is all -1 on entry and again on return.
static LeftRecursion shortest_cycle(const Edges &edges, const std::vector<int32_t> &comp,
                                    int32_t from, std::vector<int32_t> &seen)
{
    std::vector<int32_t> queue{from}, touched;
    int32_t last = -1;
    for (std::size_t head = 0; head < queue.size() && last < 0; ++head)
        for (int32_t w : edges[queue[head]]) {
            if (comp[w] != comp[from] || (w != from && seen[w] >= 0) || (w == from && head == 0))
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
    std::size_t k = 0;
    return kept_cycle(from, static_cast<int32_t>(cycle.size()) - 1, [&] { return cycle[k++]; });
}

// The cycles of a large component, in linear time: every member's cycle is its shortest path
// to the component's first rule `root` and the shortest path from the root back to it, so
// each cycle is found by walking two breadth-first trees rather than by a search of its own.
// The root's own cycle is the shortest through a rule that points back to it.
// A node of ComponentCycles' forward tree; depth -1 while the node is not in it.
struct CycleTreeNode {
    int32_t parent;
    int32_t depth;
    int32_t top;
};

class ComponentCycles {
public:
    using TreeNode = CycleTreeNode;
    // Arrays by rule that the components share, each entry back to "absent" once its component
    // is done, so that a grammar of many large components costs no array per component.
    struct Scratch {
        explicit Scratch(std::size_t n) : from_root(n, TreeNode{-1, -1, -1}), to_root(n, {-1, -1}),
                                          member(n, -1) {}
        std::vector<TreeNode> from_root;  // depth -1: not in the forward tree
        std::vector<std::pair<int32_t, int32_t>> to_root;  // next node, steps; steps -1: absent
        std::vector<int32_t> member;                     // index in the members, or -1
    };

    ComponentCycles(const Edges &edges, const std::vector<int32_t> &comp, int32_t root,
                    Scratch &scratch)
        : edges_(edges), root_(root), from_root_(scratch.from_root), to_root_(scratch.to_root),
          member_(scratch.member)
    {
        // Forward tree from the root; `top_` is the node at depth SHOWN_CYCLE on the way to a
        // deeper node, so that the start of any tree path costs at most SHOWN_CYCLE steps.
        std::vector<int32_t> queue{root};
        from_root_[root] = {root, 0, root};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int32_t v = queue[head];
            for (int32_t w : edges[v])
                if (comp[w] == comp[root] && from_root_[w].depth < 0) {
                    const TreeNode above = from_root_[v];
                    const int32_t depth = above.depth + 1;
                    from_root_[w] = TreeNode{v, depth, depth <= SHOWN_CYCLE ? w : above.top};
                    queue.push_back(w);
                }
        }
        // Backward tree to the root over the reversed edges of the component: for each member,
        // the members with an edge to it, in the order of the members and of their edges.
        const std::size_t m = queue.size();
        for (std::size_t i = 0; i < m; ++i)
            member_[queue[i]] = static_cast<int32_t>(i);
        ListBuilder reversed;
        for (int32_t v : queue)
            for (int32_t w : edges[v])
                if (comp[w] == comp[root] && w != v)
                    reversed.add(member_[w], v);
        const Lists into = reversed.grouped(static_cast<int32_t>(m));
        to_root_[root] = {root, 0};
        std::vector<int32_t> back{root};
        for (std::size_t head = 0; head < back.size(); ++head)
            for (int32_t v : into[static_cast<std::size_t>(member_[back[head]])])
                if (to_root_[v].second < 0) {
                    to_root_[v] = std::make_pair(back[head], to_root_[back[head]].second + 1);
                    back.push_back(v);
                }
        members_ = std::move(queue);
    }
    ~ComponentCycles()
    {
        for (int32_t v : members_) {
            from_root_[v] = TreeNode{-1, -1, -1};
            to_root_[v] = {-1, -1};
            member_[v] = -1;
        }
    }
    ComponentCycles(const ComponentCycles &) = delete;
    ComponentCycles &operator=(const ComponentCycles &) = delete;
    const std::vector<int32_t> &members() const { return members_; }

    LeftRecursion cycle(int32_t v) const
    {
        if (v == root_)
            return root_cycle();
        // v, the path to the root, then the tree path from the root down to v.
        int32_t at = v, taken = 0;
        const int32_t to = to_root_[v].second, down = from_root_[v].depth;
        std::vector<int32_t> path;
        return kept_cycle(v, to + down, [&]() -> int32_t {
            if (taken == 0) {
                ++taken;
                return v;
            }
            if (taken <= to) {
                ++taken;
                return at = to_root_[at].first;
            }
            if (path.empty())
                path = tree_path(v, SHOWN_CYCLE);
            return path[static_cast<std::size_t>(taken++ - to - 1)];
        });
    }

private:
    // The first `limit` nodes after the root on the tree path from the root to v (v last when
    // the path is that short).
    std::vector<int32_t> tree_path(int32_t v, int32_t limit) const
    {
        std::vector<int32_t> path;
        for (int32_t u = from_root_[v].top; u != root_; u = from_root_[u].parent)
            path.push_back(u);
        std::reverse(path.begin(), path.end());
        if (static_cast<int32_t>(path.size()) > limit)
            path.resize(static_cast<std::size_t>(limit));
        return path;
    }
    LeftRecursion root_cycle() const
    {
        int32_t best = -1;
        for (int32_t v : members_)
            if (v != root_ && std::binary_search(edges_[v].begin(), edges_[v].end(), root_) &&
                (best < 0 || from_root_[v].depth < from_root_[best].depth))
                best = v;
        const int32_t length = from_root_[best].depth + 1;
        std::vector<int32_t> path = tree_path(best, SHOWN_CYCLE);
        std::size_t k = 0;
        return kept_cycle(root_, length, [&]() -> int32_t {
            const std::size_t i = k++;
            return i == 0 || i > path.size() ? root_ : path[i - 1];
        });
    }

    const Edges &edges_;
    int32_t root_;
    std::vector<TreeNode> &from_root_;
    std::vector<std::pair<int32_t, int32_t>> &to_root_;
    std::vector<int32_t> &member_;
    std::vector<int32_t> members_;
};

std::vector<LeftRecursion> left_recursion(const Grammar &g, const std::vector<bool> &nullable)
{
    Edges edges = first_edges(g, nullable);
    const int32_t n = static_cast<int32_t>(g.rules.size());
    int32_t count = 0;
    std::vector<int32_t> comp = components(edges, count);
    std::vector<int32_t> size(count, 0), seen(n, -1), root(count, -1);
    for (int32_t r = 0; r < n; ++r) {
        ++size[comp[r]];
        if (root[comp[r]] < 0)
            root[comp[r]] = r;
    }
    // The large components' cycles, each component walked once; `through` is made at the first.
    std::vector<LeftRecursion> through;
    std::optional<ComponentCycles::Scratch> scratch;  // made at the first large component
    for (int32_t c = 0; c < count; ++c)
        if (size[c] > SHORTEST_COMPONENT) {
            if (!scratch) {
                scratch.emplace(static_cast<std::size_t>(n));
                through.assign(static_cast<std::size_t>(n), LeftRecursion{-1, {}, 0, false, false});
            }
            ComponentCycles cycles(edges, comp, root[c], *scratch);
            for (int32_t v : cycles.members())
                through[v] = cycles.cycle(v);
        }
    std::vector<LeftRecursion> found;
    std::size_t recursions = 0;
    for (int32_t r = 0; r < n; ++r)
        recursions += std::binary_search(edges[r].begin(), edges[r].end(), r) + (size[comp[r]] >= 2);
    found.reserve(recursions);
    for (int32_t r = 0; r < n; ++r) {
        if (std::binary_search(edges[r].begin(), edges[r].end(), r))
            found.push_back(LeftRecursion{r, {r, r}, 1, true, begins_with_itself(g, r)});
        if (size[comp[r]] < 2)
            continue;
        found.push_back(size[comp[r]] > SHORTEST_COMPONENT ? std::move(through[r])
                                                           : shortest_cycle(edges, comp, r, seen));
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
