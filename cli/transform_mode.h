// transform_mode.h: qel-cli's --transform: the steps applied to the input grammar of an
// accepted run, and the report, the readable grammar or the JSON written.
#pragma once
#include "cli/options.h"

class Analyzer;

// The exit status; every message already written.
int run_transform_mode(const Options &opt, Analyzer &analyzer);
