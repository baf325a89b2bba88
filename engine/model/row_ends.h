// row_ends.h: the last entry of each row of FirstSets and FollowSets, noted as entries are
// appended. It answers "which is the row's last entry", which walking the row from its first
// entry would answer, so that appending does not walk the row. Internal to engine/model.
#pragma once
#include <cstdint>

struct SetEntry;

void note_row_ends(int32_t rows);  // a note per row of the arrays just made; none without storage
void drop_row_ends();              // the notes' reset; free_sets() calls it
void forget_row_ends();            // an entry was released: no note can be trusted any more
// The last entry of the row at `row` as noted, or the row's first entry when there is no valid
// note (for a row outside the two arrays, too); `row` holds a row that is not empty.
SetEntry *noted_last(SetEntry **row);
void note_last(SetEntry **row, SetEntry *last);  // `last` is now the row's last entry
