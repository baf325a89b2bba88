// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <cstring>

#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;

int32_t intern_symbol(const char *name)
{
    int32_t index = 0;
    SymbolEntry **link = &SymbolTable;
    for (SymbolEntry *e = SymbolTable; e; e = e->next, ++index) {
        if (std::strcmp(e->name, name) == 0)
            return index;
        link = &e->next;
    }
    std::size_t size = std::strlen(name) + 1;
    auto *entry = static_cast<SymbolEntry *>(model_alloc(sizeof(SymbolEntry)));
    if (!entry)
        return -2;
    entry->name = static_cast<char *>(model_alloc(size));
    if (!entry->name) {
        model_free(entry);
        return -2;
    }
    std::memcpy(entry->name, name, size);
    entry->next = nullptr;
    *link = entry;
    return index;
}

const char *symbol_name(int32_t index)
{
    if (index < 0)
        return nullptr;
    for (SymbolEntry *e = SymbolTable; e; e = e->next, --index)
        if (index == 0)
            return e->name;
    return nullptr;
}

int symbol_exists(const char *name)
{
    for (SymbolEntry *e = SymbolTable; e; e = e->next)
        if (std::strcmp(e->name, name) == 0)
            return 1;
    return 0;
}

int32_t symbol_count()
{
    int32_t n = 0;
    for (SymbolEntry *e = SymbolTable; e; e = e->next)
        ++n;
    return n;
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
}
