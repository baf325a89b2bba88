// lr_mode.h: qel-cli's --lr: the bottom-up analysis of the input or the corrected grammar of an
// accepted run, from the snapshots that the Analyzer kept.
#pragma once
#include "cli/options.h"

class Analyzer;

// Writes the report (text, JSON or DOT) and returns the exit status: 0 for an accepted grammar
// with or without conflicts, 2 for a file or memory trouble or the LR(1) limit.
int run_lr_mode(const Options &opt, const Analyzer &analyzer);
