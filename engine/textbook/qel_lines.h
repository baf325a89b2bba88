// qel_lines.h: Qel's own FIRST and FOLLOW lines beside the textbook sets: a copy of the lines as
// compute_sets() left them, and, line by line, the symbols they lack or have in excess, each
// with the simplification of Qel's own rules that explains it. The copy is made by
// take_snapshot() (snapshot.h).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/textbook/textbook.h"

namespace textbook {

// The lines as the report prints them: each symbol once, at its first place.
struct QelLines {
    std::vector<std::vector<int32_t>> first;   // by rule: terminal ids of its FIRST line
    std::vector<bool> first_empty;             // by rule: the FIRST line shows "$"
    std::vector<std::vector<int32_t>> follow;  // by rule: terminal ids of its FOLLOW line
};

// A grammar and Qel's lines of it, as taken during one run (take_snapshot, snapshot.h).
struct Snapshot {
    Grammar grammar;
    QelLines lines;
};

enum class Reason {
    Unresolved,         // a reference to another line left unresolved by the fixed passes
    FirstSymbolOnly,    // only the first symbol of an alternative taken, though it derives ε
    NeighbourFirst,     // the next symbol's FIRST line of Qel lacks the symbol
    NullableNeighbour,  // nothing passed on through a next symbol that derives ε
    NoEndMarker,        // Qel's FOLLOW lines hold no end marker
    EmptyTooEarly,      // "$" taken from the first symbol, though the rest derives no ε
    EpsilonTerminal,    // the name of the empty word is an ordinary terminal for Qel
};

struct Difference {
    bool follow;                                      // a FOLLOW line; else a FIRST line
    int32_t rule;                                     // index in Grammar::rules
    std::vector<std::pair<int32_t, Reason>> missing;  // terminal ids the line lacks
    std::vector<std::pair<int32_t, Reason>> extra;    // terminal ids it has in excess
    bool missing_special = false;                     // lacks ε (FIRST) or ⊣ (FOLLOW)
    Reason special_reason = Reason::NoEndMarker;
    bool extra_empty = false;                         // shows "$" where ε does not belong
};

// Where Qel's lines `q` of the grammar `plain` differ from the textbook analysis `a` of `g`,
// which is `plain` or plain with the empty word named `epsilon` (a terminal id, else -1).
std::vector<Difference> qel_differences(const Grammar &plain, const QelLines &q, const Grammar &g,
                                        const Analysis &a, int32_t epsilon);

}  // namespace textbook
