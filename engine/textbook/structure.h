// structure.h: the textbook grammar's shape: left recursion (direct and indirect, each with one
// shortest cycle), nonterminals that the start symbol never reaches, and those that derive no
// string of terminals.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/textbook/textbook.h"

namespace textbook {

struct LeftRecursion {
    int32_t rule;                // index in Grammar::rules
    std::vector<int32_t> cycle;  // rule indexes from `rule` back to it: A, B, …, A
    bool direct;                 // an alternative of the rule begins with the rule's own symbol
};

// Every left-recursive rule in rule order; `nullable` from analyse() (a prefix that derives
// the empty word hides left recursion behind it).
std::vector<LeftRecursion> left_recursion(const Grammar &g, const std::vector<bool> &nullable);

// By rule: no derivation from the start symbol reaches it.
std::vector<bool> unreachable_rules(const Grammar &g);

// By rule: it derives no string of terminals (a rule without alternatives is one).
std::vector<bool> unproductive_rules(const Grammar &g);

}  // namespace textbook
