// closure.h: the state of one closure of FirstSets or FollowSets beside its rows, and the rows due
// in a pass. The pass loop itself stands in first_follow.cpp; closure.cpp says why visiting only
// the due rows ends every row as the full passes would. Internal to engine/analysis.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>

#include "engine/analysis/key_set.h"
#include "engine/analysis/reference_targets.h"
#include "engine/model/grammar_store.h"
#include "engine/model/rule_index.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

// The rows due in the current pass, taken in increasing order: those due when the pass begins
// from a sorted array, those that become due during it (always after the row being visited)
// from a heap, so that only the latter pay for the heap.
class DueRows {
public:
    bool empty() const { return next_ == sorted_.size() && woken_.empty(); }
    void add_sorted(int32_t j) { sorted_.push_back(j); }  // before the first pass, in order
    void add(int32_t j) { woken_.push(j); }               // during a pass
    int32_t take()
    {
        if (woken_.empty() || (next_ < sorted_.size() && sorted_[next_] <= woken_.top()))
            return sorted_[next_++];
        int32_t j = woken_.top();
        woken_.pop();
        return j;
    }
    // The next pass begins with `rows`, given in any order; `rows` is left empty.
    void begin_pass(ModelVector<int32_t> &rows)
    {
        std::sort(rows.begin(), rows.end());
        sorted_.swap(rows);
        rows.clear();
        next_ = 0;
    }

private:
    ModelVector<int32_t> sorted_;  // due when the pass began, in increasing order
    std::size_t next_ = 0;         // the first of them not yet taken
    std::priority_queue<int32_t, ModelVector<int32_t>, std::greater<int32_t>> woken_;
};

// The state of one closure beside its rows. What a row holds before its first reference is
// asked of marks by symbol, set afresh for the row being visited, while that part of the row is
// short; once it has grown long, of a key set of (row, symbol) kept for the rest of the closure.
class Closure {
public:
    Closure(SetEntry **rows, GrammarNode *first, bool keep_empty_entry,
            const ReferenceTargets &targets)
        : rows_(rows), first_(first), keep_empty_entry_(keep_empty_entry), targets_(targets),
          first_ref_(rule_count, nullptr), note_(rule_count, -1), waiting_head_(rule_count, -1),
          waiting_next_(rule_count, -1), marks_(static_cast<std::size_t>(symbol_count()) + 1, 0),
          before_length_(rule_count, 0), long_(rule_count, 0)
    {
        start();
    }
    // A row is due in this pass: a visit to it can change it (false once storage ran out).
    bool row_due() const { return !stopped_ && !due_now_.empty(); }
    int32_t take_due_row() { return due_now_.take(); }  // the next due row, in increasing order
    // Row j's first reference is resolved if the row it names is resolved: replaced by copies of
    // that row's entries, or, for an empty row, removed (FIRST) or made an empty entry (FOLLOW).
    void visit(int32_t j);
    void next_pass() { due_now_.begin_pass(due_next_); }

private:
    static constexpr int32_t SHORT = 32;  // the longest part before a reference kept in marks

    int32_t named_row(const SetEntry *ref, int32_t note) const;
    SetEntry *walk_to_reference(int32_t j, SetEntry *e);
    void start();
    bool resolve(int32_t j, SetEntry *ref, int32_t k);
    void wait_for(int32_t j, int32_t k);
    void wake(int32_t k);
    bool before_ref(int32_t j, int32_t symbol) const;
    void take(int32_t j, int32_t symbol);
    void mark_row(int32_t j);
    void settle(int32_t j);
    static uint64_t key(int32_t j, int32_t symbol)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(j)) << 32 | static_cast<uint32_t>(symbol);
    }
    // Slot of a symbol (or -1 for an empty entry) among the marks; past the end for any other:
    // a symbol below -1 comes out at 2^31 or more, beyond any table of symbols, without a branch.
    static std::size_t mark_slot(int32_t symbol)
    {
        return static_cast<std::size_t>(static_cast<uint32_t>(symbol) + 1u);
    }

    SetEntry **rows_;                     // FirstSets or FollowSets
    GrammarNode *first_;                  // the first rule, where positions count from
    bool keep_empty_entry_;               // FOLLOW: a reference to an empty row becomes an empty entry
    const ReferenceTargets &targets_;     // the rows that the reference entries name, noted
    ModelVector<SetEntry *> first_ref_;  // each row's first reference entry; null when resolved
    ModelVector<int32_t> note_;          // each row's note for its first reference entry
    ModelVector<int32_t> waiting_head_;  // the first row waiting for row k to be resolved; -1: none
    ModelVector<int32_t> waiting_next_;  // the next row waiting for the same row; -1: none
    ModelVector<uint32_t> marks_;        // by symbol + 1: stamp of the visit whose row holds it
    uint32_t stamp_ = 0;                 // stamp of the marks now set
    int32_t marked_row_ = -1;            // the row whose part before its first reference is marked
    ModelVector<int32_t> before_length_; // entries before each row's first reference
    ModelVector<char> long_;             // 1 for a row whose part before it is in symbols_
    KeySet symbols_;                     // (row, symbol) of those entries of the long rows
    DueRows due_now_;                    // rows due in this pass
    ModelVector<int32_t> due_next_;      // rows due in the next pass
    bool stopped_ = false;               // storage ran out: the rows stay as far as they got
};
