// textbook.cpp: the textbook analysis of a plain grammar: nullable by a work list, FIRST and
// FOLLOW closed over one graph of 2 x rules nodes, then the prediction sets, the table's
// non-empty cells and the conflicts.
#include "engine/textbook/textbook.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/textbook/graph.h"

namespace textbook {

// ==== the plain grammar ====

void number_terminals(Grammar &g)
{
    g.terminals.clear();
    g.terminal_pos.assign(g.names.size(), -1);
    for (const Rule &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                if (g.rule_of[s] < 0 && g.terminal_pos[s] < 0) {
                    g.terminal_pos[s] = static_cast<int32_t>(g.terminals.size());
                    g.terminals.push_back(s);
                }
}

Grammar with_epsilon(const Grammar &g, const std::string &name)
{
    auto it = std::find(g.names.begin(), g.names.end(), name);
    if (it == g.names.end() || g.terminal_pos[it - g.names.begin()] < 0)
        return g;
    const int32_t eps = static_cast<int32_t>(it - g.names.begin());
    Grammar out = g;
    for (Rule &rule : out.rules)
        for (auto &alt : rule.alternatives)
            alt.erase(std::remove(alt.begin(), alt.end(), eps), alt.end());
    number_terminals(out);
    return out;
}

// ==== FIRST and FOLLOW ====

namespace {

// The graph of FIRST and FOLLOW as it is built: nodes 0 .. n-1 are FIRST of the rules, n .. 2n-1
// their FOLLOW, and further nodes stand for places behind nullable nonterminals; positions are
// terminal_pos, and position terminals.size() is the end marker.
struct SetGraph {
    const Grammar &g;
    const std::vector<bool> &nullable;
    ListBuilder own, edges;
    int32_t nodes;

    // What follows a place in an alternative: a node of the graph (0 or more), or the terminal
    // at position p, written -2 - p.
    void add_follower(int32_t node, int32_t follower)
    {
        if (follower >= 0)
            edges.add(node, follower);
        else
            own.add(node, -2 - follower);
    }
    void first_alternative(int32_t r, const std::vector<int32_t> &alt);
    void follow_alternative(int32_t r, const std::vector<int32_t> &alt);
};

// FIRST of rule r from one alternative: the terminal after a prefix that derives ε (the
// nonterminals of that prefix are first_edges).
void SetGraph::first_alternative(int32_t r, const std::vector<int32_t> &alt)
{
    for (int32_t s : alt) {
        if (g.rule_of[s] < 0) {
            own.add(r, g.terminal_pos[s]);
            return;
        }
        if (!nullable[g.rule_of[s]])
            return;
    }
}

// FOLLOW of the nonterminals of one alternative of rule r, read from its end: each place gets
// what follows it, and a nullable nonterminal gets a node of its own (numbered from `nodes` on)
// for "its FIRST and what follows it", so that a long run of nullable symbols costs one node
// each, not a pair each.
void SetGraph::follow_alternative(int32_t r, const std::vector<int32_t> &alt)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    int32_t follower = n + r;
    for (std::size_t i = alt.size(); i-- > 0;) {
        int32_t b = g.rule_of[alt[i]];
        if (b < 0) {
            follower = -2 - g.terminal_pos[alt[i]];
            continue;
        }
        add_follower(n + b, follower);
        if (!nullable[b]) {
            follower = b;
            continue;
        }
        const int32_t node = nodes++;
        edges.add(node, b);
        add_follower(node, follower);
        follower = node;
    }
}

}  // namespace

// The closed FIRST and FOLLOW sets of every rule, by the nodes of SetGraph.
static ClosedSets first_and_follow(const Grammar &g, const std::vector<bool> &nullable)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    const int32_t end = static_cast<int32_t>(g.terminals.size());
    SetGraph graph{g, nullable, {}, {}, 2 * n};
    // Each alternative gives FIRST one position at most, and each symbol of it one follower
    // (a nullable nonterminal two, and an edge of FIRST).
    std::size_t alternatives = 0, symbols = 0;
    for (const Rule &rule : g.rules) {
        alternatives += rule.alternatives.size();
        for (const auto &alt : rule.alternatives)
            symbols += alt.size();
    }
    graph.own.reserve(alternatives + symbols);
    graph.edges.reserve(2 * symbols);
    add_first_edges(g, nullable, graph.edges);
    for (int32_t r = 0; r < n; ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            graph.first_alternative(r, alt);
            graph.follow_alternative(r, alt);
        }
    if (n > 0)
        graph.own.add(n, end);
    const Lists own = graph.own.grouped(graph.nodes), edges = graph.edges.grouped(graph.nodes);
    graph.own = {};  // the pairs are given back before the closure makes its arrays
    graph.edges = {};
    return close_sets(own, edges, end + 1);
}

