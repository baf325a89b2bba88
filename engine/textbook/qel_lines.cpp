// qel_lines.cpp: the differences of Qel's lines (copied by take_snapshot) from the textbook sets.
// A missing symbol is explained by the first of three closures that holds it: Qel's own rules
// with every reference resolved (so the fixed passes lost it), FOLLOW from one neighbour with the
// textbook FIRST (so a neighbour's FIRST line lacked it), else the textbook's own reach past a
// symbol that derives the empty word.
#include "engine/textbook/qel_lines.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "engine/textbook/graph.h"

namespace textbook {

// ==== Qel's rules, every reference resolved ====

// FIRST from the first symbol of each alternative; position terminals.size() stands for "$".
static ClosedSets qel_first(const Grammar &p)
{
    const int32_t dollar = static_cast<int32_t>(p.terminals.size());
    ListBuilder own, edges;
    for (std::size_t r = 0; r < p.rules.size(); ++r)
        for (const auto &alt : p.rules[r].alternatives) {
            const int32_t rule = static_cast<int32_t>(r);
            if (alt.empty())
                own.add(rule, dollar);
            else if (p.rule_of[alt[0]] < 0)
                own.add(rule, p.terminal_pos[alt[0]]);
            else
                edges.add(rule, p.rule_of[alt[0]]);
        }
    const int32_t n = static_cast<int32_t>(p.rules.size());
    const Lists own_lists = own.grouped(n), edge_lists = edges.grouped(n);
    own = {};  // the pairs are given back before the closure makes its arrays
    edges = {};
    return close_sets(own_lists, edge_lists, dollar + 1);
}

// The graph of FOLLOW from one neighbour: an edge from a nonterminal at an alternative's end to
// the alternative's rule. It is the same whichever FIRST lines the neighbours give, so the two
// closures over it share its edges and components.
struct NeighbourGraph {
    Edges edges;
    Components parts;
};

static NeighbourGraph neighbour_graph(const Grammar &p)
{
    const int32_t n = static_cast<int32_t>(p.rules.size());
    ListBuilder edges;
    edges.reserve(p.rules.size());
    for (int32_t r = 0; r < n; ++r)
        for (const auto &alt : p.rules[r].alternatives)
            if (!alt.empty() && p.rule_of[alt.back()] >= 0)
                edges.add(p.rule_of[alt.back()], r);
    NeighbourGraph graph{edges.grouped(n), {}};
    edges = {};
    graph.parts = component_members(graph.edges);
    return graph;
}

// FOLLOW from the one symbol after each occurrence, a nonterminal's FIRST given by `first_of`
// (terminal ids), the rule's FOLLOW at an alternative's end.
template <typename FirstOf>
static ClosedSets neighbour_follow(const Grammar &p, const NeighbourGraph &graph, FirstOf first_of)
{
    const int32_t n = static_cast<int32_t>(p.rules.size());
    ListBuilder own;
    for (int32_t r = 0; r < n; ++r)
        for (const auto &alt : p.rules[r].alternatives)
            for (std::size_t i = 0; i + 1 < alt.size(); ++i) {
                int32_t b = p.rule_of[alt[i]];
                if (b < 0)
                    continue;
                if (p.rule_of[alt[i + 1]] < 0)
                    own.add(b, p.terminal_pos[alt[i + 1]]);
                else
                    for (int32_t t : first_of(p.rule_of[alt[i + 1]]))
                        if (p.terminal_pos[t] >= 0)
                            own.add(b, p.terminal_pos[t]);
            }
    const Lists own_lists = own.grouped(n);
    own = {};
    return close_sets(own_lists, graph.edges, graph.parts, static_cast<int32_t>(p.terminals.size()) + 1);
}

// ==== the differences ====

// Whether rule r's closed set holds terminal `id`.
static bool holds(const Grammar &p, const ClosedSets &sets, int32_t r, int32_t id)
{
    const int32_t pos = p.terminal_pos[id];
    return pos >= 0 && sets.holds(static_cast<std::size_t>(r), pos);
}

// Symbols of `want` missing from `have` and those of `have` not in `want`, with their reasons;
// each list is gathered in `scratch` first and given to `d` at its size.
template <typename Explain>
static void compare(std::span<const int32_t> want, const std::vector<int32_t> &have,
                    std::vector<int32_t> &mark, int32_t epsilon, Explain explain, Difference &d,
                    std::vector<std::pair<int32_t, Reason>> &scratch)
{
    for (int32_t t : have)
        mark[t] = 1;
    scratch.clear();
    for (int32_t t : want)
        if (mark[t] != 1)
            scratch.push_back({t, explain(t)});
        else
            mark[t] = 2;
    if (!scratch.empty())
        d.missing.assign(scratch.begin(), scratch.end());
    scratch.clear();
    for (int32_t t : have) {
        if (mark[t] == 1)
            scratch.push_back({t, t == epsilon ? Reason::EpsilonTerminal : Reason::FirstSymbolOnly});
        mark[t] = 0;
    }
    if (!scratch.empty())
        d.extra.assign(scratch.begin(), scratch.end());
}

static bool differs(const Difference &d)
{
    return !d.missing.empty() || !d.extra.empty() || d.missing_special || d.extra_empty;
}

// The closures that explain missing symbols, each made the first time it is needed: most
// lines lack nothing but the end marker.
struct Explainer {
    const Grammar &plain;
    const QelLines &q;
    const Analysis &a;
    std::optional<ClosedSets> first1, follow1, follow_full;
    std::optional<NeighbourGraph> neighbours;

