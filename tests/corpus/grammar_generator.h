// grammar_generator.h: seeded generator of grammar texts for the corpus test and the fuzzer's
// seeds: valid grammars with left recursion, shared first symbols, cycles and unresolved
// references, duplicates, symbol characters and long names, and rejected texts made from them.
#pragma once
#include <cstdint>
#include <string>

// The grammar text of case `seed`; the same seed always gives the same bytes.
std::string generate_grammar(uint64_t seed);
