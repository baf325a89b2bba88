// textbook_mode.h: qel-cli's --textbook and --readable outputs, made from the snapshots that
// the Analyzer kept during the run.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"

class Analyzer;
struct ReadableGrammar;

// Whether the options ask for a mode that needs the Analyzer's snapshots.
bool wants_snapshots(const Options &opt);

// Before the run over `input_bytes` of grammar: the Analyzer keeps its snapshots and makes no
// texts of the sets, and large blocks come from the heap, a stretch of it sized from the input
// and backed by huge pages where the system offers them.
void prepare_textbook_mode(Analyzer &analyzer, std::size_t input_bytes);

class PartWriter;

// The text to write for --textbook (text or JSON) or --readable after an accepted run, in
// parts to be written one after another; its notes (one line each) go to standard error.
// The textbook report hands every part but the last to `writer` as it is made. False when
// memory ran out.
bool textbook_mode_output(const Options &opt, const Analyzer &analyzer,
                          std::vector<std::string> &out, PartWriter *writer);

// The word that --readable writes for the empty word: --epsilon's name, or "eps".
std::string wanted_epsilon(const Options &opt);
// The notes (one line each) on a readable grammar: rules left out, an empty word's name that
// had to change.
std::string readable_notes(const Options &opt, const ReadableGrammar &readable);
