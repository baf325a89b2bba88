// useless.cpp: useless symbols removed: first the nonterminals that derive no string of
// terminals, with every alternative that uses them, then those the start does not reach.
// The order matters: removing an unproductive alternative can leave a symbol unreachable that
// it alone reached (S ::= a | A B, A ::= a, B ::= B b: B goes, and A with it), while removing
// unreachable symbols first leaves such an A behind. After both, every symbol left is reached
// from the start and derives a string of terminals, so the language is the same.
#include <vector>

#include "engine/textbook/graph.h"
#include "engine/textbook/structure.h"
#include "engine/transform/builder.h"

namespace transform {

// Whether the alternative stands on rules that all derive terminals.
static bool productive_alternative(const Grammar &g, const Alternative &alt,
                                   const std::vector<bool> &productive)
{
    for (int32_t s : alt)
        if (g.rule_of[s] >= 0 && !productive[g.rule_of[s]])
            return false;
    return true;
}

// A ::= … B …, B unproductive  =>  the alternative gone; B's rule gone.
static Grammar drop_unproductive(const Grammar &g, const std::vector<bool> &productive, Run &run)
{
    Builder out(g, run);
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        const textbook::Rule &rule = g.rules[r];
        if (!productive[r]) {
            run.note(Event::Unproductive, rule.lhs);
            continue;
        }
        int32_t k = out.add_rule(rule.lhs);
        for (const auto &alt : rule.alternatives) {
            if (productive_alternative(g, alt, productive))
                out.add(k, alt);
            else
                run.note(Event::Removed, rule.lhs, -1, alt);
        }
    }
    return out.finish();
}

// The rules that the start reaches, kept in their order.
static Grammar drop_unreachable(const Grammar &g, const std::vector<bool> &unreached,
                                const std::vector<bool> &reached_before, Run &run)
{
    Builder out(g, run);
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        const textbook::Rule &rule = g.rules[r];
        if (unreached[r]) {
            run.note(reached_before[rule.lhs] ? Event::UnreachableLater : Event::Unreachable,
                     rule.lhs);
            continue;
        }
        int32_t k = out.add_rule(rule.lhs);
        for (const auto &alt : rule.alternatives)
            out.add(k, alt);
    }
    return out.finish();
}

Grammar remove_useless(const Grammar &g, Run &run)
{
    std::vector<bool> productive = textbook::deriving_rules(g, true);
    if (!productive[0]) {
        run.note(Event::EmptyLanguage, g.rules[0].lhs);
        throw EmptyLanguageStop{};
    }
    bool all_productive = true;
    for (bool p : productive)
        all_productive = all_productive && p;
    // By symbol: reached from the start in the grammar as given, to tell which symbols only
    // the first phase made unreachable.
    std::vector<bool> unreached_before = textbook::unreachable_rules(g);
    std::vector<bool> reached_before(g.names.size(), false);
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        reached_before[g.rules[r].lhs] = !unreached_before[r];
    Grammar productive_g = all_productive ? g : drop_unproductive(g, productive, run);
    std::vector<bool> unreached = textbook::unreachable_rules(productive_g);
    bool any_unreached = false;
    for (bool u : unreached)
        any_unreached = any_unreached || u;
    if (all_productive && !any_unreached)
        return unchanged(g, run);
    if (!all_productive)
        run.note(Event::OrderNote);
    if (!any_unreached)
        return productive_g;
    return drop_unreachable(productive_g, unreached, reached_before, run);
}

}  // namespace transform
