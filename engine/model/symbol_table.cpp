// symbol_table.cpp: the SymbolTable list of interned names, in order of first interning, with
// two indexes beside it (name to index, index to name and length) so that no lookup walks the list.
// Process-wide state; emptied by reset_grammar() through free_symbol_table().
#include "engine/model/symbol_table.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "engine/model/storage.h"

SymbolEntry *SymbolTable = nullptr;
SymbolEntry *symbol_last = nullptr;

// Indexes beside the list; released with it by free_symbol_table().
// A slot holds the name's own pointer as well, so that a lookup reads the slot and the name only.
struct NameSlot {
    uint32_t hash;     // the low bits of the name's hash (the slots are fewer than 2^32)
    int32_t index;     // the name's symbol index; -1 for a free slot
    const char *name;  // the entry's own name
};
static ModelVector<NameSlot> name_slots;        // open-addressed by hash; a power of two in size
// The entries' own names and their lengths, by index.
struct NameRef {
    const char *name;
    std::size_t length;
};
static ModelVector<NameRef> symbol_names;

static uint64_t name_hash(const char *name, std::size_t length)
{
    return std::hash<std::string_view>{}(std::string_view(name, length));
}

// The slot that holds `name`, or the free slot where it would go; null before the first name.
static NameSlot *find_slot(const char *name, uint64_t hash)
{
    if (name_slots.empty())
        return nullptr;
    std::size_t mask = name_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        NameSlot &slot = name_slots[i];
        if (slot.index < 0)
            return &slot;
        if (slot.hash == static_cast<uint32_t>(hash) && std::strcmp(slot.name, name) == 0)
            return &slot;
    }
}

// Room for one more name, with at least half of the slots free; false without storage.
static bool make_room()
{
    if (2 * (symbol_names.size() + 1) <= name_slots.size())
        return true;
    std::size_t size = name_slots.empty() ? 64 : 2 * name_slots.size();
    ModelVector<NameSlot> bigger;
    try {
        bigger.assign(size, NameSlot{0, -1, nullptr});
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (const NameSlot &slot : name_slots) {
        std::size_t i = slot.hash & (size - 1);
        while (slot.index >= 0 && bigger[i].index >= 0)
            i = (i + 1) & (size - 1);
        if (slot.index >= 0)
            bigger[i] = slot;
    }
    name_slots.swap(bigger);
    return true;
}

int32_t intern_symbol(const char *name)
{
    return intern_symbol_of_length(name, std::strlen(name));
}

int32_t intern_symbol_of_length(const char *name, std::size_t length, bool *added)
{
    if (added)
        *added = false;
    uint64_t hash = name_hash(name, length);
    if (NameSlot *slot = find_slot(name, hash); slot && slot->index >= 0)
        return slot->index;
    if (!make_room())
        return -2;
    auto index = static_cast<int32_t>(symbol_names.size());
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
    try {
        symbol_names.push_back(NameRef{entry->name, length});
    } catch (const std::bad_alloc &) {  // the table stays as it was
        model_free(entry->name);
        model_free(entry);
        return -2;
    }
    *find_slot(name, hash) = NameSlot{static_cast<uint32_t>(hash), index, entry->name};
    (symbol_last ? symbol_last->next : SymbolTable) = entry;
    symbol_last = entry;
    if (added)
        *added = true;
    return index;
}

const char *symbol_name(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return nullptr;
    return symbol_names[static_cast<std::size_t>(index)].name;
}

std::size_t symbol_length(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return 0;
    return symbol_names[static_cast<std::size_t>(index)].length;
}

int symbol_exists(const char *name)
{
    std::size_t length = std::strlen(name);
    NameSlot *slot = find_slot(name, name_hash(name, length));
    return slot && slot->index >= 0 ? 1 : 0;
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
    ModelVector<NameSlot>().swap(name_slots);
    ModelVector<NameRef>().swap(symbol_names);
    symbol_last = nullptr;
}