// The sets' terminal ids, gathered in one array (Analysis::set_items): each set's length is
// noted as it is made, and its view set once the array is whole and will not move, the sets
// lying in it one after another in the order made.
struct SetPool {
    std::vector<int32_t> &items;
    std::vector<uint32_t> lengths;  // in order made

    // Terminal ids of the positions that each(visit) visits in ascending order, the end
    // marker's position, if visited, made `special`.
    template <typename Each>
    TerminalSet add(const Grammar &g, bool special, Each each)
    {
        TerminalSet set;
        set.special = special;
        const std::size_t start = items.size();
        each([&](int32_t p) {
            if (p == static_cast<int32_t>(g.terminals.size()))
                set.special = true;
            else
                items.push_back(g.terminals[p]);
        });
        lengths.push_back(static_cast<uint32_t>(items.size() - start));
        return set;
    }
    // Gives each set its view, visiting them in the order in which they were made: by rule,
    // FIRST, FOLLOW, then the rule's predictions, predict_items[predict_start[r] ..).
    void place(Analysis &a, const std::vector<std::size_t> &predict_start) const
    {
        std::size_t k = 0, start = 0;
        auto view = [&](TerminalSet &set) {
            set.terminals = std::span<const int32_t>(items).subspan(start, lengths[k]);
            start += lengths[k++];
        };
        for (std::size_t r = 0; r < a.first.size(); ++r) {
            view(a.first[r]);
            view(a.follow[r]);
            for (std::size_t i = predict_start[r]; i < predict_start[r + 1]; ++i)
                view(a.predict_items[i]);
        }
    }
};

// ==== prediction, table and conflicts ====

// One prediction of an alternative on a lookahead (a terminal's position, -1 for the end).
struct Prediction {
    int32_t key;
    int32_t alternative;
    bool via_follow;  // the alternative derives ε and the lookahead follows the rule
    bool operator<(const Prediction &o) const
    {
        return key != o.key ? key < o.key : alternative < o.alternative;
    }
};

// Cells and conflicts of rule r from its predictions, sorted by lookahead then alternative.
// Most cells hold one alternative: a conflict is made only for a cell with more; the number of
// its alternatives, which follow the previous conflict's in conflict_items, goes to `lengths`.
static void fill_table(const Grammar &g, int32_t r, std::vector<Prediction> &preds, Analysis &a,
                       std::vector<uint32_t> &lengths)
{
    sort_short(preds.data(), preds.data() + preds.size());
    for (std::size_t i = 0; i < preds.size();) {
        const int32_t lookahead = preds[i].key < 0 ? END_MARKER : g.terminals[preds[i].key];
        std::size_t j = i + 1;
        while (j < preds.size() && preds[j].key == preds[i].key)
            ++j;
        a.cell_items.push_back(Cell{lookahead, preds[i].alternative});
        if (j - i > 1) {
            Conflict &c = a.conflicts.emplace_back(Conflict{r, lookahead, {}, false});
            lengths.push_back(static_cast<uint32_t>(j - i));
            for (std::size_t k = i; k < j; ++k) {
                a.conflict_items.push_back(preds[k].alternative);
                c.first_follow = c.first_follow || preds[k].via_follow;
            }
        }
        i = j;
    }
}

namespace {

// What the predictors read and where they write: the sets, the analysis's arrays, the pool of
// the prediction sets and the conflicts' lengths.
struct PredictorBase {
    const Grammar &g;
    const ClosedSets &sets;
    Analysis &a;
    SetPool &pool;
    std::vector<uint32_t> &conflict_lengths;
};

// The predictions of one rule after another, made from the closed sets. `mark` holds the
// alternative that took each position last, `positions` the positions of the alternative at
// hand, `out` the rule's predictions, which give its cells and conflicts (fill_table).
struct Predictor : PredictorBase {
    std::vector<int32_t> mark;
    std::vector<int32_t> positions;
    std::vector<Prediction> out;

