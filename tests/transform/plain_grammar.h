// plain_grammar.h: test-only text forms of the plain grammar, written by hand without the model:
// "S ::= A a | b; A ::= A c | S d | ε", and the strings that a grammar derives up to a length,
// found by a fixed point of its own (no code of the engine), to compare two languages.
#pragma once
#include <set>
#include <string>

#include "engine/textbook/textbook.h"

namespace qeltest {

// Productions separated by ";", symbols by blanks, "ε" for the empty alternative; a symbol is a
// nonterminal when it heads a production.
textbook::Grammar plain_grammar(const std::string &text);

// The same form back: "S ::= A a | b; A ::= c APrim".
std::string plain_text(const textbook::Grammar &g);

// Every string of terminals, at most `length` long, that the start derives; each as its
// symbols' names joined by blanks.
std::set<std::string> derived_strings(const textbook::Grammar &g, std::size_t length);

}  // namespace qeltest