    const NeighbourGraph &neighbour_edges()
    {
        if (!neighbours)
            neighbours = neighbour_graph(plain);
        return *neighbours;
    }

    const ClosedSets &qel_first_closed()
    {
        if (!first1)
            first1 = qel_first(plain);
        return *first1;
    }
    const ClosedSets &qel_follow_closed()
    {
        if (!follow1)
            follow1 = neighbour_follow(plain, neighbour_edges(), [&](int32_t k) -> std::span<const int32_t> {
                return q.first[k];
            });
        return *follow1;
    }
    const ClosedSets &full_follow_closed()
    {
        if (!follow_full)
            follow_full = neighbour_follow(plain, neighbour_edges(), [&](int32_t k) -> std::span<const int32_t> {
                return a.first[k].terminals;
            });
        return *follow_full;
    }
    Reason first_reason(int32_t r, int32_t t)
    {
        return holds(plain, qel_first_closed(), r, t) ? Reason::Unresolved : Reason::FirstSymbolOnly;
    }
    // The rows of rule r in the two FOLLOW closures when they are rows of bits, each fetched the
    // first time one of the rule's missing symbols asks for it.
    struct FollowRows {
        const uint64_t *qel = nullptr;
        const uint64_t *full = nullptr;
    };
    Reason follow_reason(int32_t r, int32_t t, FollowRows &rows)
    {
        const int32_t pos = plain.terminal_pos[t];
        if (pos < 0 || qel_follow_closed().words == 0)
            return holds(plain, qel_follow_closed(), r, t)    ? Reason::Unresolved
                   : holds(plain, full_follow_closed(), r, t) ? Reason::NeighbourFirst
                                                              : Reason::NullableNeighbour;
        const uint64_t bit = uint64_t{1} << (pos & 63);
        if (!rows.qel)
            rows.qel = qel_follow_closed().row(static_cast<std::size_t>(r));
        if (rows.qel[pos >> 6] & bit)
            return Reason::Unresolved;
        if (!rows.full)
            rows.full = full_follow_closed().row(static_cast<std::size_t>(r));
        return (rows.full[pos >> 6] & bit) ? Reason::NeighbourFirst : Reason::NullableNeighbour;
    }
    Reason empty_reason(int32_t r, int32_t epsilon)
    {
        if (qel_first_closed().holds(static_cast<std::size_t>(r), static_cast<int32_t>(plain.terminals.size())))
            return Reason::Unresolved;
        return epsilon >= 0 ? Reason::EpsilonTerminal : Reason::FirstSymbolOnly;
    }
};

std::vector<Difference> qel_differences(const Grammar &plain, const QelLines &q, const Grammar &g,
                                        const Analysis &a, int32_t epsilon)
{
    Explainer why{plain, q, a, {}, {}, {}, {}};
    std::vector<int32_t> mark(plain.names.size(), 0);
    std::vector<std::pair<int32_t, Reason>> scratch;
    std::vector<Difference> out;
    // Qel's FOLLOW lines hold no end marker, so every rule whose FOLLOW has it is one.
    std::size_t follow_ends = 0;
    for (const TerminalSet &follow : a.follow)
        follow_ends += follow.special;
    out.reserve(follow_ends);
    for (int32_t r = 0; r < static_cast<int32_t>(g.rules.size()); ++r) {
        Difference f{false, r, {}, {}};
        compare(a.first[r].terminals, q.first[r], mark, epsilon,
                [&](int32_t t) { return why.first_reason(r, t); }, f, scratch);
        f.missing_special = a.first[r].special && !q.first_empty[r];
        if (f.missing_special)
            f.special_reason = why.empty_reason(r, epsilon);
        f.extra_empty = q.first_empty[r] && !a.first[r].special;
        if (differs(f))
            out.push_back(std::move(f));
        Difference w{true, r, {}, {}};
        Explainer::FollowRows rows;
        compare(a.follow[r].terminals, q.follow[r], mark, epsilon,
                [&](int32_t t) { return why.follow_reason(r, t, rows); }, w, scratch);
        w.missing_special = a.follow[r].special;
        w.special_reason = Reason::NoEndMarker;
        if (differs(w))
            out.push_back(std::move(w));
    }
    return out;
}

}  // namespace textbook
