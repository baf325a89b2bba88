// symbol_table.h: every symbol name of the grammar interned once, identified by its index.
// Process-wide state, filled while a text is read and analysed, emptied by reset_grammar().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/model/name_index.h"

// The name of the empty word, a terminal of the table like any other; the correction writes
// it, the analysis and the snapshot of the store recognise it by this name.
inline constexpr const char *EMPTY_SYMBOL = "$";

// One entry of the SymbolTable list.
struct SymbolEntry {
    SymbolEntry *next;  // following entry, null at the end
    char *name;         // own NUL-terminated copy of the name (in the table's buffer of names)
};

// Process-wide state of the symbol table.
// (Its index by name and by position sits beside it in name_index.cpp; symbol_name() and
// symbol_length() read it inline.)
extern SymbolEntry *SymbolTable;  // first entry, null when the table is empty
extern SymbolEntry *symbol_last;  // last entry, null when the table is empty

int32_t intern_symbol(const char *name);  // index of name, appended if new; -2 when no storage
// The same for a name whose length is known: name[length] is its terminating NUL. When `added`
// is given it is set to true if the name was appended, false if it was already there.
int32_t intern_symbol_of_length(const char *name, std::size_t length, bool *added = nullptr);
// Inline, since every printed name asks for both: answered by the name index.
inline const char *symbol_name(int32_t index)   // borrowed name, null when index is out of range
{
    return indexed_name(index);
}
inline std::size_t symbol_length(int32_t index) // length of that name, 0 when index is out of range
{
    return indexed_name_length(index);
}
// symbol_name() with its length in one look-up, for the writers of the texts, which ask for
// every occurrence and entry they show; empty when index is out of range (its data then an
// empty string, never null, so that it can be copied as it is).
inline std::string_view symbol_text(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return {"", 0};
    const NameRef &known = symbol_names[static_cast<std::size_t>(index)];
    return {known.name, known.length};
}
int symbol_exists(const char *name);      // 1 if the name is interned, else 0
int32_t symbol_count();                   // number of entries
void free_symbol_table();                 // releases every entry; called by reset_grammar()
// The text about to be read has `bytes` bytes, so its names with their NULs take at most
// that many plus one: the buffer of names makes its first room from that (a part of it; more
// comes in chunks that double, none moved). Holds until the table is emptied.
void expect_symbol_bytes(std::size_t bytes);
