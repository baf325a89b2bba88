// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning; the
// lookups answer from the name index beside it (name_index.h), so that none walks the list.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <cstdint>
#include <cstring>

#include "engine/model/name_index.h"
#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;
SymbolEntry *symbol_last = nullptr;

int32_t intern_symbol(const char *name)
{
    return intern_symbol_of_length(name, std::strlen(name));
}

int32_t intern_symbol_of_length(const char *name, std::size_t length, bool *added)
{
    if (added)
        *added = false;
    uint64_t hash = name_hash(name, length);
    if (int32_t known = find_name(name, hash); known >= 0)
        return known;
    if (!make_name_room())
        return -2;
    int32_t index = indexed_name_count();
    auto *entry = static_cast<SymbolEntry *>(model_alloc(sizeof(SymbolEntry)));
    if (!entry)
        return -2;
    entry->name = static_cast<char *>(model_alloc(length + 1));
    if (!entry->name) {
        model_free(entry);
        return -2;
    }
    std::memcpy(entry->name, name, length + 1);
    entry->next = nullptr;
    if (!add_name(entry->name, length, hash)) {  // the table stays as it was
        model_free(entry->name);
        model_free(entry);
        return -2;
    }
    (symbol_last ? symbol_last->next : SymbolTable) = entry;
    symbol_last = entry;
    if (added)
        *added = true;
    return index;
}

const char *symbol_name(int32_t index)
{
    return indexed_name(index);
}

std::size_t symbol_length(int32_t index)
{
    return indexed_name_length(index);
}

int symbol_exists(const char *name)
{
    std::size_t length = std::strlen(name);
    return find_name(name, name_hash(name, length)) >= 0 ? 1 : 0;
}

int32_t symbol_count()
{
    return indexed_name_count();
}

void free_symbol_table()
{
    SymbolEntry *e = SymbolTable;
    while (e) {
        SymbolEntry *next = e->next;
        model_free(e->name);
        model_free(e);
        e = next;
    }
    SymbolTable = nullptr;
    symbol_last = nullptr;
    drop_name_index();
}
