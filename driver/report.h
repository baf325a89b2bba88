// report.h: the text forms of the FIRST and FOLLOW rows and of the corrected grammar, read from
// the process-wide rows, NonterminalList and RuleList that compute_sets() and the correction leave.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SetEntry;
struct GrammarNode;

int entry_seen_before(const SetEntry *entry);  // 1 if an earlier entry of its row has its symbol
std::string set_text(const SetEntry *row);     // "{ a, b }", or "{ pusty }" without symbols
std::string row_name(int i);                   // name of report row i (node i of NonterminalList)
void append_set_text(std::string &out, const SetEntry *row);  // set_text(row), added to `out`
void append_row_name(std::string &out, int i);                // row_name(i), added to `out`
// "head(name) = set" of row i of `sets` (rows of them) among report_rows, added to `out`;
// nothing where there is no such row or no NonterminalList.
void append_row_line(std::string &out, const char *head, int32_t i, int32_t report_rows,
                     int32_t rows, SetEntry *const *sets);
// The set lines, added to `out`: such a line "pierw(...)" of `first` (first_rows of them) for
// each of the report rows, two empty lines, a line "nast(...)" of `follow` for each; every line
// ends in CR LF. Room that `out` lacks is made once, for the whole rest, as it runs out, when
// the rest comes to at most `measured_at_most` bytes; a longer rest grows it by doubling.
void append_set_lines(std::string &out, int32_t report_rows, int32_t first_rows,
                      SetEntry *const *first, int32_t follow_rows, SetEntry *const *follow,
                      std::size_t measured_at_most);
std::string grammar_text(GrammarNode *first);  // the rules from `first` on, CR LF between rules
void append_grammar_text(std::string &out, GrammarNode *first);  // grammar_text(first), added
