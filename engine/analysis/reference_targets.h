// reference_targets.h: the row that each reference entry names, noted in the order of a row's
// references as they are made. It answers "which row does this reference stand for", which
// rule_position() would answer by walking RuleList. Internal to engine/analysis; one per closure.
#pragma once
#include <cstdint>

#include "engine/model/storage.h"

class ReferenceTargets {
public:
    explicit ReferenceTargets(int32_t rows) : head_(rows, -1), tail_(rows, -1) {}
    void add(int32_t row, int32_t target)
    {
        auto note = static_cast<int32_t>(target_.size());
        target_.push_back(target);
        next_.push_back(-1);
        (tail_[row] >= 0 ? next_[tail_[row]] : head_[row]) = note;
        tail_[row] = note;
    }
    int32_t first(int32_t row) const { return head_[row]; }       // the row's first note; -1: none
    int32_t target(int32_t note) const { return target_[note]; }  // the row that a note names
    int32_t next(int32_t note) const { return note < 0 ? -1 : next_[note]; }

private:
    ModelVector<int32_t> head_;    // by row: its first note, -1 for none
    ModelVector<int32_t> tail_;    // by row: its last note, -1 for none
    ModelVector<int32_t> target_;  // by note: the row named
    ModelVector<int32_t> next_;    // by note: the row's next note, -1 at the end
};

