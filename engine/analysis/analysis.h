// analysis.h: FIRST and FOLLOW rows of every rule, and the in-place correction of the grammar.
// Both work on the process-wide grammar store and rows of engine/model.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/model/storage.h"

int compute_sets();    // 0 computed; 1 two rules share a left-hand side; -1 no rule
int correct_grammar(); // always -1; sets grammar_corrected when it changed the grammar

// After compute_sets() found two rules with one left-hand side: the position (from 0) of the
// first rule whose left-hand side heads an earlier rule too, which is the one to report; false
// when there is none.
bool later_duplicate(int32_t &index);

// Process-wide state of the analysis: only the correction's count of the names it has made,
// emptied at the end of every correct_grammar(). Everything else that compute_sets() keeps
// beside the rows (row_entries.h, reference_targets.h, follow_steps.h, closure.h, key_set.h)
// lives within one call.
// By the symbol of a name that new rules have been named from: the count of "'" of the last
// name made from it (0 for a symbol no name was made from). Every name with that many "'" or
// fewer is taken, and stays taken. Indexed by the symbol itself: the bases are the rules'
// symbols, interned one after another, so the counts of neighbouring rules lie side by side.
extern ModelVector<uint32_t> primes_taken;
