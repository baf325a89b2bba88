// families.h: scaled grammar families for the benchmarks, written in the grammar notation.
// Every family takes a rule count and returns the text; names are letters only (a digit would
// split a symbol), so indexes are spelled in letters.
#pragma once
#include <string>
#include <vector>

// One family: its name on the command line and in the tables, and its generator.
struct GrammarFamily {
    const char *name;                  // "expr", "shared", ...
    const char *description;           // one line for --list and the tables' legend
    bool linear_output;                // whether the output grows in proportion to the rules
    std::string (*generate)(int rules);  // the grammar text with about `rules` rules
};

const std::vector<GrammarFamily> &grammar_families();
const GrammarFamily *find_family(const std::string &name);  // null when unknown
std::string index_letters(int index);  // 0 -> "a", 25 -> "z", 26 -> "aa", ...
