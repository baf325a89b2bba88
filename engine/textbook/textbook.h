// textbook.h: the textbook analysis of a grammar (nullable, FIRST with the empty word, FOLLOW
// with the end marker, prediction sets, the LL(1) table and its conflicts), over a plain copy
// of the rules and symbol names. Holds no process-wide state and reads nothing of the model:
// snapshot.h makes the copy.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace textbook {

// ==== the plain grammar ====

// One rule: its left side and its alternatives in order.
struct Rule {
    int32_t lhs;                                     // symbol id of the left side
    std::vector<std::vector<int32_t>> alternatives;  // symbol ids; an empty one is the empty word
};

// A grammar by value. Symbol ids are dense, 0 .. names.size()-1, and have nothing to do with
// the symbol table's indexes.
struct Grammar {
    std::vector<std::string> names;     // symbol names by id
    std::vector<Rule> rules;            // in rule order; rules[0].lhs is the start symbol
    std::vector<int32_t> rule_of;       // by symbol id: its rule's index, -1 for a terminal
    std::vector<int32_t> terminals;     // terminal ids in order of first occurrence
    std::vector<int32_t> terminal_pos;  // by symbol id: position in `terminals`, -1 otherwise
};

// Fills `terminals` and `terminal_pos` from `rules` and `rule_of`: what a grammar built by
// hand needs after its names, rules and rule_of are set. (snapshot.h copies the store.)
void number_terminals(Grammar &g);

// The grammar with the letters-only symbol `name` read as the empty word: an alternative made
// only of it becomes empty, and it is left out of longer ones. Unchanged if it is not used.
Grammar with_epsilon(const Grammar &g, const std::string &name);

// ==== the analysis ====

constexpr int32_t END_MARKER = -1;  // the lookahead "end of input" in cells and conflicts

// A set of terminals (ids, in the order of Grammar::terminals) with the empty word or the end
// marker beside them. The ids lie in the Analysis that holds the set.
struct TerminalSet {
    std::span<const int32_t> terminals;  // terminal ids, ordered by terminal_pos
    bool special = false;  // FIRST: holds the empty word; FOLLOW/predict: the end marker
};

struct Conflict {
    int32_t rule;                       // index in Grammar::rules
    int32_t lookahead;                  // terminal id, or END_MARKER
    std::span<const int32_t> alternatives;  // indexes of the competing alternatives, ascending
    bool first_follow;                  // FIRST/FOLLOW when an empty-deriving one takes part
};

// One non-empty cell of the LL(1) table.
struct Cell {
    int32_t lookahead;    // terminal id, or END_MARKER
    int32_t alternative;  // the lowest alternative predicted on it
};

// The sets, rows and lists of an analysis view arrays that it holds, each filled whole before
// it is viewed, so that a large grammar costs a few blocks rather than several per rule.
struct Analysis {
    std::vector<bool> nullable;                          // by rule index
    std::vector<TerminalSet> first;                      // by rule index; special = ε in FIRST
    std::vector<TerminalSet> follow;                     // by rule index; special = ⊣ in FOLLOW
    std::vector<std::span<const TerminalSet>> predict;  // by rule index, by alternative
    std::vector<std::span<const Cell>> table;           // by rule index, ordered by lookahead
                                                         // (END_MARKER first, then terminal_pos)
    std::vector<Conflict> conflicts;                     // by rule, then lookahead
    std::vector<int32_t> set_items;           // the terminal ids of all the sets
    std::vector<TerminalSet> predict_items;   // the prediction sets, rule after rule
    std::vector<Cell> cell_items;             // the cells, rule after rule
    std::vector<int32_t> conflict_items;      // competing alternatives, conflict after conflict
    bool ll1() const { return conflicts.empty(); }

    // Moved, never copied: a copy's sets would view the original's array.
    Analysis() = default;
    Analysis(Analysis &&) = default;
    Analysis &operator=(Analysis &&) = default;
    Analysis(const Analysis &) = delete;
    Analysis &operator=(const Analysis &) = delete;
};

Analysis analyse(const Grammar &g);

// The alternative that the table predicts for rule `rule` on `lookahead`, or -1 (an empty cell).
int32_t predicted_alternative(const Analysis &a, int32_t rule, int32_t lookahead);

}  // namespace textbook
