// canonical.cpp: the canonical collection of LR(1) item sets, built over the LR(0) collection.
// Legend: a b lookaheads (terminals or ⊣), L a set of them, the rest as in collection.cpp.
//   CLOSURE(I) = I ∪ {[B → · γ, b] | [A → α · B β, a] ∈ CLOSURE(I), B → γ, b ∈ FIRST(β a)}
//   GOTO(I, X) = CLOSURE({[A → α X · β, a] | [A → α · X β, a] ∈ I})
// An LR(1) state's items, without their lookaheads, are those of an LR(0) state (its core),
// since GOTO commutes with dropping the lookaheads. So a state is its core and one lookahead
// set per kernel item of the core, and two states are equal when both agree. In a core, the
// lookaheads of B's initial items are a part fixed by the core (the FIRST(β) met on the way
// to B: spontaneous) and the sets of the kernel items that reach B through nullable tails
// (propagated); both are found once per core and applied to each state of that core.
#include <algorithm>

#include "engine/lr/lr.h"
#include "engine/lr/state_index.h"

namespace lr {

namespace {

struct VectorHash {
    std::size_t operator()(const std::vector<int32_t> &v) const
    {
        std::size_t h = v.size();
        for (int32_t x : v)
            h = (h ^ static_cast<std::size_t>(x)) * 0x100000001b3ULL;
        return h;
    }
};

// What one core fixes of its states' lookaheads.
struct CoreInfo {
    std::vector<int32_t> spontaneous;             // by closure index: set id
    std::vector<std::vector<int32_t>> propagated;  // by closure index: kernel indexes, sorted
    // By transition: for each item of the target's kernel, where it comes from in this core:
    // j >= 0 the kernel item j, -1 - b the initial items of closure index b.
    std::vector<std::vector<int32_t>> sources;
};

struct Builder {
    const Augmented &aug;
    const Collection &lr0;
    Budget &budget;
    Collection out;
    std::vector<std::unique_ptr<CoreInfo>> cores;
    std::vector<int32_t> closure_index;  // by rule, for the core being examined
    StateIndex ids;
    std::vector<int32_t> tmp;
    std::vector<int32_t> sets;  // scratch: the kernel sets of a successor being looked up

    Builder(const Augmented &a, const Collection &l, Budget &b)
        : aug(a), lr0(l), budget(b), cores(l.states.size()), closure_index(a.g->rules.size(), -1)
    {
    }

    // FIRST(β) of rhs[from ..] into `into`; true when β ⇒* ε.
    bool first_of_rest(std::span<const int32_t> rhs, std::size_t from, std::vector<int32_t> &into)
    {
        for (std::size_t i = from; i < rhs.size(); ++i) {
            const int32_t r = aug.g->rule_of[rhs[i]];
            if (r < 0) {
                const int32_t t = aug.lookahead_of(rhs[i]);
                if (!std::binary_search(into.begin(), into.end(), t))
                    into.insert(std::lower_bound(into.begin(), into.end(), t), t);
                return false;
            }
            unite(into, aug.first[r], tmp);
            if (!aug.a.nullable[r])
                return false;
        }
        return true;
    }

    // The spontaneous and propagated parts of every closure nonterminal of core c, iterated
    // to their fixed point over the edges "B's initial item has C after its dot".
    const CoreInfo &core(int32_t c)
    {
        if (cores[c])
            return *cores[c];
        const State &s = lr0.states[c];
        auto info = std::make_unique<CoreInfo>();
        const std::size_t m = s.closure.size();
        for (std::size_t b = 0; b < m; ++b)
            closure_index[s.closure[b]] = static_cast<int32_t>(b);
        std::vector<std::vector<int32_t>> spont(m);
        info->propagated.resize(m);
        std::vector<std::vector<int32_t>> from_closure(m);  // by closure index: closure sources
        auto visit = [&](std::span<const int32_t> rhs, std::size_t dot, int32_t source) {
            if (dot >= rhs.size() || !aug.nonterminal(rhs[dot]) || rhs[dot] == aug.start)
                return;
            const int32_t c2 = closure_index[aug.g->rule_of[rhs[dot]]];
            if (first_of_rest(rhs, dot + 1, spont[c2])) {
                if (source >= 0)
                    info->propagated[c2].push_back(source);
                else
                    from_closure[c2].push_back(-1 - source);
            }
        };
        for (std::size_t j = 0; j < s.kernel.size(); ++j)
            visit(aug.productions[s.kernel[j].production].rhs, s.kernel[j].dot, static_cast<int32_t>(j));
        for (std::size_t b = 0; b < m; ++b) {
            const int32_t r = s.closure[b];
            for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k)
                visit(aug.productions[aug.first_production[r] + k].rhs, 0, -1 - static_cast<int32_t>(b));
        }
        for (auto &p : info->propagated) {
            std::sort(p.begin(), p.end());
            p.erase(std::unique(p.begin(), p.end()), p.end());
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t c2 = 0; c2 < m; ++c2)
                for (int32_t b : from_closure[c2]) {
                    const std::size_t before = spont[c2].size() + info->propagated[c2].size();
                    unite(spont[c2], spont[b], tmp);
                    unite(info->propagated[c2], info->propagated[b], tmp);
                    if (spont[c2].size() + info->propagated[c2].size() != before)
                        changed = true;
                }
        }
        for (auto &set : spont)
            info->spontaneous.push_back(out.la.pool.intern(std::move(set)));
        for (const Transition &t : s.transitions) {
            std::vector<int32_t> src;
            for (const Item &it : lr0.states[t.to].kernel) {
                const Item before{it.production, it.dot - 1};
                if (before.dot > 0 || before.production == 0)
                    src.push_back(static_cast<int32_t>(
                        std::lower_bound(s.kernel.begin(), s.kernel.end(), before) - s.kernel.begin()));
                else
                    src.push_back(-1 - closure_index[aug.productions[before.production].rule]);
            }
            info->sources.push_back(std::move(src));
        }
        for (int32_t r : s.closure)
            closure_index[r] = -1;
        cores[c] = std::move(info);
        return *cores[c];
    }

