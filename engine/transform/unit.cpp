// unit.cpp: unit alternatives removed. A ::= B, B a nonterminal, is replaced by the
// alternatives of B that are not units themselves, and by those of every nonterminal that B
// reaches through units in turn: A ::= B, B ::= β  =>  A ::= β. Cycles (A ::= B, B ::= A) need
// no special case: the nonterminals of one cycle reach one another and so end with the same
// alternatives, and A ::= A is dropped. Each derivation A ⇒ B ⇒ … ⇒ β through units is now one
// step A ⇒ β, so the language is the same.
//
// The units form a graph; its strongly connected components, successors first, each get the
// list of what their members reach (`reach`), made once from the lists of the components below,
// so that a long chain of units costs its length rather than its square.
#include <vector>

#include "engine/textbook/graph.h"
#include "engine/transform/builder.h"

namespace transform {

namespace {

bool is_unit(const Grammar &g, const Alternative &alt)
{
    return alt.size() == 1 && g.rule_of[alt[0]] >= 0;
}

struct UnitGraph {
    const Grammar &g;
    const Run &run;
    std::vector<int32_t> comp;                             // by rule, its component
    std::vector<std::vector<const Alternative *>> reach;   // by component, distinct alternatives
    std::uint64_t listed = 0;  // symbols in all `reach` lists: every member of a component gets
                               // its list, so the result is at least as large, and the limit
                               // stops a long chain here, before its square is built

    void keep(const Alternative *a, std::vector<const Alternative *> &out, AlternativeSet &seen)
    {
        if (!seen.insert(*a).second)
            return;
        listed += 1 + a->size();
        if (listed > run.allowed)
            throw OverLimitStop{};
        out.push_back(a);
    }

    // The non-unit alternatives that `rule` reaches, its own first, each once.
    void collect(int32_t rule, std::vector<const Alternative *> &out, AlternativeSet &seen)
    {
        for (const auto &alt : g.rules[rule].alternatives) {
            if (!is_unit(g, alt)) {
                keep(&alt, out, seen);
                continue;
            }
            int32_t target = g.rule_of[alt[0]];
            if (comp[target] != comp[rule])
                for (const Alternative *a : reach[comp[target]])
                    keep(a, out, seen);
        }
    }
};

// The unit alternatives as edges between rules; false when there is none.
bool unit_edges(const Grammar &g, textbook::ListBuilder &edges)
{
    bool any = false;
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        for (const auto &alt : g.rules[r].alternatives)
            if (is_unit(g, alt)) {
                edges.add(static_cast<int32_t>(r), g.rule_of[alt[0]]);
                any = true;
            }
    return any;
}

}  // namespace

bool has_unit_cycle(const Grammar &g)
{
    textbook::ListBuilder edges;
    if (!unit_edges(g, edges))
        return false;
    for (const auto &[from, to] : edges.pairs)
        if (from == to)
            return true;
    int32_t count = 0;
    textbook::components(edges.build(static_cast<int32_t>(g.rules.size())), count);
    return count < static_cast<int32_t>(g.rules.size());
}

Grammar remove_units(const Grammar &g, Run &run)
{
    textbook::ListBuilder edges;
    if (!unit_edges(g, edges))
        return unchanged(g, run);
    const int32_t n = static_cast<int32_t>(g.rules.size());
    int32_t count = 0;
    UnitGraph units{g, run, textbook::components(edges.build(n), count), {}};
    std::vector<std::vector<int32_t>> members(count);
    for (int32_t r = 0; r < n; ++r)
        members[units.comp[r]].push_back(r);
    units.reach.resize(count);
    for (int32_t c = 0; c < count; ++c) {  // successors first: every other target is done
        AlternativeSet seen;
        for (int32_t r : members[c])
            units.collect(r, units.reach[c], seen);
    }
    units.listed = 0;  // from here on what is listed is the result, rule by rule
    Builder out(g, run);
    for (int32_t r = 0; r < n; ++r) {
        const textbook::Rule &rule = g.rules[r];
        int32_t k = out.add_rule(rule.lhs);
        AlternativeSet seen;
        std::vector<const Alternative *> own;
        units.collect(r, own, seen);
        for (const auto &alt : rule.alternatives)
            if (is_unit(g, alt)) {
                run.note(Event::UnitReplaced, rule.lhs, alt[0]);
                if (units.comp[g.rule_of[alt[0]]] == units.comp[r])
                    for (const Alternative *a : units.reach[units.comp[r]])
                        units.keep(a, own, seen);
            }
        for (const Alternative *a : own) {
            if (a < rule.alternatives.data() || a >= rule.alternatives.data() + rule.alternatives.size())
                run.note(Event::Added, rule.lhs, -1, *a);
            out.add(k, *a);
        }
    }
    return drop_rules_without_alternatives(out.finish(), run);
}

}  // namespace transform
