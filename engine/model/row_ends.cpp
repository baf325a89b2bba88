// row_ends.cpp: the notes of the rows' last entries, made with the rows and dropped with them.
// Process-wide state of its own, reset by drop_row_ends().
#include "engine/model/row_ends.h"

#include <new>

ModelVector<RowEnd> first_ends;
ModelVector<RowEnd> follow_ends;
uint64_t entry_releases = 0;

void note_row_ends(int32_t rows)
{
    try {
        first_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
        follow_ends.assign(static_cast<std::size_t>(rows), RowEnd{nullptr, nullptr, 0});
    } catch (const std::bad_alloc &) {  // no storage for the notes: appending walks the rows
        drop_row_ends();
    }
}

void drop_row_ends()
{
    ModelVector<RowEnd>().swap(first_ends);
    ModelVector<RowEnd>().swap(follow_ends);
}