    // The state of `core` whose kernel items have the lookahead sets `sets`, made if new.
    int32_t find_or_add(int32_t core, const std::vector<int32_t> &sets, int32_t parent, int32_t via)
    {
        const std::size_t h = VectorHash{}(sets) * 31 + static_cast<std::size_t>(core);
        const int32_t known = ids.find(h, [&](int32_t s) {
            return out.states[s].core == core && out.la.kernel[s] == sets;
        });
        if (known >= 0)
            return known;
        budget.charge(sizeof(State) + 64 + sets.size() * sizeof(int32_t) +
                      lr0.states[core].closure.size() * sizeof(int32_t) +
                      lr0.states[core].transitions.size() * sizeof(Transition));
        const auto id = static_cast<int32_t>(out.states.size());
        State &s = out.states.emplace_back();
        s.core = core;
        s.parent = parent;
        s.via = via;
        out.la.kernel.push_back(sets);
        ids.insert(h, id);
        return id;
    }

    // The closure's lookaheads of state id, then its successors.
    void expand(int32_t id)
    {
        const int32_t c = out.states[id].core;
        const CoreInfo &info = core(c);
        // The kernel's sets stay where they are while states are added: the outer vector moves
        // its inner vectors, whose buffers do not move.
        const int32_t *kernel = out.la.kernel[id].data();
        std::vector<int32_t> closure;
        std::vector<int32_t> set;
        for (std::size_t b = 0; b < info.spontaneous.size(); ++b) {
            if (info.propagated[b].empty()) {
                closure.push_back(info.spontaneous[b]);
                continue;
            }
            if (info.propagated[b].size() == 1 && out.la.pool[info.spontaneous[b]].empty()) {
                closure.push_back(kernel[info.propagated[b][0]]);  // inherited whole
                continue;
            }
            set = out.la.pool[info.spontaneous[b]];
            for (int32_t j : info.propagated[b])
                set.insert(set.end(), out.la.pool[kernel[j]].begin(), out.la.pool[kernel[j]].end());
            std::sort(set.begin(), set.end());
            set.erase(std::unique(set.begin(), set.end()), set.end());
            closure.push_back(out.la.pool.intern(std::vector<int32_t>(set)));
        }
        const auto &transitions = lr0.states[c].transitions;
        std::vector<Transition> mine;
        mine.reserve(transitions.size());
        for (std::size_t t = 0; t < transitions.size(); ++t) {
            sets.clear();
            for (int32_t src : info.sources[t])
                sets.push_back(src >= 0 ? kernel[src] : closure[-1 - src]);
            mine.push_back(Transition{transitions[t].symbol,
                                      find_or_add(transitions[t].to, sets, id,
                                                  transitions[t].symbol)});
        }
        out.states[id].transitions = std::move(mine);
        out.la.closure[id] = std::move(closure);
    }
};

}  // namespace

Collection lr1_collection(const Augmented &aug, const Collection &lr0, std::size_t max_states,
                          Budget &budget)
{
    Builder b(aug, lr0, budget);
    b.out.la.pool.budget = &budget;
    b.find_or_add(0, {b.out.la.pool.intern({0})}, -1, -1);
    for (std::size_t id = 0; id < b.out.states.size(); ++id) {
        if (b.out.states.size() > max_states) {
            b.out.beyond_limit = true;
            break;
        }
        b.out.la.closure.resize(b.out.states.size());
        b.expand(static_cast<int32_t>(id));
    }
    if (b.out.states.size() > max_states)
        b.out.beyond_limit = true;
    b.out.la.closure.resize(b.out.states.size());
    return std::move(b.out);
}

}  // namespace lr
