// augmented.cpp: the augmented grammar S' → S over the reduced one, with what every later step
// reads of it: the productions numbered (0 is S' → S, then the alternatives rule after rule),
// the order in which symbols first appear (the order of transitions and so of state numbers),
// FIRST and FOLLOW as lookahead indexes, and a shortest terminal string of each nonterminal.
#include <algorithm>
#include <queue>

#include "engine/lr/lr.h"

namespace lr {

using textbook::Grammar;

const char *kind_code(Kind kind)
{
    switch (kind) {
    case Kind::Lr0: return "lr0";
    case Kind::Slr1: return "slr1";
    case Kind::Lalr1: return "lalr1";
    case Kind::Lr1: return "lr1";
    }
    return "";
}

const char *kind_name(Kind kind)
{
    switch (kind) {
    case Kind::Lr0: return "LR(0)";
    case Kind::Slr1: return "SLR(1)";
    case Kind::Lalr1: return "LALR(1)";
    case Kind::Lr1: return "LR(1)";
    }
    return "";
}

std::optional<Kind> kind_from_code(std::string_view code)
{
    for (Kind k : kKinds)
        if (code == kind_code(k))
            return k;
    return std::nullopt;
}

// The start's name with primes added until no symbol of the input has it.
static std::string fresh_start_name(const Grammar &g)
{
    std::string name = g.names[g.rules[0].lhs] + "'";
    while (std::find(g.names.begin(), g.names.end(), name) != g.names.end())
        name += "'";
    return name;
}

static std::vector<int32_t> lookahead_set(const Augmented &aug, const textbook::TerminalSet &set,
                                          bool with_end)
{
    std::vector<int32_t> out;
    if (with_end && set.special)
        out.push_back(0);
    for (int32_t t : set.terminals)
        out.push_back(aug.lookahead_of(t));
    std::sort(out.begin(), out.end());
    return out;
}

// len(a) = 1 for a terminal; len(A) = min over A → X1 … Xn of len(X1) + … + len(Xn).
// Knuth's generalisation of Dijkstra's algorithm: a rule is settled when it leaves the queue
// with its least length, and an alternative's length is known once every nonterminal place in
// it is settled; the sum never falls below a part, so the first length settled is the least.
static void shortest_strings(Augmented &aug)
{
    const Grammar &g = *aug.g;
    const std::size_t n = g.rules.size();
    constexpr uint64_t kMax = UINT64_MAX / 4;
    std::vector<int32_t> waiting, alt_rule, alt_index;
    std::vector<uint64_t> length;  // by alternative: the known part of its sum
    std::vector<std::vector<int32_t>> places(n);
    using Entry = std::pair<uint64_t, int32_t>;  // (length, alternative)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t i = 0; i < g.rules[r].alternatives.size(); ++i) {
            const auto id = static_cast<int32_t>(waiting.size());
            int32_t count = 0;
            uint64_t terminals = 0;
            for (int32_t s : g.rules[r].alternatives[i]) {
                if (g.rule_of[s] >= 0) {
                    places[g.rule_of[s]].push_back(id);
                    ++count;
                } else {
                    ++terminals;
                }
            }
            waiting.push_back(count);
            alt_rule.push_back(static_cast<int32_t>(r));
            alt_index.push_back(static_cast<int32_t>(i));
            length.push_back(terminals);
            if (count == 0)
                queue.emplace(terminals, id);
        }
    aug.shortest_alternative.assign(n, -1);
    aug.shortest_length.assign(n, kMax);
    while (!queue.empty()) {
        auto [len, id] = queue.top();
        queue.pop();
        const int32_t r = alt_rule[id];
        if (aug.shortest_alternative[r] >= 0)
            continue;
        aug.shortest_alternative[r] = alt_index[id];
        aug.shortest_length[r] = len;
        for (int32_t other : places[r]) {
            length[other] = std::min(kMax, length[other] + len);
            if (--waiting[other] == 0 && aug.shortest_alternative[alt_rule[other]] < 0)
                queue.emplace(length[other], other);
        }
    }
}

std::unique_ptr<Augmented> augment(const Grammar &reduced)
{
    auto aug = std::make_unique<Augmented>();
    const Grammar &g = reduced;
    aug->g = &g;
    aug->a = textbook::analyse(g);
    aug->start = static_cast<int32_t>(g.names.size());
    aug->start_name = fresh_start_name(g);
    aug->start_rhs = {g.rules[0].lhs};
    aug->productions.push_back(Production{aug->start, -1, 0, aug->start_rhs});
    aug->first_production.resize(g.rules.size());
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        aug->first_production[r] = static_cast<int32_t>(aug->productions.size());
        const auto &alts = g.rules[r].alternatives;
        for (std::size_t i = 0; i < alts.size(); ++i)
            aug->productions.push_back(
                Production{g.rules[r].lhs, static_cast<int32_t>(r), static_cast<int32_t>(i), alts[i]});
    }
    aug->rank.assign(g.names.size() + 1, -1);
    int32_t next = 0;
    auto see = [&](int32_t s) {
        if (aug->rank[s] < 0)
            aug->rank[s] = next++;
    };
    for (const auto &rule : g.rules) {
        see(rule.lhs);
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                see(s);
    }
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        aug->first.push_back(lookahead_set(*aug, aug->a.first[r], false));
        aug->follow.push_back(lookahead_set(*aug, aug->a.follow[r], true));
    }
    shortest_strings(*aug);
    return aug;
}

bool append_shortest(const Augmented &aug, int32_t symbol, std::vector<int32_t> &out,
                     std::size_t room)
{
    // Depth first, right to left on a stack of symbols still to expand.
    std::vector<int32_t> todo{symbol};
    while (!todo.empty()) {
        const int32_t s = todo.back();
        todo.pop_back();
        const int32_t r = s == aug.start ? -2 : aug.g->rule_of[s];
        if (r == -2) {
            todo.push_back(aug.start_rhs[0]);
            continue;
        }
        if (r < 0) {
            if (out.size() >= room)
                return false;
            out.push_back(s);
            continue;
        }
        const auto &alt = aug.g->rules[r].alternatives[aug.shortest_alternative[r]];
        todo.insert(todo.end(), alt.rbegin(), alt.rend());
    }
    return true;
}

}  // namespace lr
