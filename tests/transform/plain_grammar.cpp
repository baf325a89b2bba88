// plain_grammar.cpp: the plain grammar from text and back, and the strings it derives.
#include "tests/transform/plain_grammar.h"

#include <map>
#include <sstream>
#include <vector>

namespace qeltest {

namespace {

// Turns productions written as text into a numbered grammar, prints a grammar in the same
// notation, and enumerates its short strings. Parsing numbers the heads before the bodies, then
// derives rule_of from the finished rules and numbers the terminals last. The enumeration uses
// only rules and names: it repeats passes over the alternatives, building each from the sets found
// so far, until a pass adds nothing.
std::vector<std::string> split(const std::string &text, char by)
{
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    // getline gives no piece after a final separator, so "a|" yields one piece, while "a| " yields
    // two, the second a blank.
    while (std::getline(in, piece, by))
        out.push_back(piece);
    return out;
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

}  // namespace

textbook::Grammar plain_grammar(const std::string &text)
{
    textbook::Grammar g;
    std::map<std::string, int32_t> id;
    auto symbol = [&](const std::string &name) {
        auto [it, added] = id.emplace(name, static_cast<int32_t>(g.names.size()));
        if (added)
            g.names.push_back(name);
        return it->second;
    };
    // Bodies wait until all heads have numbers: "S ::= A a; A ::= b" gives S 0, A 1, a 2, b 3.
    std::vector<std::pair<int32_t, std::string>> bodies;
    for (const std::string &production : split(text, ';')) {
        std::size_t at = production.find("::=");
        if (at == std::string::npos)
            continue;
        bodies.emplace_back(symbol(words(production.substr(0, at))[0]), production.substr(at + 3));
    }
    for (const auto &[lhs, body] : bodies) {
        textbook::Rule rule{lhs, {}};
        for (const std::string &alt : split(body, '|')) {
            rule.alternatives.emplace_back();
            for (const std::string &w : words(alt))
                if (w != "ε")
                    rule.alternatives.back().push_back(symbol(w));
        }
        g.rules.push_back(std::move(rule));
    }
    g.rule_of.assign(g.names.size(), -1);
    // Counting down lets the first of several rules with the same head win; terminals keep -1.
    for (std::size_t r = g.rules.size(); r-- > 0;)
        g.rule_of[g.rules[r].lhs] = static_cast<int32_t>(r);
    textbook::number_terminals(g);
    return g;
}

std::string plain_text(const textbook::Grammar &g)
{
    std::string out;
    for (const auto &rule : g.rules) {
        out += (out.empty() ? "" : "; ") + g.names[rule.lhs] + " ::=";
        for (std::size_t i = 0; i < rule.alternatives.size(); ++i) {
            out += i ? " |" : "";
            for (int32_t s : rule.alternatives[i])
                out += " " + g.names[s];
            if (rule.alternatives[i].empty())
                out += " ε";
        }
    }
    return out;
}

// Strings as lists of names; a rule's set grows until no rule's set changes.
std::set<std::string> derived_strings(const textbook::Grammar &g, std::size_t length)
{
    using Word = std::vector<std::string>;
    std::map<std::string, std::set<Word>> sets;  // by nonterminal name
    auto is_nonterminal = [&](int32_t s) {
        for (const auto &rule : g.rules)
            if (rule.lhs == s)
                return true;
        return false;
    };
    // Words are capped at length, so the sets are finite and the loop ends. For S ::= a S b | ε
    // and length 4, the passes add the empty word, then a b, then a a b b, and the fourth adds
    // nothing.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &rule : g.rules)
            for (const auto &alt : rule.alternatives) {
                // partial holds the words for the part of alt read so far; starting from one empty
                // word makes an empty alternative yield that word.
                std::set<Word> partial{Word{}};
                for (int32_t s : alt) {
                    std::set<Word> next;
                    for (const Word &w : partial) {
                        if (!is_nonterminal(s)) {
                            Word longer = w;
                            longer.push_back(g.names[s]);
                            // Appending never shortens a word, so one that is too long can be
                            // dropped here without losing a result.
                            if (longer.size() <= length)
                                next.insert(longer);
                            continue;
                        }
                        for (const Word &tail : sets[g.names[s]]) {
                            Word longer = w;
                            longer.insert(longer.end(), tail.begin(), tail.end());
                            if (longer.size() <= length)
                                next.insert(longer);
                        }
                    }
                    partial.swap(next);
                }
                // The insert stands before || so that it runs even when grew is already true.
                for (const Word &w : partial)
                    grew = sets[g.names[rule.lhs]].insert(w).second || grew;
            }
    }
    std::set<std::string> out;
    if (g.rules.empty())
        return out;
    for (const Word &w : sets[g.names[g.rules[0].lhs]]) {
        std::string text;
        for (const std::string &s : w)
            text += (text.empty() ? "" : " ") + s;
        out.insert(text);
    }
    return out;
}

}  // namespace qeltest
