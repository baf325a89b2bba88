// sentence_text.cpp: hand-written grammars and the text forms of trees and steps.
#include "tests/sentence/sentence_text.h"

#include <map>
#include <sstream>

namespace qeltest {

static int32_t id_of(textbook::Grammar &g, std::map<std::string, int32_t> &ids, const std::string &name)
{
    auto [it, fresh] = ids.try_emplace(name, static_cast<int32_t>(g.names.size()));
    if (fresh)
        g.names.push_back(name);
    return it->second;
}

textbook::Grammar grammar_of(const std::string &text)
{
    textbook::Grammar g;
    std::map<std::string, int32_t> ids;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string lhs, defines, w;
        words >> lhs >> defines;
        textbook::Rule rule{id_of(g, ids, lhs), {{}}};
        while (words >> w) {
            if (w == "|")
                rule.alternatives.emplace_back();
            else if (w != "ε")
                rule.alternatives.back().push_back(id_of(g, ids, w));
        }
        g.rules.push_back(rule);
    }
    g.rule_of.assign(g.names.size(), -1);
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        g.rule_of[g.rules[r].lhs] = static_cast<int32_t>(r);
    g.terminal_pos.assign(g.names.size(), -1);
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                if (g.rule_of[s] < 0 && g.terminal_pos[s] < 0) {
                    g.terminal_pos[s] = static_cast<int32_t>(g.terminals.size());
                    g.terminals.push_back(s);
                }
    return g;
}

std::vector<int32_t> sentence_of(const textbook::Grammar &g, const std::string &sentence)
{
    std::vector<int32_t> out;
    std::istringstream words(sentence);
    for (std::string w; words >> w;)
        for (int32_t t : g.terminals)
            if (g.names[t] == w)
                out.push_back(t);
    return out;
}

static void node_text(const textbook::Grammar &g, const sentence::Tree &t, int32_t n, std::string &out)
{
    const auto &node = t.nodes[n];
    out += g.names[node.symbol];
    if (node.token >= 0 || g.rule_of[node.symbol] < 0)
        return;
    out += node.children.empty() ? "" : "(";
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        out += i ? " " : "";
        node_text(g, t, node.children[i], out);
    }
    out += node.children.empty() ? "" : ")";
}

std::string tree_text(const textbook::Grammar &g, const sentence::Tree &t)
{
    std::string out;
    if (t.root >= 0)
        node_text(g, t, t.root, out);
    return out;
}

static void leaves(const textbook::Grammar &g, const sentence::Tree &t, int32_t n, std::string &out)
{
    const auto &node = t.nodes[n];
    if (node.token >= 0)
        out += (out.empty() ? "" : " ") + g.names[node.symbol];
    for (int32_t c : node.children)
        leaves(g, t, c, out);
}

std::string yield_text(const textbook::Grammar &g, const sentence::Tree &t)
{
    std::string out;
    if (t.root >= 0)
        leaves(g, t, t.root, out);
    return out;
}

static std::string symbol(const textbook::Grammar &g, int32_t s)
{
    return s == textbook::END_MARKER ? "⊣" : g.names[s];
}

std::string steps_text(const textbook::Grammar &g, const textbook::Analysis &a,
                       const sentence::PredictiveResult &r,
                       const std::vector<int32_t> &sentence)
{
    std::string out;
    for (const sentence::Step &s : r.steps) {
        for (int32_t x : s.top)
            out += symbol(g, x) + " ";
        out += "|";
        for (std::size_t i = static_cast<std::size_t>(s.position); i < sentence.size(); ++i)
            out += " " + g.names[sentence[i]];
        out += " ⊣ | ";
        switch (s.action) {
        case sentence::Action::Expand: {
            out += g.names[s.symbol] + " ::=";
            const auto &alt = g.rules[g.rule_of[s.symbol]].alternatives[s.alternative];
            for (int32_t x : alt)
                out += " " + g.names[x];
            out += alt.empty() ? " ε" : "";
            break;
        }
        case sentence::Action::Match: out += "match " + g.names[s.symbol]; break;
        case sentence::Action::Accept: out += "accept"; break;
        case sentence::Action::Conflict: {
            out += "conflict";
            for (int32_t alt : a.conflicts[r.conflict].alternatives)
                out += " " + std::to_string(alt);
            break;
        }
        case sentence::Action::Error:
            out += "error, expected";
            for (int32_t x : r.expected)
                out += " " + symbol(g, x);
            break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace qeltest
