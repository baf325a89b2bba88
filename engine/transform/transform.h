// transform.h: grammar transformations, step by step, over the plain grammar of engine/textbook:
// useless symbols, empty alternatives, unit alternatives, all left recursion, left factoring,
// Chomsky normal form, and the way toward LL(1). Each step maps a grammar to a new one with a
// log of what it did; the texts of the log are the driver's. Holds no process-wide state.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/textbook/textbook.h"

namespace transform {

enum class Step { Useless, Epsilon, Unit, LeftRecursion, Factor, Cnf, Ll1 };

// The step's name on the command line and in the reports ("left-recursion").
const char *step_name(Step step);
// The step of `name`, or nothing for an unknown name.
std::optional<Step> step_by_name(std::string_view name);

// What one line of a step's log tells. `symbol`, `other` and `symbols` are ids in the names of
// the grammar that the step gave (names are only ever added, so earlier ids keep their names).
enum class Event {
    Unchanged,           // the step found nothing to do
    Part,                // a part of the step begins: `step` (ll1's steps, left-recursion's
                         // preparation); `other` says why a preparation runs (Why below)
    Unproductive,        // `symbol` derives no string of terminals: its rule and every
                         // alternative that uses it removed
    Unreachable,         // the start does not reach `symbol`: its rule removed
    UnreachableLater,    // `symbol` became unreachable only once the unproductive went
    OrderNote,           // why the unproductive go first
    EmptyLanguage,       // the start `symbol` derives no string of terminals
    Nullable,            // `symbols`: the nonterminals that derive the empty word
    OnlyEmpty,           // `symbol` derives the empty word alone: its rule removed, and it is
                         // left out wherever it stood
    EmptyRemoved,        // `symbol` ::= ε removed
    Added,               // `symbol` ::= `symbols` added
    Removed,             // `symbol` ::= `symbols` removed
    NewStart,            // `symbol` ::= `other`: the new start, as the start stood on a right side
    NewEmptyStart,       // `symbol` ::= `other` | ε (ε alone when `other` is -1): the new start,
                         // on no right side, keeps the empty word in the language
    StartKeepsEmpty,     // the start `symbol` is on no right side and keeps ε
    NoAlternatives,      // `symbol` was left without alternatives: removed with every
                         // alternative that uses it
    UnitReplaced,        // `symbol` ::= `other` replaced by the alternatives of `other`
    Substituted,         // `symbol` ::= `other` …: `other`'s alternatives put in its place
    DirectRemoved,       // `symbol`'s direct left recursion removed with the new `other`
    NoBase,              // `symbol` has only left-recursive alternatives and derives nothing
    Factored,            // `symbol`: prefix `symbols` factored out into the new `other`
    NewTerminal,         // `symbol` ::= `other` (a terminal), new, for long alternatives
    NewPair,             // `symbol` new: the rest `symbols` of an alternative of `other`
    Ll1,                 // the result is LL(1)
    NotLl1,              // the result is not LL(1); its conflicts follow
    Conflict,            // rule `symbol` on lookahead `other` (END_MARKER for the end):
                         // alternatives `symbols` (indexes from 0) compete
};

// Why a preparation runs before the left-recursion algorithm (Event::Part's `other`).
enum Why : int32_t { WHY_NONE = -1, WHY_EMPTY = 0, WHY_CYCLE = 1 };

struct LogEntry {
    Event event;
    int32_t symbol = -1;
    int32_t other = -1;
    std::vector<int32_t> symbols;
    Step step = Step::Useless;  // Event::Part: the part that begins
};

// How a step ended.
enum class Status {
    Done,           // the grammar is the step's result (unchanged when it found nothing to do)
    EmptyLanguage,  // the start derives nothing: no grammar follows
    OverLimit,      // the result grew beyond Limits::max_size
    NoMemory,       // an allocation failed
};

struct Limits {
    std::uint64_t max_size = 4000000;  // of one result: rules, alternatives, symbol occurrences
                                       // and the bytes of the names (a result no larger than
                                       // the grammar it came from is always allowed)
};

struct StepResult {
    Step step;
    Status status = Status::Done;
    textbook::Grammar grammar;   // Done: the result; otherwise the grammar the step was given
    std::vector<LogEntry> log;
};

// What the steps need beyond the grammar.
struct Context {
    Limits limits;
    std::string epsilon_word;  // the word the empty word is written as: no new name takes it
};

// Applies one step.
StepResult apply(Step step, const textbook::Grammar &g, const Context &ctx);

// Applies the steps in order, each to the result of the one before, until one does not end
// with Status::Done.
std::vector<StepResult> apply_all(const std::vector<Step> &steps, const textbook::Grammar &g,
                                  const Context &ctx);

// The size that Limits::max_size bounds.
std::uint64_t grammar_size(const textbook::Grammar &g);

}  // namespace transform
