// plain_grammar.cpp: the hand-written grammars of the bottom-up tests.
#include "tests/lr/plain_grammar.h"

#include <algorithm>
#include <sstream>

namespace qeltest {

// Returns the index of the name in g.names, appending it when it is new, so the order of the calls
// fixes the numbering.
static int32_t id_of(textbook::Grammar &g, const std::string &name)
{
    auto it = std::find(g.names.begin(), g.names.end(), name);
    if (it != g.names.end())
        return static_cast<int32_t>(it - g.names.begin());
    g.names.push_back(name);
    return static_cast<int32_t>(g.names.size() - 1);
}

textbook::Grammar plain_grammar(const std::string &text)
{
    textbook::Grammar g;
    std::vector<std::string> productions;
    std::stringstream all(text);
    for (std::string p; std::getline(all, p, ';');)
        productions.push_back(p);
    // This pass gives every left side its id before any right side is read. In "S ::= A; A ::= a"
    // S is 0, A is 1 and a is 2; a single pass would mix terminals in among the nonterminals.
    for (const std::string &p : productions) {
        std::istringstream words(p);
        std::string lhs;
        words >> lhs;
        g.rules.push_back(textbook::Rule{id_of(g, lhs), {}});
    }
    for (std::size_t r = 0; r < productions.size(); ++r) {
        std::istringstream words(productions[r]);
        std::string w;
        words >> w >> w;  // the left side and "::="
        // The first alternative is opened before any word is read, and "$" adds nothing to it, so
        // "A ::= a | $" gives {a} and {}.
        g.rules[r].alternatives.emplace_back();
        while (words >> w) {
            if (w == "|")
                g.rules[r].alternatives.emplace_back();
            else if (w != "$")
                g.rules[r].alternatives.back().push_back(id_of(g, w));
        }
    }
    // Sized only now that every name has its id; terminals keep -1.
    g.rule_of.assign(g.names.size(), -1);
    for (std::size_t r = 0; r < g.rules.size(); ++r)
        g.rule_of[g.rules[r].lhs] = static_cast<int32_t>(r);
    textbook::number_terminals(g);
    return g;
}

}  // namespace qeltest
