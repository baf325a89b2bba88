// parse_mode.h: qel-cli's --parse and --parse-file: a sentence tried on the corrected or the
// input grammar of an accepted run, from the snapshots that the Analyzer kept.
#pragma once
#include "cli/options.h"

class Analyzer;

// Writes the report (text, DOT or JSON) and returns the exit status: 0 derived, 1 not derived
// (the reason on standard error), 2 for a file, memory or time trouble.
int run_parse_mode(const Options &opt, const Analyzer &analyzer);
