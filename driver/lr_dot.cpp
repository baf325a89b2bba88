// lr_dot.cpp: the automaton in Graphviz DOT: a box per state with its kernel items (its
// closure items too when asked), an edge per transition labelled with its symbol, and the
// states whose ACTION row has a conflict drawn red with a double border.
#include <set>

#include "driver/lr_report.h"

namespace {

// Text inside a DOT string: quotes and backslashes escaped, lines ended flush left.
std::string quoted(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string lr_report_dot(const LrReport &r, bool all_items)
{
    const lr::Analysis &a = *r.a;
    std::string out = "digraph LR {\n  rankdir=LR;\n  node [shape=box, fontname=\"monospace\"];\n";
    if (!a.table) {
        out += "}\n";
        return out;
    }
    const lr::Augmented &aug = *a.aug;
    const lr::Collection &states = a.states();
    const lr::Lookaheads *la = a.lookaheads();
    std::set<int32_t> in_conflict;
    for (const lr::Explanation &e : a.explanations)
        in_conflict.insert(e.state);
    for (std::size_t s = 0; s < states.states.size(); ++s) {
        std::string label = "Stan " + std::to_string(s) + "\\l";
        for (const lr::ItemView &v : lr::state_items(aug, a.lr0, states, la, static_cast<int32_t>(s))) {
            if (!v.kernel && !all_items)
                break;
            std::string line = lr_text::production(aug, v.item.production, v.item.dot);
            if (la) {
                line += "  [";
                const auto &set = la->pool[v.lookaheads];
                for (std::size_t i = 0; i < set.size(); ++i)
                    line += (i ? ", " : "") + lr_text::lookahead(aug, set[i]);
                line += "]";
            }
            label += quoted(line) + "\\l";
        }
        out += "  s" + std::to_string(s) + " [label=\"" + label + "\"";
        if (in_conflict.count(static_cast<int32_t>(s)))
            out += ", color=red, peripheries=2";
        out += "];\n";
    }
    for (std::size_t s = 0; s < states.states.size(); ++s)
        for (const lr::Transition &x : states.states[s].transitions)
            out += "  s" + std::to_string(s) + " -> s" + std::to_string(x.to) + " [label=\"" +
                   quoted(aug.name(x.symbol)) + "\"];\n";
    out += "}\n";
    return out;
}
