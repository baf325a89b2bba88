// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning, with
// two indexes beside it (name to index, index to name) so that no lookup walks the list.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <cstring>
#include <new>
#include <string_view>

#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;

// Indexes beside the list; released with it by free_symbol_table().
static ModelMap<std::string_view, int32_t> symbol_index;  // the entries' own names -> index
static ModelVector<const char *> symbol_names;           // the entries' own names, by index
static SymbolEntry *symbol_last = nullptr;                // the last entry of the list

int32_t intern_symbol(const char *name)
{
    auto found = symbol_index.find(name);
    if (found != symbol_index.end())
        return found->second;
    auto index = static_cast<int32_t>(symbol_names.size());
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
        symbol_names.push_back(entry->name);
        symbol_index.emplace(std::string_view(entry->name, size - 1), index);
    } catch (const std::bad_alloc &) {
        if (symbol_names.size() > static_cast<std::size_t>(index))
            symbol_names.pop_back();
        model_free(entry->name);
        model_free(entry);
        return -2;
    }
    (symbol_last ? symbol_last->next : SymbolTable) = entry;
    symbol_last = entry;
    return index;
}

const char *symbol_name(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return nullptr;
    return symbol_names[index];
}

int symbol_exists(const char *name)
{
    return symbol_index.count(name) ? 1 : 0;
}

int32_t symbol_count()
{
    return static_cast<int32_t>(symbol_names.size());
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
    ModelVector<const char *>().swap(symbol_names);
    symbol_last = nullptr;
}
