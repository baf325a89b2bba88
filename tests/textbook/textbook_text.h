// textbook_text.h: compact text forms of the textbook analysis, for comparing with one string.
#pragma once
#include <string>

#include "engine/textbook/textbook.h"

namespace qeltest {

// "E: (, id; E': +, ε": a set per rule, ε or ⊣ last where `special` holds.
std::string sets_text(const textbook::Grammar &g, const std::vector<textbook::TerminalSet> &sets,
                      const char *special);
// "E: (, id | +, ⊣": the prediction sets of each rule's alternatives.
std::string predict_text(const textbook::Grammar &g, const textbook::Analysis &a);
// "X e 0,1 FIRST/FOLLOW; S a 0,1 FIRST/FIRST"; "" when LL(1).
std::string conflicts_text(const textbook::Grammar &g, const textbook::Analysis &a);
// "S: a→0, b→1; X: ⊣→1": the non-empty cells of the table.
std::string table_text(const textbook::Grammar &g, const textbook::Analysis &a);
// Names of the rules whose entry is set, in rule order, joined by spaces.
std::string rules_text(const textbook::Grammar &g, const std::vector<bool> &flags);

}  // namespace qeltest
