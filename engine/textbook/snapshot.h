// snapshot.h: the textbook subsystem's one door into the model. The functions here copy the
// grammar store, and Qel's FIRST and FOLLOW rows as compute_sets() left them, into plain
// values; every other file of engine/textbook, and everything built on it, works on those
// values only, so it can be run on a grammar built by hand and changes nothing of the model.
// Called before reset_grammar(), while the store holds the grammar.
#pragma once
#include "engine/textbook/qel_lines.h"
#include "engine/textbook/textbook.h"

namespace textbook {

// Copies the grammar store as it stands (rules from the first rule on, the empty word of a
// corrected grammar made the empty alternative).
Grammar snapshot_grammar();

// Copies the grammar store and FirstSets and FollowSets as they stand (a Snapshot,
// qel_lines.h); called after compute_sets() succeeded on the grammar.
Snapshot take_snapshot();

}  // namespace textbook
