// structure.h: the textbook grammar's shape: left recursion (a rule that begins with itself, and
// one that comes back to itself through others, each with one cycle), nonterminals that the
// start symbol never reaches, and those that derive no string of terminals.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/textbook/textbook.h"

namespace textbook {

// Steps of a cycle kept: a longer one keeps its first SHOWN_CYCLE symbols and its length, so
// that a ring of n rules costs n short cycles rather than n cycles of n.
constexpr int32_t SHOWN_CYCLE = 20;

// One way a rule begins with itself. A rule may have two: through itself alone (`self`) and
// through other rules.
struct LeftRecursion {
    int32_t rule;                // index in Grammar::rules
    std::vector<int32_t> cycle;  // rule indexes from `rule` back to it: A, B, …, A; only the
                                 // first SHOWN_CYCLE when the cycle is longer
    int32_t length;              // steps of the whole cycle (A, B, A: 2)
    bool self;                   // the cycle is A, A: one of A's alternatives begins with A, or
                                 // with symbols that derive the empty word and then A
    bool direct;                 // self, and an alternative begins with A itself
    bool shortened() const { return length + 1 > static_cast<int32_t>(cycle.size()); }
};

// Every left-recursive rule in rule order, its cycle through itself alone before the one
// through other rules; `nullable` from analyse() (a prefix that derives the empty word hides
// left recursion behind it). A cycle through others is a shortest one in a component of at
// most SHORTEST_COMPONENT rules; in a larger one it goes through the component's first rule.
constexpr int32_t SHORTEST_COMPONENT = 64;
std::vector<LeftRecursion> left_recursion(const Grammar &g, const std::vector<bool> &nullable);

// By rule: no derivation from the start symbol reaches it.
std::vector<bool> unreachable_rules(const Grammar &g);

// By rule: it derives no string of terminals (a rule without alternatives is one).
std::vector<bool> unproductive_rules(const Grammar &g);

}  // namespace textbook
