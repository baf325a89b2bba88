// options.h: qel-cli's command line, read with getopt_long into one record.
#pragma once
#include <cstdint>
#include <string>

#include "driver/run_limits.h"

enum { EXIT_ACCEPTED = 0, EXIT_REJECTED = 1, EXIT_TROUBLE = 2 };
enum class Output { Results, Sets, Corrected };


struct Options {
    std::string file;                // grammar file, "-" for standard input
    std::string output;              // -o FILE; empty for standard output
    Output what = Output::Results;   // which text is written
    std::uint64_t max_input = kDefaultInputLimit;  // --max-input: bytes of input read at most
};

// Reads argv into `opt`; -1 to go on, or the exit status (help, version, usage error), with
// its text already written.
int parse_options(int argc, char **argv, Options &opt);
