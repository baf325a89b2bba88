// readable_grammar.cpp: the names written for a grammar's symbols, then its productions.
#include "driver/readable_grammar.h"

#include "engine/reader/byte_classes.h"
#include "engine/textbook/fresh_names.h"

bool is_epsilon_name(const std::string &name)
{
    return is_letters_only(name);
}

ReadableGrammar readable_grammar(const textbook::Grammar &g, const std::string &epsilon)
{
    // Only the names that the rules use are taken: a copy may keep names it no longer uses
    // (the empty word's name read as ε, a symbol a transformation removed).
    std::vector<bool> used(g.names.size(), false);
    for (const auto &rule : g.rules) {
        used[rule.lhs] = true;
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                used[s] = true;
    }
    textbook::FreshNames taken;
    for (std::size_t i = 0; i < g.names.size(); ++i)
        if (used[i])
            taken.take(g.names[i]);
    std::vector<std::string> written(g.names);
    for (std::string &name : written)
        if (name.find('\'') != std::string::npos)
            name = taken.letters_name(name);
    ReadableGrammar out;
    out.epsilon = taken.fresh(epsilon);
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