    void add(int32_t p, int32_t alt, bool via_follow);
    void predict_rule(int32_t r);
};

// Adds a prediction of `alt` on position p unless it has one.
void Predictor::add(int32_t p, int32_t alt, bool via_follow)
{
    if (mark[p] == alt)
        return;
    mark[p] = alt;
    positions.push_back(p);
    out.push_back(Prediction{p == static_cast<int32_t>(g.terminals.size()) ? -1 : p, alt, via_follow});
}

// The predictions of every alternative of rule r, into a.predict_items and `out` (emptied first).
void Predictor::predict_rule(int32_t r)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    const auto &alts = g.rules[r].alternatives;
    out.clear();
    for (int32_t alt = 0; alt < static_cast<int32_t>(alts.size()); ++alt) {
        positions.clear();
        bool empty = true;
        for (int32_t s : alts[alt]) {
            int32_t k = g.rule_of[s];
            if (k < 0)
                add(g.terminal_pos[s], alt, false);
            else
                for (int32_t p : sets[k])
                    add(p, alt, false);
            if (k < 0 || !a.nullable[k]) {
                empty = false;
                break;
            }
        }
        if (empty)
            for (int32_t p : sets[n + r])
                add(p, alt, true);
        for (int32_t p : positions)
            mark[p] = -1;
        sort_short(positions.data(), positions.data() + positions.size());
        a.predict_items.push_back(pool.add(g, false, [&](auto visit) {
            for (int32_t p : positions)
                visit(p);
        }));
    }
    fill_table(g, r, out, a, conflict_lengths);
}

// The predictions of one rule after another from the sets' rows of W words of bits: an
// alternative's positions are the OR of the rows of its first symbols (up to one that does not
// derive the empty word), with the rule's FOLLOW row when they all do; the cells and conflicts
// are read off the alternatives' rows position by position, the end marker first, which gives
// them in the order fill_table() sorts them into; each position's lowest alternative and
// whether another one shares it are noted as the rows are made.
template <int W>
struct BitPredictor : PredictorBase {
    std::vector<std::array<uint64_t, W>> taken;  // by alternative of the rule at hand: its positions
    std::vector<std::array<uint64_t, W>> via;    // those it takes from FOLLOW alone
    uint64_t shared[W] = {};                     // positions of two alternatives or more
    std::array<int32_t, 64 * W> lowest{};        // by position: the lowest alternative on it

    // The cell of position p, and its conflict when another alternative shares it.
    void cell(int32_t r, int32_t p, int32_t lookahead)
    {
        a.cell_items.push_back(Cell{lookahead, lowest[static_cast<std::size_t>(p)]});
        if (shared[p >> 6] >> (p & 63) & 1)
            conflict(r, p, lookahead);
    }
    void conflict(int32_t r, int32_t p, int32_t lookahead);
    void predict_rule(int32_t r);
};

template <int W>
void BitPredictor<W>::conflict(int32_t r, int32_t p, int32_t lookahead)
{
    const int q = p >> 6;
    const uint64_t bit = uint64_t{1} << (p & 63);
    Conflict &c = a.conflicts.emplace_back(Conflict{r, lookahead, {}, false});
    uint32_t count = 0;
    for (int32_t alt = lowest[static_cast<std::size_t>(p)]; alt < static_cast<int32_t>(taken.size()); ++alt)
        if (taken[alt][q] & bit) {
            a.conflict_items.push_back(alt);
            c.first_follow = c.first_follow || (via[alt][q] & bit) != 0;
            ++count;
        }
    conflict_lengths.push_back(count);
}

template <int W>
void BitPredictor<W>::predict_rule(int32_t r)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    const int32_t end = static_cast<int32_t>(g.terminals.size());
    const auto &alts = g.rules[r].alternatives;
    taken.resize(alts.size());
    via.resize(alts.size());
    uint64_t any[W] = {};
    for (int q = 0; q < W; ++q)
        shared[q] = 0;
    for (std::size_t alt = 0; alt < alts.size(); ++alt) {
        uint64_t first[W] = {};
        bool empty = true;
        for (int32_t s : alts[alt]) {
            const int32_t k = g.rule_of[s];
            if (k < 0) {
                const int32_t p = g.terminal_pos[s];
                first[p >> 6] |= uint64_t{1} << (p & 63);
                empty = false;
                break;
            }
            const uint64_t *row = sets.row(static_cast<std::size_t>(k));
            for (int q = 0; q < W; ++q)
                first[q] |= row[q];
            if (!a.nullable[k]) {
                empty = false;
                break;
            }
        }
        const uint64_t *follow = sets.row(static_cast<std::size_t>(n + r));
        for (int q = 0; q < W; ++q) {
            via[alt][q] = empty ? follow[q] & ~first[q] : 0;
            taken[alt][q] = first[q] | via[alt][q];
            shared[q] |= taken[alt][q] & any[q];
            for (uint64_t fresh = taken[alt][q] & ~any[q]; fresh; fresh &= fresh - 1)
                lowest[static_cast<std::size_t>(q * 64 + __builtin_ctzll(fresh))] = static_cast<int32_t>(alt);
            any[q] |= taken[alt][q];
        }
        a.predict_items.push_back(pool.add(g, false, [&](auto visit) { each_bit(taken[alt].data(), W, visit); }));
    }
    if (any[end >> 6] >> (end & 63) & 1)
        cell(r, end, END_MARKER);
    each_bit(any, W, [&](int32_t p) {
        if (p != end)
            cell(r, p, g.terminals[p]);
    });
}

