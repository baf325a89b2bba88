// scale_grammars.h: seeded generator of larger grammar texts than the corpus holds: hundreds
// of rules, long rows, long reference chains in shuffled orders (so that the fixed number of
// closure passes runs out), rows copied into rows many times, and rules factored many times
// over (long runs of "'" in the new names).
#pragma once
#include <cstdint>
#include <string>

// The grammar text of case `seed`; the same seed always gives the same bytes.
std::string generate_scale_grammar(uint64_t seed);
