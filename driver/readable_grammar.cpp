// readable_grammar.cpp: the names written for a grammar's symbols, then its productions.
#include "driver/readable_grammar.h"

#include <unordered_set>

#include "engine/reader/byte_classes.h"

bool is_epsilon_name(const std::string &name)
{
    return is_letters_only(name);
}

// `wanted` with "X" added until no symbol or earlier name has it; the result is then taken.
static std::string fresh(std::string wanted, std::unordered_set<std::string> &taken)
{
    while (taken.count(wanted))
        wanted += 'X';
    taken.insert(wanted);
    return wanted;
}

// A' → APrim, A'' → APrimPrim; a symbol character's names start from "Znak".
static std::string letters_name(const std::string &name, std::unordered_set<std::string> &taken)
{
    std::size_t quote = name.find('\'');
    std::string base = name.substr(0, quote);
    std::string out = is_letters_only(base) ? base : "Znak";
    for (std::size_t i = quote; i < name.size(); ++i)
        if (name[i] == '\'')
            out += "Prim";
    return fresh(out, taken);
}

ReadableGrammar readable_grammar(const textbook::Grammar &g, const std::string &epsilon)
{
    std::unordered_set<std::string> taken(g.names.begin(), g.names.end());
    std::vector<std::string> written(g.names);
    for (std::string &name : written)
        if (name.find('\'') != std::string::npos)
            name = letters_name(name, taken);
    ReadableGrammar out;
    out.epsilon = fresh(epsilon, taken);
    for (const auto &rule : g.rules) {
        if (rule.alternatives.empty()) {
            out.left_out.push_back(written[rule.lhs]);
            continue;
        }
        out.text += written[rule.lhs] + " ::=";
        for (std::size_t i = 0; i < rule.alternatives.size(); ++i) {
            out.text += i ? " |" : "";
            for (int32_t s : rule.alternatives[i])
                out.text += " " + written[s];
            if (rule.alternatives[i].empty())
                out.text += " " + out.epsilon;
        }
        out.text += "\r\n";
    }
    return out;
}
