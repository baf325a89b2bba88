// general.h: the general parser, which decides for any grammar (left recursion, the empty word
// and ambiguity included) whether it derives a sentence, and gives one derivation tree and,
// when there are more, a second one. Earley's recogniser with the empty word handled as
// Aycock and Horspool do and Leo's items for right recursion; trees come from back links,
// and derivations are counted up to two, never enumerated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sentence/sentence.h"
#include "engine/textbook/textbook.h"

namespace sentence {

// Bounds of one parse.
struct Limits {
    std::size_t max_items = 20000000;  // Earley items in all sets together (about 40 bytes each)
    double max_seconds = 60;           // wall-clock time of the recogniser
};

// Memory: the item limit reached; NoMemory: an allocation failed before it.
enum class LimitHit { None, Time, Memory, NoMemory };

struct GeneralResult {
    bool derived = false;     // the start symbol derives the whole sentence
    bool ambiguous = false;   // by more than one derivation tree
    int32_t stop = -1;        // not derived: index of the first token that no derivation
                              // reaches, or the token count when the sentence ends too early
    std::vector<int32_t> expected;  // not derived: what the items at `stop` could take there,
                                    // textbook::END_MARKER first (the start symbol completed),
                                    // then terminal ids in the grammar's order
    LimitHit limit = LimitHit::None;  // the parse was stopped, nothing else holds
    Tree tree;                // derived: one derivation tree
    Tree second;              // ambiguous: another one
};

// Parses the terminal ids `sentence` (as terminal_ids gives them) with the start symbol of `g`,
// the left side of its first rule.
GeneralResult parse_general(const textbook::Grammar &g, const std::vector<int32_t> &sentence,
                            const Limits &limits = Limits{});

// Whether the start symbol derives some string of terminals at all.
bool start_is_productive(const textbook::Grammar &g);

}  // namespace sentence
