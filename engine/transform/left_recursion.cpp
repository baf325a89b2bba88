// left_recursion.cpp: all left recursion removed, indirect included, by the textbook algorithm.
// Legend: A_i the nonterminals in rule order; α, β, γ, δ strings of symbols; A' a new
// nonterminal.
//
//   for each A_i in order:
//     for each A_j before A_i:  A_i ::= A_j γ, A_j ::= δ1 | … | δk  =>  A_i ::= δ1 γ | … | δk γ
//     then direct recursion:    A_i ::= A_i α | β   =>   A_i ::= β A_i' ;  A_i' ::= α A_i' | ε
//
// Invariant: once A_j is done, each of its alternatives begins with a terminal, a nonterminal
// after A_j, or one that begins no path back to A_j; so substituting into A_i raises the index
// of its leading nonterminal until it is A_i itself (direct recursion, removed next) or after.
// This needs a grammar without empty alternatives and without cycles A ⇒+ A, which would hide
// a path from view; `epsilon` and `unit` run first when the grammar lacks either property. Only
// the nonterminals of one strongly connected component of "begins with" take part with each
// other: outside a component no path returns, so the rest of the grammar stays as it is.
#include <vector>

#include "engine/textbook/graph.h"
#include "engine/textbook/structure.h"
#include "engine/transform/builder.h"

namespace transform {

namespace {

struct Algorithm {
    const Grammar &g;
    Run &run;
    std::vector<std::vector<Alternative>> alts;  // by rule, rewritten in place
    std::vector<int32_t> comp;                   // by rule, its component of "begins with"
    std::vector<int32_t> done_order;             // by rule: place among the done, -1 before
    std::uint64_t made = 0;                      // symbols made by substitution, for the limit

    // The rule whose symbol leads `alt` when it is a done rule of `rule`'s component; else -1.
    int32_t earlier_leader(int32_t rule, const Alternative &alt) const
    {
        if (alt.empty())
            return -1;
        int32_t k = g.rule_of[alt[0]];
        return k >= 0 && k != rule && comp[k] == comp[rule] && done_order[k] >= 0 ? k : -1;
    }

    // A_i ::= A_j γ  =>  A_i ::= δ γ for each δ of A_j, again while an earlier one leads.
    std::vector<Alternative> substitute(int32_t rule)
    {
        std::vector<Alternative> out;
        AlternativeSet seen;
        std::vector<Alternative> pending(alts[rule].rbegin(), alts[rule].rend());
        while (!pending.empty()) {
            Alternative alt = std::move(pending.back());
            pending.pop_back();
            int32_t j = earlier_leader(rule, alt);
            if (j < 0) {
                if (seen.insert(alt).second)
                    out.push_back(std::move(alt));
                continue;
            }
            run.note(Event::Substituted, g.rules[rule].lhs, g.rules[j].lhs, alt);
            for (auto d = alts[j].rbegin(); d != alts[j].rend(); ++d) {
                Alternative next(*d);
                next.insert(next.end(), alt.begin() + 1, alt.end());
                made += next.size() + 1;
                if (made > run.allowed)
                    throw OverLimitStop{};
                pending.push_back(std::move(next));
            }
        }
        return out;
    }
};

}  // namespace

Grammar remove_left_recursion(const Grammar &given, Run &run)
{
    if (textbook::left_recursion(given, textbook::deriving_rules(given, false)).empty())
        return unchanged(given, run);
    Grammar g = given;
    bool prepared = false;
    if (!free_of_empty(g)) {
        run.part(Step::Epsilon, WHY_EMPTY);
        g = remove_empty(g, run);
        prepared = true;
    }
    if (has_unit_cycle(g)) {
        run.part(Step::Unit, WHY_CYCLE);
        g = remove_units(g, run);
        prepared = true;
    }
    if (prepared)
        run.part(Step::LeftRecursion);
    const int32_t n = static_cast<int32_t>(g.rules.size());
    const std::vector<bool> nullable = textbook::deriving_rules(g, false);
    std::vector<bool> recursive(n, false);
    for (const auto &l : textbook::left_recursion(g, nullable))
        recursive[l.rule] = true;
    int32_t count = 0;
    Algorithm algo{g, run, {}, textbook::components(textbook::first_edges(g, nullable), count),
                   std::vector<int32_t>(n, -1)};
    std::vector<bool> comp_recursive(count, false);
    for (int32_t r = 0; r < n; ++r)
        comp_recursive[algo.comp[r]] = comp_recursive[algo.comp[r]] || recursive[r];
    algo.alts.resize(n);
    for (int32_t r = 0; r < n; ++r)
        algo.alts[r] = g.rules[r].alternatives;

    Builder out(g, run);
    std::vector<int32_t> prime(n, -1);                // by rule: its A', or -1
    std::vector<std::vector<Alternative>> rests(n);   // by rule: A' ::= α A' alternatives
    int32_t done = 0;
    for (int32_t r = 0; r < n; ++r) {
        if (!comp_recursive[algo.comp[r]])
            continue;
        algo.alts[r] = algo.substitute(r);
        algo.done_order[r] = done++;
        std::vector<Alternative> base;
        const int32_t lhs = g.rules[r].lhs;
        for (Alternative &alt : algo.alts[r]) {
            if (alt.empty() || alt[0] != lhs)
                base.push_back(std::move(alt));
            else if (alt.size() > 1)  // A ::= A alone derives nothing new
                rests[r].emplace_back(alt.begin() + 1, alt.end());
        }
        if (rests[r].empty()) {
            algo.alts[r] = std::move(base);
            continue;
        }
        if (base.empty()) {
            run.note(Event::NoBase, lhs);
            algo.alts[r].clear();
            rests[r].clear();
            continue;
        }
        prime[r] = out.new_nonterminal(lhs);
        run.note(Event::DirectRemoved, lhs, prime[r]);
        for (Alternative &alt : base)
            alt.push_back(prime[r]);
        algo.alts[r] = std::move(base);
        for (Alternative &alt : rests[r])
            alt.push_back(prime[r]);
        rests[r].emplace_back();
    }
    for (int32_t r = 0; r < n; ++r) {
        int32_t k = out.add_rule(g.rules[r].lhs);
        for (Alternative &alt : algo.alts[r])
            out.add(k, std::move(alt));
        if (prime[r] < 0)
            continue;
        k = out.add_rule(prime[r]);
        for (Alternative &alt : rests[r])
            out.add(k, std::move(alt));
    }
    return drop_rules_without_alternatives(out.finish(), run);
}

}  // namespace transform
