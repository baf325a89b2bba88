// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning, with
// two indexes beside it (name to index, index to entry) so that no lookup walks the list.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <cstring>
#include <new>
#include <string_view>

#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;

// Indexes beside the list; released with it by free_symbol_table().
static ModelMap<std::string_view, int32_t> symbol_index;  // the entries' own names -> index
static ModelVector<SymbolEntry *> symbol_entries;         // entry at each index

int32_t intern_symbol(const char *name)
{
    auto found = symbol_index.find(name);
    if (found != symbol_index.end())
        return found->second;
    auto index = static_cast<int32_t>(symbol_entries.size());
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
    // The indexes first: when they cannot grow, the table stays as it was.
    try {
        symbol_entries.push_back(entry);
        symbol_index.emplace(std::string_view(entry->name, size - 1), index);
    } catch (const std::bad_alloc &) {
        if (symbol_entries.size() > static_cast<std::size_t>(index))
            symbol_entries.pop_back();
        model_free(entry->name);
        model_free(entry);
        return -2;
    }
    (index > 0 ? symbol_entries[index - 1]->next : SymbolTable) = entry;
    return index;
}

const char *symbol_name(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_entries.size())
        return nullptr;
    return symbol_entries[index]->name;
}

int symbol_exists(const char *name)
{
    return symbol_index.count(name) ? 1 : 0;
}

int32_t symbol_count()
{
    return static_cast<int32_t>(symbol_entries.size());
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
    ModelMap<std::string_view, int32_t>().swap(symbol_index);
    ModelVector<SymbolEntry *>().swap(symbol_entries);
}
