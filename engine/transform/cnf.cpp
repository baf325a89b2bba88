// cnf.cpp: Chomsky normal form, in the order that keeps the grammar small (the empty
// alternatives go only after the long ones are split, so no alternative has more than two
// symbols to leave out). Legend: S the start, S0 the new start, a a terminal, N_a its new
// nonterminal, X symbols.
//
//   start:  S on a right side          =>  S0 ::= S, S0 the start
//   term:   A ::= X1 … a … Xn (n ≥ 2)  =>  A ::= X1 … N_a … Xn ;  N_a ::= a
//   bin:    A ::= X1 X2 … Xn (n ≥ 3)   =>  A ::= X1 A1 ; A1 ::= X2 A2 ; … ; A(n-2) ::= X(n-1) Xn
//   empty:  the `epsilon` step (only the start may keep ε, and it stands on no right side)
//   unit:   the `unit` step
//
// After them every alternative is two nonterminals or one terminal, and only the start may
// have ε: term and bin leave only pairs of nonterminals and single symbols, the empty step only
// shortens pairs to single nonterminals, and the unit step replaces those by pairs or terminals.
#include <vector>

#include "engine/transform/builder.h"

namespace transform {

namespace {

bool needs_pairs(const Grammar &g, bool start_on_right)
{
    if (start_on_right)
        return true;
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives) {
            if (alt.size() >= 3)
                return true;
            if (alt.size() == 2 && (g.rule_of[alt[0]] < 0 || g.rule_of[alt[1]] < 0))
                return true;
        }
    return false;
}

bool has_units(const Grammar &g)
{
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            if (alt.size() == 1 && g.rule_of[alt[0]] >= 0)
                return true;
    return false;
}

struct Pairs {
    const Grammar &g;
    Builder &out;
    Run &run;
    std::vector<int32_t> term_of;                     // by terminal: its N_a, or -1
    std::vector<std::pair<int32_t, int32_t>> terms;   // (N_a, a) in order made

    // term: the terminals of a long alternative replaced by their nonterminals.
    void replace_terminals(Alternative &alt)
    {
        for (int32_t &s : alt) {
            if (g.rule_of[s] >= 0)
                continue;
            if (term_of[s] < 0) {
                term_of[s] = out.new_nonterminal(s);
                terms.emplace_back(term_of[s], s);
                run.note(Event::NewTerminal, term_of[s], s);
            }
            s = term_of[s];
        }
    }

    // bin: A ::= X1 A1, and the rules A1 ::= X2 A2, …, A(n-2) ::= X(n-1) Xn on `chain`.
    Alternative split(int32_t lhs, const Alternative &alt,
                      std::vector<std::pair<int32_t, Alternative>> &chain)
    {
        int32_t head = out.new_nonterminal(lhs);
        run.note(Event::NewPair, head, lhs, Alternative(alt.begin() + 1, alt.end()));
        Alternative first{alt[0], head};
        for (std::size_t i = 1; i + 2 < alt.size(); ++i) {
            int32_t next = out.new_nonterminal(head);
            run.note(Event::NewPair, next, lhs, Alternative(alt.begin() + i + 1, alt.end()));
            chain.emplace_back(head, Alternative{alt[i], next});
            head = next;
        }
        chain.emplace_back(head, Alternative{alt[alt.size() - 2], alt.back()});
        return first;
    }

    Grammar build(bool start_on_right)
    {
        const int32_t start = g.rules[0].lhs;
        if (start_on_right) {
            int32_t s0 = out.new_nonterminal(start);
            out.add(out.add_rule(s0), {start});
            run.note(Event::NewStart, s0, start);
        }
        for (const auto &rule : g.rules) {
            int32_t k = out.add_rule(rule.lhs);
            std::vector<std::pair<int32_t, Alternative>> chain;
            for (Alternative alt : rule.alternatives) {
                if (alt.size() >= 2)
                    replace_terminals(alt);
                out.add(k, alt.size() >= 3 ? split(rule.lhs, alt, chain) : std::move(alt));
            }
            for (auto &[lhs, alt] : chain)
                out.add(out.add_rule(lhs), std::move(alt));
        }
        for (auto [n, a] : terms)
            out.add(out.add_rule(n), {a});
        return out.finish();
    }
};

bool start_on_right_side(const Grammar &g)
{
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                if (s == g.rules[0].lhs)
                    return true;
    return false;
}

}  // namespace

Grammar chomsky_form(const Grammar &given, Run &run)
{
    Grammar g = given;
    bool changed = false;
    const bool start_on_right = start_on_right_side(g);
    if (needs_pairs(g, start_on_right)) {
        Builder out(g, run);
        g = Pairs{g, out, run, std::vector<int32_t>(g.names.size(), -1), {}}.build(start_on_right);
        changed = true;
    }
    if (!free_of_empty(g)) {
        run.part(Step::Epsilon);
        g = remove_empty(g, run);
        changed = true;
    }
    if (has_units(g)) {
        run.part(Step::Unit);
        g = remove_units(g, run);
        changed = true;
    }
    return changed ? g : unchanged(given, run);
}

}  // namespace transform
