// analysis.cpp: the bottom-up analysis as a whole: the reduction, the augmented grammar, the
// LR(0) and LR(1) collections, the table asked for with every conflict explained, and the
// four kinds side by side.
// A conflict's explanation: the symbols along the breadth-first parents from state 0, a
// shortest path since each parent was discovered one step nearer to state 0 (a viable prefix
// that reaches the state), each symbol replaced by a shortest terminal string it derives (a
// sentence prefix that drives the table there), and for each competing action its item.
#include <algorithm>
#include <set>

#include "engine/lr/lr.h"

namespace lr {

namespace {

constexpr std::size_t kExampleRoom = 4096;  // terminals of one example at most

std::vector<int32_t> prefix_of(const Collection &states, int32_t state)
{
    std::vector<int32_t> out;
    for (int32_t s = state; states.states[s].parent >= 0; s = states.states[s].parent)
        out.push_back(states.states[s].via);
    std::reverse(out.begin(), out.end());
    return out;
}

// The item of `state` that asks for `action` on `lookahead`: for a shift the first item with
// the lookahead after its dot, for a reduction its final item, for accept S' → S ·.
Item reason_for(const Augmented &aug, const State &core, int32_t lookahead, const Action &action)
{
    if (action.type == Action::Accept)
        return Item{0, 1};
    const bool shift = action.type == Action::Shift;
    auto asks = [&](const Item &it) {
        const auto &rhs = aug.productions[it.production].rhs;
        if (it.dot == static_cast<int32_t>(rhs.size()))
            return !shift && it.production == action.value;
        return shift && !aug.nonterminal(rhs[it.dot]) && aug.lookahead_of(rhs[it.dot]) == lookahead;
    };
    for (const Item &it : core.kernel)
        if (asks(it))
            return it;
    for (int32_t r : core.closure)
        for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k) {
            const Item it{aug.first_production[r] + static_cast<int32_t>(k), 0};
            if (asks(it))
                return it;
        }
    return Item{-1, -1};
}

Summary summary_of(Kind kind, const Collection &states, const Table *t)
{
    if (!t)
        return Summary{kind, false, static_cast<int32_t>(states.states.size()), 0, 0, 0};
    return Summary{kind, true, static_cast<int32_t>(states.states.size()),
                   static_cast<int32_t>(t->conflicts.size()), t->shift_reduce, t->reduce_reduce};
}

}  // namespace

std::optional<Kind> Analysis::strongest() const
{
    for (const Summary &s : summary)
        if (s.known && s.conflicts == 0)
            return s.kind;
    return std::nullopt;
}

std::unique_ptr<Analysis> analyse(const textbook::Grammar &g, Kind kind, const Limits &limits)
{
    auto out = std::make_unique<Analysis>();
    Analysis &a = *out;
    a.kind = kind;
    a.reduction = reduce(g);
    if (a.reduction.empty)
        return out;
    a.aug = augment(a.reduction.grammar);
    const Augmented &aug = *a.aug;
    Budget budget(limits.max_bytes);
    a.lr0 = lr0_collection(aug, budget);
    a.lalr = lalr_lookaheads(aug, a.lr0, budget);
    a.lr1 = lr1_collection(aug, a.lr0, limits.max_lr1_states, budget);
    a.lalr.pool.budget = a.lr1.la.pool.budget = nullptr;

    std::optional<Table> tables[4];
    tables[0] = build_table(Kind::Lr0, aug, a.lr0, a.lr0, nullptr, budget);
    tables[1] = build_table(Kind::Slr1, aug, a.lr0, a.lr0, nullptr, budget);
    tables[2] = build_table(Kind::Lalr1, aug, a.lr0, a.lr0, &a.lalr, budget);
    if (!a.lr1.beyond_limit)
        tables[3] = build_table(Kind::Lr1, aug, a.lr0, a.lr1, &a.lr1.la, budget);
    for (int k = 0; k < 4; ++k)
        a.summary.push_back(summary_of(kKinds[k], k == 3 ? a.lr1 : a.lr0,
                                       tables[k] ? &*tables[k] : nullptr));

    // LALR(1) conflicts that canonical LR(1) has too: an LR(1) state of the same core with a
    // conflict on the same lookahead.
    std::set<std::pair<int32_t, int32_t>> lr1_conflicts;
    if (kind == Kind::Lalr1 && tables[3])
        for (int32_t c : tables[3]->conflicts) {
            const Table &t = *tables[3];
            const int32_t s = static_cast<int32_t>(
                std::upper_bound(t.state_cells.begin(), t.state_cells.end(), c) -
                t.state_cells.begin() - 1);
            lr1_conflicts.emplace(a.lr1.states[s].core, t.cells[c].lookahead);
        }

    a.table = std::move(tables[static_cast<int>(kind)]);
    if (!a.table)
        return out;
    const Table &t = *a.table;
    const Collection &states = a.states();
    // The prefix and the example belong to the state: made once for all its conflicts.
    std::shared_ptr<Witness> witness;
    for (int32_t c : t.conflicts) {
        Explanation e;
        e.cell = c;
        e.state = static_cast<int32_t>(
            std::upper_bound(t.state_cells.begin(), t.state_cells.end(), c) - t.state_cells.begin() - 1);
        if (!witness || a.explanations.back().state != e.state) {
            witness = std::make_shared<Witness>();
            witness->prefix = prefix_of(states, e.state);
            for (int32_t s : witness->prefix)
                if (!append_shortest(aug, s, witness->example, kExampleRoom)) {
                    witness->example_cut = true;
                    break;
                }
        }
        e.witness = witness;
        const State &core = a.lr0.states[states.states[e.state].core];
        for (const Action &act : t.actions_of(t.cells[c]))
            e.reasons.push_back(reason_for(aug, core, t.cells[c].lookahead, act));
        if (kind == Kind::Lalr1 && tables[3])
            e.in_lr1 = lr1_conflicts.count({e.state, t.cells[c].lookahead}) ? 1 : 0;
        a.explanations.push_back(std::move(e));
    }
    return out;
}

}  // namespace lr
