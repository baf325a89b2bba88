// collection.cpp: the canonical collection of LR(0) item sets, by closure and goto.
// Legend: A B nonterminals, X any symbol, α β γ strings of symbols, I a set of items.
//   CLOSURE(I) = I ∪ {[B → · γ] | [A → α · B β] ∈ CLOSURE(I), B → γ}
//   GOTO(I, X) = CLOSURE({[A → α X · β] | [A → α · X β] ∈ I})
// A state is its kernel (the items with the dot past the start, and S' → · S); the closure adds
// only initial items, all the alternatives of a nonterminal at once, so a state keeps the list
// of those nonterminals instead of their items. States are numbered in breadth-first order of
// discovery, a state's transitions taken in the order of their symbols' first appearance; a
// state's breadth-first parent therefore lies on a shortest path from state 0.
#include <algorithm>
#include "engine/lr/lr.h"
#include "engine/lr/state_index.h"

namespace lr {

namespace {

constexpr std::size_t kReportBytesPerItem = 48;

std::size_t kernel_hash(const std::vector<Item> &kernel)
{
    std::size_t h = kernel.size();
    for (const Item &it : kernel)
        h = (h ^ (static_cast<std::size_t>(it.production) << 8 ^ it.dot)) * 0x100000001b3ULL;
    return h;
}

// The work of one construction: the states so far, an index from a kernel's hash to the states
// that have it, and marks reused from state to state.
struct Builder {
    const Augmented &aug;
    Budget &budget;
    Collection out;
    StateIndex by_kernel;
    std::vector<int32_t> in_closure;  // by rule: the state whose closure holds it last
    std::vector<int32_t> bucket;      // by symbol: its bucket in the state being expanded, or -1
    std::vector<int32_t> bucket_symbol;
    std::vector<std::vector<Item>> buckets;

    Builder(const Augmented &a, Budget &b)
        : aug(a), budget(b), in_closure(a.g->rules.size(), -1), bucket(a.g->names.size() + 1, -1)
    {
    }

    int32_t after_dot(const Item &it) const
    {
        const auto &rhs = aug.productions[it.production].rhs;
        return it.dot < static_cast<int32_t>(rhs.size()) ? rhs[it.dot] : -1;
    }

    // CLOSURE: the nonterminals after a dot, then those first in their alternatives, in turn.
    void close(int32_t id)
    {
        State &s = out.states[id];
        auto add = [&](int32_t symbol) {
            const int32_t r = symbol >= 0 && symbol != aug.start ? aug.g->rule_of[symbol] : -1;
            if (r >= 0 && in_closure[r] != id) {
                in_closure[r] = id;
                s.closure.push_back(r);
            }
        };
        for (const Item &it : s.kernel)
            add(after_dot(it));
        for (std::size_t i = 0; i < s.closure.size(); ++i)
            for (const auto &alt : aug.g->rules[s.closure[i]].alternatives)
                if (!alt.empty())
                    add(alt[0]);
    }

    int32_t find_or_add(std::vector<Item> &&kernel, int32_t parent, int32_t via)
    {
        const std::size_t h = kernel_hash(kernel);
        const int32_t known =
            by_kernel.find(h, [&](int32_t s) { return out.states[s].kernel == kernel; });
        if (known >= 0)
            return known;
        const auto id = static_cast<int32_t>(out.states.size());
        State &s = out.states.emplace_back();
        s.kernel = std::move(kernel);
        s.core = id;
        s.parent = parent;
        s.via = via;
        by_kernel.insert(h, id);
        close(id);
        // The state's arrays, and its items as the report will write them (a few dozen bytes
        // each): the closure is held as a list of rules, but written out item by item.
        std::size_t items = out.states[id].kernel.size();
        for (int32_t r : out.states[id].closure)
            items += aug.g->rules[r].alternatives.size();
        budget.charge(sizeof(State) + 48 + out.states[id].kernel.size() * sizeof(Item) +
                      out.states[id].closure.size() * sizeof(int32_t) + items * kReportBytesPerItem);
        return id;
    }

    void shift_into_bucket(const Item &it)
    {
        const int32_t x = after_dot(it);
        if (x < 0)
            return;
        if (bucket[x] < 0) {
            bucket[x] = static_cast<int32_t>(bucket_symbol.size());
            bucket_symbol.push_back(x);
            if (buckets.size() < bucket_symbol.size())
                buckets.emplace_back();
        }
        buckets[bucket[x]].push_back(Item{it.production, it.dot + 1});
    }

    // GOTO(I, X) for every X after a dot in I, in the order of first appearance of X.
    void expand(int32_t id)
    {
        bucket_symbol.clear();
        for (const Item &it : out.states[id].kernel)
            shift_into_bucket(it);
        for (std::size_t i = 0; i < out.states[id].closure.size(); ++i) {
            const int32_t r = out.states[id].closure[i];
            const int32_t p0 = aug.first_production[r];
            for (std::size_t k = 0; k < aug.g->rules[r].alternatives.size(); ++k)
                shift_into_bucket(Item{p0 + static_cast<int32_t>(k), 0});
        }
        std::vector<int32_t> symbols = bucket_symbol;
        std::sort(symbols.begin(), symbols.end(),
                  [&](int32_t a, int32_t b) { return aug.rank[a] < aug.rank[b]; });
        std::vector<Transition> transitions;
        transitions.reserve(symbols.size());
        for (int32_t x : symbols) {
            std::vector<Item> kernel = std::move(buckets[bucket[x]]);
            buckets[bucket[x]].clear();
            bucket[x] = -1;
            std::sort(kernel.begin(), kernel.end());
            transitions.push_back(Transition{x, find_or_add(std::move(kernel), id, x)});
        }
        budget.charge(transitions.size() * sizeof(Transition));
        out.states[id].transitions = std::move(transitions);
    }
};

}  // namespace

int32_t goto_state(const Augmented &aug, const State &s, int32_t symbol)
{
    auto it = std::lower_bound(s.transitions.begin(), s.transitions.end(), aug.rank[symbol],
                               [&](const Transition &t, int32_t rank) { return aug.rank[t.symbol] < rank; });
    return it != s.transitions.end() && it->symbol == symbol ? it->to : -1;
}

Collection lr0_collection(const Augmented &aug, Budget &budget)
{
    Builder b(aug, budget);
    b.find_or_add({Item{0, 0}}, -1, -1);
    for (std::size_t id = 0; id < b.out.states.size(); ++id)
        b.expand(static_cast<int32_t>(id));
    return std::move(b.out);
}

}  // namespace lr
