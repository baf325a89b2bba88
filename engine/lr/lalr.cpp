// lalr.cpp: LALR(1) lookaheads on the LR(0) automaton by DeRemer and Pennello's relations,
// each closed with their digraph algorithm, so that the work is linear in the relations' size
// and no LR(1) collection is built.
// Legend: p q r states, (p, A) the transition from p on the nonterminal A, t a terminal,
// p —α→ q the path spelling α from p.
//   DR(p, A)     = {t | p —A→ r —t→}                       (⊣ too when r holds S' → S ·)
//   (p, A) reads (r, C)     ⇔  p —A→ r —C→ and C ⇒* ε
//   (p, A) includes (p', B) ⇔  B → β A γ, γ ⇒* ε and p' —β→ p
//   (q, A → ω) lookback (p, A) ⇔ p —ω→ q
//   Read(p, A)   = DR(p, A) ∪ ⋃{Read(r, C) | (p, A) reads (r, C)}
//   Follow(p, A) = Read(p, A) ∪ ⋃{Follow(p', B) | (p, A) includes (p', B)}
//   LA(q, A → ω) = ⋃{Follow(p, A) | (q, A → ω) lookback (p, A)}
// Every item, not only a final one, gets the lookaheads of the transitions its production
// started from: [A → α · β] in q has ⋃{Follow(p, A) | p —α→ q}, which for a final item is LA.
// An initial item [B → · γ] of q's closure has Follow(q, B).
#include <algorithm>
#include <limits>

#include "engine/lr/lr.h"

