// options.h: qel-cli's command line, read with getopt_long into one record.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/analyzer.h"
#include "driver/run_limits.h"
#include "engine/transform/transform.h"

enum { EXIT_ACCEPTED = 0, EXIT_REJECTED = 1, EXIT_TROUBLE = 2 };
enum class Output { Results, Sets, Corrected, Textbook, Readable, Parse, Lr };


struct Options {
    std::string file;                // grammar file, "-" for standard input
    std::string output;              // -o FILE; empty for standard output
    Output what = Output::Results;   // which text is written
    bool json = false;               // --json: the textbook analysis as one JSON document
    std::string epsilon;             // --epsilon NAME: the empty word's name
    bool epsilon_given = false;      // --epsilon was given
    std::string sentence;            // --parse SENTENCE, or the file of --parse-file
    bool sentence_file = false;      // `sentence` names a file
    bool parse_input = false;        // --grammar (--parse-with) input: the input grammar
    bool parse_with_given = false;   // --grammar or its old name --parse-with was given
    bool dot = false;                // --dot: the derivation tree or the automaton as DOT
    std::string lr;                  // --lr KIND: lr0, slr1, lalr1 or lr1; empty without
    std::uint64_t lr_states = 200000;  // --lr-states N: canonical LR(1) states at most
    bool lr_states_given = false;
    bool dot_items_all = false;      // --dot-items all: closure items in the automaton's nodes
    bool all_steps = false;          // --steps all: the whole step table and trees
    std::uint64_t max_input = kDefaultInputLimit;  // --max-input: bytes of input read at most
    std::vector<transform::Step> transform_steps;  // --transform STEPS in order; empty: not given
    std::uint64_t transform_limit = transform::Limits{}.max_size;  // --transform-limit N
    bool transform_limit_given = false;  // --transform-limit was given
    bool transform() const { return !transform_steps.empty(); }
};

// The peak memory of the run that `opt` asks for, per byte of the grammar and per byte of the
// sentence (driver/run_limits.h).
std::uint64_t peak_bytes_per_grammar_byte(const Options &opt);
std::uint64_t peak_bytes_per_sentence_byte(const Options &opt);

// The grammar that --grammar (--parse-with) named, if it was given.
inline std::optional<GrammarChoice> asked_grammar(const Options &opt)
{
    if (!opt.parse_with_given)
        return std::nullopt;
    return opt.parse_input ? GrammarChoice::Input : GrammarChoice::Corrected;
}

// Reads argv into `opt`; -1 to go on, or the exit status (help, version, usage error), with
// its text already written.
int parse_options(int argc, char **argv, Options &opt);
