// plain_grammar.h: textbook::Grammar values written by hand for the bottom-up tests, without
// the grammar store: "E ::= E + T | T; T ::= a", "$" for the empty word.
#pragma once
#include <string>

#include "engine/textbook/textbook.h"

namespace qeltest {

// Productions separated by ";", symbols by blanks; left sides are the nonterminals (ids first,
// in rule order), every other symbol a terminal (ids in order of first occurrence).
textbook::Grammar plain_grammar(const std::string &text);

}  // namespace qeltest
