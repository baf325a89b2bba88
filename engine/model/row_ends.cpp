// row_ends.cpp: the notes of the rows' last entries, made for the rows being filled and dropped
// once they are complete or released.
// Process-wide state of its own, reset by drop_row_ends().
#include "engine/model/row_ends.h"

#include <new>

ModelVector<RowEnd> first_ends;
ModelVector<RowEnd> follow_ends;
uint64_t entry_releases = 0;

void note_row_ends(ModelVector<RowEnd> &ends, int32_t rows)
{
    try {
        ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, 0});
    } catch (const std::bad_alloc &) {  // no storage for the notes: appending walks the rows
        drop_row_ends_of(ends);
    }
}

void drop_row_ends()
{
    drop_row_ends_of(first_ends);
    drop_row_ends_of(follow_ends);
}

void drop_row_ends_of(ModelVector<RowEnd> &ends)
{
    ModelVector<RowEnd>().swap(ends);
}
