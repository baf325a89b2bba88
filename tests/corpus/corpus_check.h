// corpus_check.h: runs qel-cli on generated grammar texts and compares a digest of each run's
// bytes and exit status with a recorded file. Shared by the corpus and the scale corpus.
#pragma once
#include <cstdint>
#include <string>

using GrammarGenerator = std::string (*)(uint64_t seed);

// Checks cases 0 .. cases-1 of `generate` against the digest file `expected`, reporting every
// mismatch as a test failure; when the environment variable `record_variable` names a file,
// writes the digests of the build at hand there instead.
void check_corpus(const char *qel_cli, GrammarGenerator generate, int cases, const char *expected,
                  const char *record_variable);
