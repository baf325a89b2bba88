// name_index.h: the symbol table's names by hash and by index. It answers "which index has this
// name" and "which name, of what length, has index i", which walking SymbolTable would answer.
// Internal to engine/model; symbol_table.cpp keeps it beside the list.
#pragma once
#include <cstddef>
#include <cstdint>

uint64_t name_hash(const char *name, std::size_t length);
int32_t find_name(const char *name, uint64_t hash);  // the name's index; -1 when not indexed
bool make_name_room();  // room for one more name; false without storage
// Indexes `name` (the entry's own copy) as index indexed_name_count(); false without storage,
// with nothing changed. make_name_room() must have said yes.
bool add_name(const char *name, std::size_t length, uint64_t hash);
const char *indexed_name(int32_t index);          // null when index is out of range
std::size_t indexed_name_length(int32_t index);   // 0 when index is out of range
int32_t indexed_name_count();
void drop_name_index();  // the index's reset; free_symbol_table() calls it
