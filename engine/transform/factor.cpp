// factor.cpp: left factoring by longest common prefixes. Legend: α the longest prefix that a
// group of alternatives with one first symbol shares; β their rests; γ the other alternatives.
//
//   A ::= α β1 | … | α βk | γ   =>   A ::= α A' | γ ;  A' ::= β1 | … | βk   (an empty β is ε)
//
// then the same for A', until no two alternatives of any rule begin with the same symbol. Each
// rule is rewritten apart from the others, once per new rule, with the groups found by first
// symbol in one pass; the rests are shorter than what they came from, so the whole step costs
// about the grammar's size times the depth of its nesting. The language is the same: α A'
// derives exactly the strings α βi.
#include <deque>
#include <vector>

#include "engine/transform/builder.h"

namespace transform {

namespace {

struct Factoring {
    const Grammar &g;
    Builder &out;
    Run &run;
    std::vector<int32_t> group_of;  // by symbol: its group in the rule being factored, or -1

    // The groups of alternatives (indexes) that begin with one symbol, in order of first sight.
    std::vector<std::vector<std::size_t>> groups(const std::vector<Alternative> &alts)
    {
        std::vector<std::vector<std::size_t>> out_groups;
        for (std::size_t i = 0; i < alts.size(); ++i) {
            if (alts[i].empty()) {
                out_groups.push_back({i});
                continue;
            }
            int32_t &slot = group_of[alts[i][0]];
            if (slot < 0) {
                slot = static_cast<int32_t>(out_groups.size());
                out_groups.emplace_back();
            }
            out_groups[slot].push_back(i);
        }
        for (const Alternative &alt : alts)
            if (!alt.empty())
                group_of[alt[0]] = -1;
        return out_groups;
    }

    // One rule with its alternatives; the new rules it needs go on `todo`.
    void factor_rule(int32_t lhs, std::vector<Alternative> alts,
                     std::deque<std::pair<int32_t, std::vector<Alternative>>> &todo)
    {
        int32_t k = out.add_rule(lhs);
        for (auto &members : groups(alts)) {
            AlternativeSet seen;
            std::vector<std::size_t> distinct;
            for (std::size_t i : members) {
                if (seen.insert(alts[i]).second)
                    distinct.push_back(i);
                else
                    run.note(Event::Removed, lhs, -1, alts[i]);
            }
            if (distinct.size() == 1) {
                out.add(k, std::move(alts[distinct[0]]));
                continue;
            }
            const Alternative &first = alts[distinct[0]];
            std::size_t common = first.size();
            for (std::size_t i : distinct) {
                std::size_t n = 0;
                while (n < common && n < alts[i].size() && alts[i][n] == first[n])
                    ++n;
                common = n;
            }
            Alternative prefix(first.begin(), first.begin() + common);
            int32_t rest_symbol = out.new_nonterminal(lhs);
            run.note(Event::Factored, lhs, rest_symbol, prefix);
            std::vector<Alternative> rests;
            for (std::size_t i : distinct)
                rests.emplace_back(alts[i].begin() + common, alts[i].end());
            prefix.push_back(rest_symbol);
            out.add(k, std::move(prefix));
            todo.emplace_back(rest_symbol, std::move(rests));
        }
    }
};

bool shares_first_symbols(const Grammar &g)
{
    std::vector<int32_t> seen_in(g.names.size(), -1);  // by symbol: the last rule it led in
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives)
            if (!alt.empty()) {
                if (seen_in[alt[0]] == static_cast<int32_t>(r))
                    return true;
                seen_in[alt[0]] = static_cast<int32_t>(r);
            }
    return false;
}

}  // namespace

Grammar left_factor(const Grammar &g, Run &run)
{
    if (!shares_first_symbols(g))
        return unchanged(g, run);
    Builder out(g, run);
    Factoring f{g, out, run, std::vector<int32_t>(g.names.size(), -1)};
    std::deque<std::pair<int32_t, std::vector<Alternative>>> todo;
    for (const auto &rule : g.rules) {
        f.factor_rule(rule.lhs, rule.alternatives, todo);
        while (!todo.empty()) {
            auto [lhs, alts] = std::move(todo.front());
            todo.pop_front();
            f.factor_rule(lhs, std::move(alts), todo);
        }
    }
    return out.finish();
}

}  // namespace transform