namespace lr {

namespace {

using Relation = std::vector<std::vector<int32_t>>;  // by node: the nodes it is related to

// F(x) = F'(x) ∪ ⋃{F(y) | x R y}, by DeRemer and Pennello's digraph (Tarjan's strongly
// connected components, every member of a component given the same set), without recursion so
// that a long chain of rules does not exhaust the stack. Returns set ids by node.
std::vector<int32_t> digraph(const Relation &rel, std::vector<std::vector<int32_t>> &&f,
                             SetPool &pool)
{
    constexpr int32_t kDone = std::numeric_limits<int32_t>::max();
    const std::size_t n = rel.size();
    std::vector<int32_t> depth(n, 0), id(n, -1), stack;
    struct Frame {
        int32_t node;
        std::size_t next;
        int32_t entry;  // the stack's size when the node was entered
    };
    std::vector<Frame> frames;
    std::vector<int32_t> tmp;
    auto set_of = [&](int32_t y) -> const std::vector<int32_t> & {
        return depth[y] == kDone ? pool[id[y]] : f[y];
    };
    for (std::size_t start = 0; start < n; ++start) {
        if (depth[start] != 0)
            continue;
        auto enter = [&](int32_t x) {
            stack.push_back(x);
            depth[x] = static_cast<int32_t>(stack.size());
            frames.push_back(Frame{x, 0, depth[x]});
        };
        enter(static_cast<int32_t>(start));
        while (!frames.empty()) {
            Frame &fr = frames.back();
            const int32_t x = fr.node;
            if (fr.next < rel[x].size()) {
                const int32_t y = rel[x][fr.next++];
                if (depth[y] == 0) {
                    enter(y);
                    continue;
                }
                depth[x] = std::min(depth[x], depth[y]);
                if (y != x)
                    unite(f[x], set_of(y), tmp);
                continue;
            }
            const bool root = depth[x] == fr.entry;
            frames.pop_back();
            if (root) {
                const int32_t set = pool.intern(std::move(f[x]));
                f[x].clear();
                for (;;) {
                    const int32_t top = stack.back();
                    stack.pop_back();
                    depth[top] = kDone;
                    id[top] = set;
                    if (top != x)
                        std::vector<int32_t>().swap(f[top]);
                    if (top == x)
                        break;
                }
            }
            if (!frames.empty()) {
                const int32_t parent = frames.back().node;
                depth[parent] = std::min(depth[parent], depth[x]);
                unite(f[parent], set_of(x), tmp);
            }
        }
    }
    return id;
}

}  // namespace

Lookaheads lalr_lookaheads(const Augmented &aug, const Collection &lr0, Budget &budget)
{
    const auto &states = lr0.states;
    // The nonterminal transitions, numbered; `first_nt[s]` is the number of s's first one, and
    // s's nonterminal transitions follow it in the order of s.transitions.
    std::vector<int32_t> first_nt(states.size() + 1, 0), nt_index_of;  // by (state, transition)
    std::vector<int32_t> trans_state, trans_to, trans_symbol;
    for (std::size_t s = 0; s < states.size(); ++s) {
        first_nt[s] = static_cast<int32_t>(trans_state.size());
        for (const Transition &t : states[s].transitions)
            if (aug.nonterminal(t.symbol)) {
                trans_state.push_back(static_cast<int32_t>(s));
                trans_to.push_back(t.to);
                trans_symbol.push_back(t.symbol);
            }
    }
    first_nt[states.size()] = static_cast<int32_t>(trans_state.size());
    const std::size_t n = trans_state.size();
    budget.charge(n * 64);  // the numbering, DR, reads and the digraph's arrays
    // The number of the transition of `state` on the nonterminal `symbol`.
    auto nt = [&](int32_t state, int32_t symbol) {
        auto lo = trans_symbol.begin() + first_nt[state], hi = trans_symbol.begin() + first_nt[state + 1];
        auto it = std::lower_bound(lo, hi, aug.rank[symbol],
                                   [&](int32_t sym, int32_t rank) { return aug.rank[sym] < rank; });
        return static_cast<int32_t>(it - trans_symbol.begin());
    };
    auto nullable = [&](int32_t symbol) {
        return aug.g->rule_of[symbol] >= 0 && aug.a.nullable[aug.g->rule_of[symbol]];
    };

    // DR and reads.
    std::vector<std::vector<int32_t>> dr(n);
    Relation reads(n);
    for (std::size_t x = 0; x < n; ++x) {
        const State &r = states[trans_to[x]];
        if (std::binary_search(r.kernel.begin(), r.kernel.end(), Item{0, 1}))
            dr[x].push_back(0);
        for (const Transition &t : r.transitions) {
            if (!aug.nonterminal(t.symbol))
                dr[x].push_back(aug.lookahead_of(t.symbol));
            else if (nullable(t.symbol))
                reads[x].push_back(nt(trans_to[x], t.symbol));
        }
        std::sort(dr[x].begin(), dr[x].end());
    }
    Lookaheads la;
    la.pool.budget = &budget;
    std::vector<int32_t> read = digraph(reads, std::move(dr), la.pool);
    Relation().swap(reads);

    // includes, and the transitions each kernel item's production started from.
    Relation includes(n);
    std::vector<std::vector<std::vector<int32_t>>> from(states.size());
    for (std::size_t s = 0; s < states.size(); ++s)
        from[s].resize(states[s].kernel.size());
    for (std::size_t x = 0; x < n; ++x) {
        const int32_t r = aug.g->rule_of[trans_symbol[x]];
        const int32_t p0 = aug.first_production[r];
        for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k) {
            const auto &rhs = aug.productions[p0 + k].rhs;
            // γ ⇒* ε for the suffix after each place, from the end.
            std::size_t nullable_from = rhs.size();
            while (nullable_from > 0 && nullable(rhs[nullable_from - 1]))
                --nullable_from;
            int32_t cur = trans_state[x];
            for (std::size_t i = 0; i < rhs.size(); ++i) {
                if (aug.nonterminal(rhs[i]) && i + 1 >= nullable_from)
                    includes[nt(cur, rhs[i])].push_back(static_cast<int32_t>(x));
                budget.charge(2 * sizeof(int32_t));
                cur = goto_state(aug, states[cur], rhs[i]);
                const auto &kernel = states[cur].kernel;
                const Item item{p0 + static_cast<int32_t>(k), static_cast<int32_t>(i + 1)};
                from[cur][std::lower_bound(kernel.begin(), kernel.end(), item) - kernel.begin()]
                    .push_back(static_cast<int32_t>(x));
            }
        }
    }
    std::vector<std::vector<int32_t>> initial(n);
    for (std::size_t x = 0; x < n; ++x)
        initial[x] = la.pool[read[x]];
    std::vector<int32_t> follow = digraph(includes, std::move(initial), la.pool);
    Relation().swap(includes);

    // Every item's lookaheads.
    la.kernel.resize(states.size());
    la.closure.resize(states.size());
    std::vector<int32_t> set;
    for (std::size_t s = 0; s < states.size(); ++s) {
        for (std::size_t j = 0; j < states[s].kernel.size(); ++j) {
            const auto &src = from[s][j];
            if (states[s].kernel[j].production == 0) {  // S' → · S and S' → S ·: on ⊣
                la.kernel[s].push_back(la.pool.intern({0}));
            } else if (src.size() == 1) {
                la.kernel[s].push_back(follow[src[0]]);
            } else {
                // Gathered, then sorted once: uniting one by one would copy the growing set
                // for every source (a state reached from many transitions, each adding one).
                set.clear();
                for (int32_t x : src)
                    set.insert(set.end(), la.pool[follow[x]].begin(), la.pool[follow[x]].end());
                std::sort(set.begin(), set.end());
                set.erase(std::unique(set.begin(), set.end()), set.end());
                la.kernel[s].push_back(la.pool.intern(std::vector<int32_t>(set)));
            }
        }
        std::vector<std::vector<int32_t>>().swap(from[s]);
        for (int32_t r : states[s].closure)
            la.closure[s].push_back(follow[nt(static_cast<int32_t>(s), aug.g->rules[r].lhs)]);
    }
    return la;
}

}  // namespace lr
