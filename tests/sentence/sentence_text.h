// sentence_text.h: grammars written by hand for the sentence tests, and compact text forms of
// trees and predictive steps, for comparing with one string.
#pragma once
#include <string>
#include <vector>

#include "engine/sentence/general.h"
#include "engine/sentence/predictive.h"

namespace qeltest {

// "S ::= a S | ε\nA ::= b": symbols between blanks, "ε" alone for the empty alternative; the
// first rule's symbol is the start. Built in the grammar store and copied out, which leaves
// the store empty.
textbook::Grammar grammar_of(const std::string &text);
// The terminal ids of the blank-separated tokens of `sentence`.
std::vector<int32_t> sentence_of(const textbook::Grammar &g, const std::string &sentence);
// "E(T(F(a) T') E'(+ T(F(a) T') E'))": a nonterminal with its children in parentheses, none
// for the empty word; "" for a tree without nodes.
std::string tree_text(const textbook::Grammar &g, const sentence::Tree &t);
// The yield of a tree: its terminals, joined by blanks.
std::string yield_text(const textbook::Grammar &g, const sentence::Tree &t);
// One step per line: "E' ⊣ | + a ⊣ | E' ::= + T E'", as the stack, the input and the action;
// a conflict with its alternatives' indexes.
std::string steps_text(const textbook::Grammar &g, const textbook::Analysis &a,
                       const sentence::PredictiveResult &r,
                       const std::vector<int32_t> &sentence);

}  // namespace qeltest
