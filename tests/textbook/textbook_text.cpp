// textbook_text.cpp: the compact text forms of the textbook tests.
#include "tests/textbook/textbook_text.h"

namespace qeltest {

using textbook::Analysis;
using textbook::Grammar;
using textbook::TerminalSet;

// Walks the per-rule vectors of an analysis in rule order and appends to one string, taking names
// from the grammar. The entry at index r must belong to g.rules[r]. The set, prediction and table
// forms print a head for each rule even when nothing follows it, while the conflict and flag forms
// print only what is present. set_text, rule_head and lookahead_name supply the shared pieces.
static std::string lookahead_name(const Grammar &g, int32_t lookahead)
{
    return lookahead == textbook::END_MARKER ? "⊣" : g.names[lookahead];
}

// The separator depends on whether out is still empty, so the special mark alone comes out as "ε",
// and after a terminal as "+, ε". Terminals keep their stored order.
static std::string set_text(const Grammar &g, const TerminalSet &set, const char *special)
{
    std::string out;
    for (int32_t t : set.terminals)
        out += (out.empty() ? "" : ", ") + g.names[t];
    if (set.special)
        out += (out.empty() ? "" : ", ") + std::string(special);
    return out;
}

// The separator precedes each head but that of rule 0, so callers append rules in order from 0.
static std::string rule_head(const Grammar &g, std::size_t r)
{
    return (r ? "; " : "") + g.names[g.rules[r].lhs] + ":";
}

std::string sets_text(const Grammar &g, const std::vector<TerminalSet> &sets, const char *special)
{
    std::string out;
    for (std::size_t r = 0; r < sets.size(); ++r) {
        std::string s = set_text(g, sets[r], special);
        out += rule_head(g, r) + (s.empty() ? "" : " " + s);
    }
    return out;
}

std::string predict_text(const Grammar &g, const Analysis &a)
{
    std::string out;
    for (std::size_t r = 0; r < a.predict.size(); ++r) {
        out += rule_head(g, r);
        for (std::size_t i = 0; i < a.predict[r].size(); ++i)
            out += (i ? " | " : " ") + set_text(g, a.predict[r][i], "⊣");
    }
    return out;
}

std::string conflicts_text(const Grammar &g, const Analysis &a)
{
    std::string out;
    for (const auto &c : a.conflicts) {
        // c.rule is an index into g.rules, not a symbol number, so the name is reached through
        // lhs.
        out += (out.empty() ? "" : "; ") + g.names[g.rules[c.rule].lhs] + " " +
               lookahead_name(g, c.lookahead) + " ";
        for (std::size_t i = 0; i < c.alternatives.size(); ++i)
            out += (i ? "," : "") + std::to_string(c.alternatives[i]);
        out += c.first_follow ? " FIRST/FOLLOW" : " FIRST/FIRST";
    }
    return out;
}

std::string table_text(const Grammar &g, const Analysis &a)
{
    std::string out;
    for (std::size_t r = 0; r < a.table.size(); ++r) {
        out += rule_head(g, r);
        for (std::size_t i = 0; i < a.table[r].size(); ++i)
            out += (i ? ", " : " ") + lookahead_name(g, a.table[r][i].lookahead) + "→" +
                   std::to_string(a.table[r][i].alternative);
    }
    return out;
}

std::string rules_text(const Grammar &g, const std::vector<bool> &flags)
{
    std::string out;
    for (std::size_t r = 0; r < flags.size(); ++r)
        if (flags[r])
            out += (out.empty() ? "" : " ") + g.names[g.rules[r].lhs];
    return out;
}

}  // namespace qeltest
