// grammar_text.h: test-only text forms of the grammar model. A grammar is read from text by the
// store's builders, so tests need not go through the reader; rows and the store are written
// back as compact text to compare with one expected string.
#pragma once
#include <cstdint>
#include <string>

struct GrammarNode;
struct SetEntry;

namespace qeltest {

// Builds the store from whitespace-separated symbols, "::=" and "|"; a line end or a ";" ends
// a production (so ";" is never a symbol here). Calls intern_symbol, add_occurrence, begin_rule and add_alternative in
// the order the reader does.
void build_grammar(const std::string &text);

// "b, a, ·, c": entries in order, "[B]" for a reference to rule B, "·" for an empty entry.
std::string row_text(const SetEntry *row);

// "E: (, id; T: (, id": every row named by NonterminalList; an empty row as "S:".
std::string rows_text(SetEntry *const *rows, int32_t count);

// "A ::= b A' | d A'; A' ::= c A' | $" from `first` along rule_next; no alternatives: "A ::=".
std::string grammar_text(const GrammarNode *first);

// The SymbolTable's names in index order, joined by spaces.
std::string symbols_text();

}  // namespace qeltest
