// generated.h: grammars of the corpus generator read as Qel reads and corrects them, and
// sentences made from them by random derivation and mutation, for the tests that compare two
// parsers on the same sentences.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/textbook/textbook.h"
#include "tests/corpus/rng.h"

namespace qeltest {

// The grammar of `text` as read and as corrected; false when the text is rejected.
bool read_both(const std::string &text, textbook::Grammar &input, textbook::Grammar &corrected);
// Least derivation height of each rule's symbol; -1 for an unproductive one.
std::vector<int> heights(const textbook::Grammar &g);
// A sentence by random leftmost derivation: free choices while shallow and short, then the
// alternatives that end soonest.
std::vector<int32_t> derive(const textbook::Grammar &g, const std::vector<int> &h, Rng &rng);
// One token dropped, added or replaced.
std::vector<int32_t> mutate(const textbook::Grammar &g, std::vector<int32_t> s, Rng &rng);

}  // namespace qeltest
