// follow_steps.h: the FOLLOW direct entries of the whole grammar as steps, noted during the walk
// that makes the FIRST rows' direct entries and taken row by row once the FIRST rows are closed.
// Internal to engine/analysis; one per computation.
#pragma once
#include <cstdint>

#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"

// One step of the FOLLOW direct entries, noted in the order of the occurrences so that the
// steps can then be taken row by row. Each step reads and changes its own row only (and
// interns "$", the same symbol whenever that happens), so every row ends as it would.
struct FollowStep {
    int32_t row;    // the FOLLOW row that the step adds to
    int32_t kind;   // STEP_REFERENCE, STEP_FIRST_ROW or STEP_SYMBOL
    int32_t value;  // the rule position referred to, the rule whose FIRST row, or the symbol
};
enum { STEP_REFERENCE, STEP_FIRST_ROW, STEP_SYMBOL };

// The FOLLOW steps of the whole grammar, noted in the order of the occurrences together with
// the number of steps of each row, then placed row by row into one array of their exact size.
// A step depends on the grammar alone, so the steps are noted in the walk that makes the FIRST
// rows' direct entries and taken once the FIRST rows are closed.
class FollowSteps {
public:
    FollowSteps() : start_(static_cast<std::size_t>(rule_count) + 1, 0) {}
    void note(const FollowStep &step)
    {
        noted_.push_back(step);
        ++start_[static_cast<std::size_t>(step.row) + 1];
    }
    // The steps row by row, in the order of the occurrences within each row; the notes are
    // given back, so this is asked once.
    ModelVector<FollowStep> by_row()
    {
        for (std::size_t r = 1; r < start_.size(); ++r)
            start_[r] += start_[r - 1];
        ModelVector<FollowStep> placed(noted_.size());
        for (const FollowStep &step : noted_)
            placed[start_[static_cast<std::size_t>(step.row)]++] = step;
        ModelVector<FollowStep>().swap(noted_);
        ModelVector<std::size_t>().swap(start_);
        return placed;
    }

private:
    ModelVector<FollowStep> noted_;   // in the order of the occurrences
    ModelVector<std::size_t> start_;  // by row + 1: its count of steps, then where its steps go
};
