// tables.cpp: the ACTION table of one kind over a collection, with its conflicts; GOTO is the
// collection's transitions on nonterminals. Legend: a a lookahead (a terminal or ⊣).
//   [A → α · a β] ∈ I, GOTO(I, a) = J         ⇒  ACTION[I, a] ∋ shift J
//   [S' → S ·] ∈ I                             ⇒  ACTION[I, ⊣] ∋ accept
//   [A → α ·] ∈ I, A ≠ S', a ∈ LA(I, A → α)    ⇒  ACTION[I, a] ∋ reduce A → α
// where LA is every lookahead (LR(0)), FOLLOW(A) (SLR(1)), the item's LALR(1) lookaheads or
// its LR(1) lookaheads. A cell with more than one action is a conflict.
#include <algorithm>

#include "engine/lr/lr.h"

namespace lr {

std::vector<ItemView> state_items(const Augmented &aug, const Collection &lr0,
                                  const Collection &states, const Lookaheads *la, int32_t state)
{
    const State &core = lr0.states[states.states[state].core];
    std::vector<ItemView> out;
    for (std::size_t j = 0; j < core.kernel.size(); ++j)
        out.push_back(ItemView{core.kernel[j], la ? la->kernel[state][j] : -1, true});
    for (std::size_t b = 0; b < core.closure.size(); ++b) {
        const int32_t r = core.closure[b];
        for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k)
            out.push_back(ItemView{Item{aug.first_production[r] + static_cast<int32_t>(k), 0},
                                   la ? la->closure[state][b] : -1, false});
    }
    return out;
}

std::vector<Action> Table::actions_at(int32_t state, int32_t lookahead) const
{
    std::vector<Action> out;
    for (const Cell &c : cells_of(state))
        if (c.lookahead == lookahead) {
            auto a = actions_of(c);
            out.assign(a.begin(), a.end());
        }
    if (out.empty() && !every.empty() && every[state] >= 0)
        out.push_back(Action{Action::Reduce, every[state]});
    return out;
}

ConflictKinds conflict_kinds(std::span<const Action> actions)
{
    ConflictKinds k;
    bool shift = false;
    for (const Action &a : actions) {
        shift |= a.type != Action::Reduce;
        k.reductions += a.type == Action::Reduce;
    }
    k.shift_reduce = shift && k.reductions > 0;
    return k;
}

namespace {

struct Entry {
    int32_t lookahead;
    Action action;
};

bool entry_less(const Entry &x, const Entry &y)
{
    if (x.lookahead != y.lookahead)
        return x.lookahead < y.lookahead;
    if (x.action.type != y.action.type)
        return x.action.type < y.action.type;
    return x.action.value < y.action.value;
}

}  // namespace

// Turns a state's entries, sorted, into its cells and counts its conflicts.
static void add_cells(Table &t, std::vector<Entry> &entries)
{
    std::sort(entries.begin(), entries.end(), entry_less);
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry &x, const Entry &y) {
                                  return x.lookahead == y.lookahead && x.action == y.action;
                              }),
                  entries.end());
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        while (j < entries.size() && entries[j].lookahead == entries[i].lookahead)
            t.actions.push_back(entries[j++].action);
        const auto first = static_cast<int32_t>(t.actions.size() - (j - i));
        if (j - i > 1) {
            const ConflictKinds k = conflict_kinds(std::span(t.actions).subspan(first));
            t.conflicts.push_back(static_cast<int32_t>(t.cells.size()));
            t.shift_reduce += k.shift_reduce;
            t.reduce_reduce += k.reductions > 1;
        }
        t.cells.push_back(Cell{entries[i].lookahead, first, static_cast<int32_t>(j - i)});
        i = j;
    }
    t.state_cells.push_back(static_cast<int32_t>(t.cells.size()));
}

Table build_table(Kind kind, const Augmented &aug, const Collection &lr0,
                  const Collection &states, const Lookaheads *la, Budget &budget)
{
    Table t;
    t.kind = kind;
    t.states = &states;
    t.lookaheads = la;
    const int32_t all = aug.lookahead_count();
    std::vector<Entry> entries;
    std::vector<int32_t> reductions;  // LR(0): the productions of the state's final items
    t.state_cells.push_back(0);
    if (kind == Kind::Lr0)
        t.every.assign(states.states.size(), -1);
    for (std::size_t s = 0; s < states.states.size(); ++s) {
        entries.clear();
        reductions.clear();
        for (const Transition &tr : states.states[s].transitions)
            if (!aug.nonterminal(tr.symbol))
                entries.push_back(Entry{aug.lookahead_of(tr.symbol), Action{Action::Shift, tr.to}});
        auto reduce_on = [&](int32_t production, int32_t set) {
            if (production == 0) {
                entries.push_back(Entry{0, Action{Action::Accept, 0}});
            } else if (kind == Kind::Lr0) {
                reductions.push_back(production);
            } else {
                const int32_t rule = aug.productions[production].rule;
                for (int32_t a : kind == Kind::Slr1 ? aug.follow[rule] : la->pool[set])
                    entries.push_back(Entry{a, Action{Action::Reduce, production}});
            }
        };
        const State &core = lr0.states[states.states[s].core];
        for (std::size_t j = 0; j < core.kernel.size(); ++j) {
            const Item &it = core.kernel[j];
            if (it.dot == static_cast<int32_t>(aug.productions[it.production].rhs.size()))
                reduce_on(it.production, la ? la->kernel[s][j] : -1);
        }
        for (std::size_t b = 0; b < core.closure.size(); ++b) {
            const int32_t r = core.closure[b];
            for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k)
                if (aug.g->rules[r].alternatives[k].empty())
                    reduce_on(aug.first_production[r] + static_cast<int32_t>(k),
                              la ? la->closure[s][b] : -1);
        }
        if (kind == Kind::Lr0 && reductions.size() == 1 && entries.empty()) {
            t.every[s] = reductions[0];  // reduces whatever comes: no cells of its own
        } else if (kind == Kind::Lr0 && reductions.size() > 1) {
            for (int32_t a = 0; a < all; ++a)
                for (int32_t p : reductions)
                    entries.push_back(Entry{a, Action{Action::Reduce, p}});
        } else if (kind == Kind::Lr0 && !reductions.empty()) {
            // One reduction beside shifts or accept: it conflicts with each of them and fills
            // every other lookahead alone.
            t.every[s] = reductions[0];
            const std::size_t others = entries.size();
            for (std::size_t i = 0; i < others; ++i)
                entries.push_back(Entry{entries[i].lookahead, Action{Action::Reduce, reductions[0]}});
        }
        budget.charge(entries.size() * (sizeof(Action) + sizeof(Cell)));
        add_cells(t, entries);
    }
    return t;
}

}  // namespace lr
