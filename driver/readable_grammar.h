// readable_grammar.h: a grammar written back in the input notation, so that Qel reads it again:
// symbols between blanks, the correction's names A', A'', … made letters-only (APrim,
// APrimPrim, …; the base "Znak" for a symbol character; "X" added while a name is taken), and
// the empty word as one letters-only word.
#pragma once
#include <string>
#include <vector>

#include "engine/textbook/textbook.h"

struct ReadableGrammar {
    std::string text;                    // the productions, each line ended by CR LF
    std::string epsilon;                 // the word written for the empty word
    std::vector<std::string> left_out;   // rules without alternatives, by their written names
};

// Whether `name` can stand for the empty word in a grammar file: one run of letters.
bool is_epsilon_name(const std::string &name);

// `g` as a grammar file; `epsilon` is the wanted word for the empty word, made fresh like the
// new names when the grammar uses it.
ReadableGrammar readable_grammar(const textbook::Grammar &g, const std::string &epsilon);