// Every rule's FIRST, FOLLOW, predictions, cells and conflicts, rule after rule.
template <typename RulePredictor>
void predict_rules(const Grammar &g, const ClosedSets &sets, Analysis &a, SetPool &pool,
                   RulePredictor &&predictor, std::vector<std::size_t> &predict_start,
                   std::vector<std::size_t> &cell_start)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    for (int32_t r = 0; r < n; ++r) {
        a.first.push_back(pool.add(g, a.nullable[r], [&](auto visit) { sets.each(static_cast<std::size_t>(r), visit); }));
        a.follow.push_back(pool.add(g, false, [&](auto visit) { sets.each(static_cast<std::size_t>(n + r), visit); }));
        predictor.predict_rule(r);
        predict_start.push_back(a.predict_items.size());
        cell_start.push_back(a.cell_items.size());
    }
}

}  // namespace

// The views of rows start[r] .. start[r + 1] of `items`, by rule.
template <typename T>
static std::vector<std::span<const T>> rows(const std::vector<T> &items,
                                            const std::vector<std::size_t> &start)
{
    std::vector<std::span<const T>> out;
    out.reserve(start.size() - 1);
    for (std::size_t r = 0; r + 1 < start.size(); ++r)
        out.push_back(std::span<const T>(items).subspan(start[r], start[r + 1] - start[r]));
    return out;
}

Analysis analyse(const Grammar &g)
{
    const int32_t n = static_cast<int32_t>(g.rules.size());
    Analysis a;
    a.nullable = deriving_rules(g, false);
    ClosedSets sets = first_and_follow(g, a.nullable);
    // Room for the arrays at once: one prediction set per alternative; a rule's cells lie on
    // its FIRST and, when it derives the empty word, its FOLLOW, so those sizes bound the cells,
    // and the prediction sets hold as many terminals as the cells unless a cell conflicts.
    std::size_t alternatives = 0, first_items = 0, follow_items = 0, cells = 0;
    for (int32_t r = 0; r < n; ++r) {
        alternatives += g.rules[r].alternatives.size();
        const std::size_t first = sets.count(static_cast<std::size_t>(r));
        const std::size_t follow = sets.count(static_cast<std::size_t>(n + r));
        first_items += first;
        follow_items += follow;
        cells += first + (a.nullable[r] ? follow : 0);
    }
    a.first.reserve(n);
    a.follow.reserve(n);
    a.predict_items.reserve(alternatives);
    a.set_items.reserve(first_items + follow_items + cells);
    a.cell_items.reserve(cells);
    std::vector<std::size_t> predict_start{0}, cell_start{0};
    predict_start.reserve(static_cast<std::size_t>(n) + 1);
    cell_start.reserve(static_cast<std::size_t>(n) + 1);
    std::vector<uint32_t> conflict_lengths;
    SetPool pool{a.set_items, {}};
    pool.lengths.reserve(2 * static_cast<std::size_t>(n) + alternatives);
    if (sets.words == 1)
        predict_rules(g, sets, a, pool, BitPredictor<1>{{g, sets, a, pool, conflict_lengths}, {}, {}, {}, {}},
                      predict_start, cell_start);
    else if (sets.words == 2)
        predict_rules(g, sets, a, pool, BitPredictor<2>{{g, sets, a, pool, conflict_lengths}, {}, {}, {}, {}},
                      predict_start, cell_start);
    else if (sets.words == 4)
        predict_rules(g, sets, a, pool, BitPredictor<4>{{g, sets, a, pool, conflict_lengths}, {}, {}, {}, {}},
                      predict_start, cell_start);
    else
        predict_rules(g, sets, a, pool,
                      Predictor{{g, sets, a, pool, conflict_lengths},
                                std::vector<int32_t>(g.terminals.size() + 1, -1), {}, {}},
                      predict_start, cell_start);
    pool.place(a, predict_start);
    a.predict = rows(a.predict_items, predict_start);
    a.table = rows(a.cell_items, cell_start);
    for (std::size_t i = 0, start = 0; i < a.conflicts.size(); start += conflict_lengths[i++])
        a.conflicts[i].alternatives = std::span<const int32_t>(a.conflict_items).subspan(start, conflict_lengths[i]);
    return a;
}

int32_t predicted_alternative(const Analysis &a, int32_t rule, int32_t lookahead)
{
    if (rule < 0 || rule >= static_cast<int32_t>(a.table.size()))
        return -1;
    for (const Cell &cell : a.table[rule])
        if (cell.lookahead == lookahead)
            return cell.alternative;
    return -1;
}

}  // namespace textbook
