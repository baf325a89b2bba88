// reduce.cpp: the grammar reduced as bison reduces it, before any automaton is built. First the
// productive nonterminals (those that derive some terminal string), then every alternative
// that uses an unproductive one is dropped, then every nonterminal that the start no longer
// reaches. The textbook constructions agree with one another only on a reduced grammar: an
// unproductive alternative would add states and conflicts that no sentence ever meets.
#include <algorithm>

#include "engine/lr/lr.h"

namespace lr {

using textbook::Grammar;

// A terminal string derivable from every symbol of `alt`: the alternative is productive.
static bool productive_alternative(const Grammar &g, const std::vector<int32_t> &alt,
                                   const std::vector<bool> &productive)
{
    for (int32_t s : alt)
        if (g.rule_of[s] >= 0 && !productive[g.rule_of[s]])
            return false;
    return true;
}

// productive(A) ⇐ A → X1 … Xn with every Xi a terminal or productive. Each alternative counts
// its nonterminal places not yet known productive; a rule found productive lowers the count of
// every place it occupies, so each place is visited once (a chain of rules in reverse order
// would otherwise take a pass over the grammar per rule).
static std::vector<bool> productive_rules(const Grammar &g)
{
    std::vector<int32_t> waiting;                   // by alternative, numbered across rules
    std::vector<int32_t> rule_of_alt;               // by alternative
    std::vector<std::vector<int32_t>> places(g.rules.size());  // by rule: alternatives it is in
    std::vector<bool> productive(g.rules.size(), false);
    std::vector<int32_t> work;
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives) {
            const auto id = static_cast<int32_t>(waiting.size());
            int32_t count = 0;
            for (int32_t s : alt)
                if (g.rule_of[s] >= 0) {
                    places[g.rule_of[s]].push_back(id);
                    ++count;
                }
            waiting.push_back(count);
            rule_of_alt.push_back(static_cast<int32_t>(r));
            if (count == 0 && !productive[r]) {
                productive[r] = true;
                work.push_back(static_cast<int32_t>(r));
            }
        }
    while (!work.empty()) {
        const int32_t r = work.back();
        work.pop_back();
        for (int32_t id : places[r])
            if (--waiting[id] == 0 && !productive[rule_of_alt[id]]) {
                productive[rule_of_alt[id]] = true;
                work.push_back(rule_of_alt[id]);
            }
    }
    return productive;
}

// reachable(S); reachable(A) and A → α B β kept ⇒ reachable(B).
static std::vector<bool> reachable_rules(const Grammar &g, const std::vector<bool> &productive)
{
    std::vector<bool> reached(g.rules.size(), false);
    std::vector<int32_t> work{0};
    reached[0] = true;
    while (!work.empty()) {
        const int32_t r = work.back();
        work.pop_back();
        for (const auto &alt : g.rules[r].alternatives) {
            if (!productive_alternative(g, alt, productive))
                continue;
            for (int32_t s : alt) {
                const int32_t b = g.rule_of[s];
                if (b >= 0 && !reached[b]) {
                    reached[b] = true;
                    work.push_back(b);
                }
            }
        }
    }
    return reached;
}

// The kept rules with their kept alternatives; terminals numbered in order of first occurrence.
static Grammar kept_grammar(const Grammar &g, const std::vector<bool> &productive,
                            const std::vector<bool> &reached, Reduction &out)
{
    Grammar kept;
    kept.names = g.names;
    kept.rule_of.assign(g.names.size(), -1);
    kept.terminal_pos.assign(g.names.size(), -1);
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        if (!productive[r] || !reached[r]) {
            out.removed_nonterminals.push_back(g.rules[r].lhs);
            continue;
        }
        textbook::Rule rule{g.rules[r].lhs, {}};
        const auto &alts = g.rules[r].alternatives;
        for (std::size_t i = 0; i < alts.size(); ++i) {
            if (productive_alternative(g, alts[i], productive))
                rule.alternatives.push_back(alts[i]);
            else
                out.removed_alternatives.emplace_back(static_cast<int32_t>(r),
                                                      static_cast<int32_t>(i));
        }
        kept.rule_of[rule.lhs] = static_cast<int32_t>(kept.rules.size());
        kept.rules.push_back(std::move(rule));
    }
    for (const auto &rule : kept.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                if (kept.rule_of[s] < 0 && kept.terminal_pos[s] < 0) {
                    kept.terminal_pos[s] = static_cast<int32_t>(kept.terminals.size());
                    kept.terminals.push_back(s);
                }
    return kept;
}

Reduction reduce(const Grammar &g)
{
    Reduction out;
    if (g.rules.empty()) {
        out.empty = true;
        return out;
    }
    const std::vector<bool> productive = productive_rules(g);
    if (!productive[0]) {
        out.empty = true;
        for (const auto &rule : g.rules)
            out.removed_nonterminals.push_back(rule.lhs);
        out.grammar.names = g.names;
        out.grammar.rule_of.assign(g.names.size(), -1);
        out.grammar.terminal_pos.assign(g.names.size(), -1);
        return out;
    }
    out.grammar = kept_grammar(g, productive, reachable_rules(g, productive), out);
    return out;
}

}  // namespace lr
