// predictive.h: the LL(1) predictive parse of a sentence, step by step as the textbook draws
// it: the stack (top first, ⊣ at the bottom), the rest of the input, and the action taken.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/textbook/textbook.h"

namespace sentence {

constexpr std::size_t SHOWN_STACK = 16;  // stack symbols kept per step, from the top

// Conflict: a grammar that is not LL(1) stops at the first cell with more than one alternative.
enum class Action { Expand, Match, Accept, Error, Conflict };

// One step: the parser's state before the action, and the action.
struct Step {
    std::vector<int32_t> top;  // the stack's top symbols, top first, at most SHOWN_STACK;
                               // textbook::END_MARKER stands for ⊣
    int32_t depth;             // symbols on the stack, ⊣ included
    int32_t position;          // index of the next token; the token count at ⊣
    Action action;
    int32_t symbol;            // Expand, Conflict: the nonterminal; Match: the terminal;
                               // Error: the top
    int32_t alternative;       // Expand: the alternative's index in its rule; -1 otherwise
};

struct PredictiveResult {
    std::vector<Step> steps;
    bool accepted = false;
    std::vector<int32_t> expected;  // on an error: the lookaheads allowed there (END_MARKER
                                    // first, then terminals in the grammar's order)
    int32_t conflict = -1;          // on a conflict: its index in Analysis::conflicts
};

// Runs the table of `a`, the analysis of `g`, on the terminal ids `sentence`, up to the end,
// the first error or the first cell in conflict.
PredictiveResult parse_predictive(const textbook::Grammar &g, const textbook::Analysis &a,
                                  const std::vector<int32_t> &sentence);

}  // namespace sentence
