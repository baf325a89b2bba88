// epsilon.cpp: empty alternatives removed. Legend: A, B nonterminals; α, β strings of symbols.
// Every alternative that uses nullable symbols is replaced by its versions with and without
// each of them (never the empty version), so every non-empty string that the grammar derives
// is still derived; a symbol that derives the empty word alone is left out everywhere and loses
// its rule. When the start is nullable, the empty word stays in the language: a new start
// S0 ::= S | ε that stands on no right side, or the start itself keeps ε when it already
// stands on none (so that the step, applied to its own result, finds nothing to do).
#include <vector>

#include "engine/textbook/graph.h"
#include "engine/transform/builder.h"

namespace transform {

namespace {

// By symbol: it stands on some right side.
std::vector<bool> on_right_sides(const Grammar &g)
{
    std::vector<bool> on_right(g.names.size(), false);
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                on_right[s] = true;
    return on_right;
}

// Whether the only empty alternative is one of the start's, which stands on no right side.
bool only_start_empty(const Grammar &g, const std::vector<bool> &on_right)
{
    int empties_of_start = 0;
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives)
            if (alt.empty()) {
                if (r != 0)
                    return false;
                ++empties_of_start;
            }
    return empties_of_start == 0 || (empties_of_start == 1 && !on_right[g.rules[0].lhs]);
}

// By rule: nullable, and every alternative made only of such rules, so that it derives the
// empty word and nothing else. The complement is found: a nullable rule with an alternative
// that holds a terminal, a rule that is not nullable, or a rule already found derives more.
std::vector<bool> only_empty_rules(const Grammar &g, const std::vector<bool> &nullable)
{
    const std::size_t n = g.rules.size();
    std::vector<bool> more(n, false);
    textbook::ListBuilder used_in;  // by rule k: the nullable rules with an alternative using k
    std::vector<int32_t> todo;
    for (std::size_t r = 0; r < n; ++r) {
        if (!nullable[r]) {
            more[r] = true;
            continue;
        }
        for (const auto &alt : g.rules[r].alternatives)
            for (int32_t s : alt) {
                int32_t k = g.rule_of[s];
                if (k >= 0)
                    used_in.add(k, static_cast<int32_t>(r));
                if ((k < 0 || !nullable[k]) && !more[r]) {
                    more[r] = true;
                    todo.push_back(static_cast<int32_t>(r));
                }
            }
    }
    textbook::Lists users = used_in.build(static_cast<int32_t>(n));
    while (!todo.empty()) {
        int32_t k = todo.back();
        todo.pop_back();
        for (int32_t r : users[k])
            if (!more[r]) {
                more[r] = true;
                todo.push_back(r);
            }
    }
    more.flip();
    return more;
}

// The versions of one alternative of one rule, each added once.
struct Versions {
    const Grammar &g;
    const std::vector<bool> &nullable, &only_empty;
    Builder &out;
    Run &run;
    int32_t rule;            // in `out`
    int32_t lhs;
    AlternativeSet &seen;    // the rule's alternatives so far
    std::uint64_t &tried;    // versions made, against the limit (repeats cost time too)
    Alternative version;

    // A ::= α X β, X nullable  =>  A ::= α X β | α β, for each such X in turn.
    void expand(const Alternative &alt, std::size_t at)
    {
        if (at == alt.size()) {
            if (++tried > run.allowed)
                throw OverLimitStop{};
            if (!version.empty() && seen.insert(version).second) {
                if (version != alt)
                    run.note(Event::Added, lhs, -1, version);
                out.add(rule, version);
            }
            return;
        }
        int32_t k = g.rule_of[alt[at]];
        if (k < 0 || !only_empty[k]) {
            version.push_back(alt[at]);
            expand(alt, at + 1);
            version.pop_back();
        }
        if (k >= 0 && nullable[k])
            expand(alt, at + 1);
    }
};

bool uses_only_empty(const Grammar &g, const Alternative &alt, const std::vector<bool> &only_empty)
{
    for (int32_t s : alt)
        if (g.rule_of[s] >= 0 && only_empty[g.rule_of[s]])
            return true;
    return false;
}

}  // namespace

bool free_of_empty(const Grammar &g)
{
    return only_start_empty(g, on_right_sides(g));
}

Grammar remove_empty(const Grammar &g, Run &run)
{
    const std::vector<bool> on_right = on_right_sides(g);
    if (only_start_empty(g, on_right))
        return unchanged(g, run);
    const std::vector<bool> nullable = textbook::deriving_rules(g, false);
    const std::vector<bool> only_empty = only_empty_rules(g, nullable);
    Alternative listed;
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        if (nullable[r])
            listed.push_back(g.rules[r].lhs);
    run.note(Event::Nullable, -1, -1, listed);

    const int32_t start = g.rules[0].lhs;
    Builder out(g, run);
    if (nullable[0] && on_right[start]) {
        // S0 ::= S | ε, S0 on no right side.
        int32_t s0 = out.new_nonterminal(start);
        int32_t k = out.add_rule(s0);
        if (!only_empty[0])
            out.add(k, {start});
        out.add(k, {});
        run.note(Event::NewEmptyStart, s0, only_empty[0] ? -1 : start);
    }
    std::uint64_t tried = 0;
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        const textbook::Rule &rule = g.rules[r];
        const bool keeps_empty = r == 0 && nullable[0] && !on_right[start];
        if (only_empty[r] && !keeps_empty) {
            run.note(Event::OnlyEmpty, rule.lhs);
            continue;
        }
        int32_t k = out.add_rule(rule.lhs);
        AlternativeSet seen;
        Versions versions{g, nullable, only_empty, out, run, k, rule.lhs, seen, tried, {}};
        for (const auto &alt : rule.alternatives) {
            if (alt.empty()) {
                run.note(Event::EmptyRemoved, rule.lhs);
                continue;
            }
            if (uses_only_empty(g, alt, only_empty))
                run.note(Event::Removed, rule.lhs, -1, alt);
            versions.expand(alt, 0);
        }
        if (keeps_empty) {
            out.add(k, {});
            run.note(Event::StartKeepsEmpty, rule.lhs);
        }
    }
    return out.finish();
}

}  // namespace transform
