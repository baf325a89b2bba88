// analysis.h: FIRST and FOLLOW rows of every rule, and the in-place correction of the grammar.
// Both work on the process-wide grammar store and rows of engine/model.
#pragma once

int compute_sets();    // 0 computed; 1 two rules share a left-hand side; -1 no rule
int correct_grammar(); // always -1; sets grammar_corrected when it changed the grammar
