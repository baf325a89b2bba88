// sentence_text.cpp: hand-written grammars and the text forms of trees and steps.
#include "tests/sentence/sentence_text.h"

#include <cstring>
#include <sstream>

#include "engine/model/grammar_store.h"
#include "engine/textbook/snapshot.h"
#include "tests/support/grammar_text.h"

namespace qeltest {

// Swaps each "ε" for "$", has build_grammar fill the process-wide store, and takes the snapshot
// before the second reset. Whatever the store held before the call is lost.
textbook::Grammar grammar_of(const std::string &text)
{
    std::string dollars;  // "$" is the empty word of the store, which the snapshot drops
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool eps = text.compare(i, std::strlen("ε"), "ε") == 0;
        dollars += eps ? "$" : text.substr(i, 1);
        // In UTF-8 "ε" takes two bytes: this skips one and the loop's ++i the other, so no stray
        // byte follows the "$".
        i += eps ? std::strlen("ε") - 1 : 0;
    }
    // build_grammar only adds to the store, so rules left from earlier would otherwise end up in
    // the snapshot.
    reset_grammar();
    build_grammar(dollars);
    textbook::Grammar g = textbook::snapshot_grammar();
    reset_grammar();
    return g;
}

// Looks each word up by name among g.terminals and keeps the sentence's order, so a repeated word
// gives its id again. A word that names no terminal adds nothing.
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
    // A node with a token, or one whose symbol has no rule, ends as its bare name, without
    // parentheses.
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
    // Only nodes with a token add text, so a nonterminal that derives the empty word leaves no
    // trace, not even an extra blank.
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
        // With the sentence "a + a" and position 1 this gives " + a". At the end of the sentence
        // only the ⊣ added below remains, which `sentence` itself does not hold.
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
            // r.conflict indexes a.conflicts, so `a` has to be the analysis that `r` was made
            // from. Alternatives 0 and 1 give "conflict 0 1".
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
