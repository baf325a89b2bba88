// name_index.cpp: the names of the symbol table in an open-addressed table by hash and in an
// array by index, beside the SymbolTable list. Process-wide state of its own, reset by
// drop_name_index().
#include "engine/model/name_index.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "engine/model/storage.h"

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

uint64_t name_hash(const char *name, std::size_t length)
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
bool make_name_room()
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

int32_t find_name(const char *name, uint64_t hash)
{
    const NameSlot *slot = find_slot(name, hash);
    return slot ? slot->index : -1;
}

bool add_name(const char *name, std::size_t length, uint64_t hash)
{
    auto index = static_cast<int32_t>(symbol_names.size());
    try {
        symbol_names.push_back(NameRef{name, length});
    } catch (const std::bad_alloc &) {
        return false;
    }
    *find_slot(name, hash) = NameSlot{static_cast<uint32_t>(hash), index, name};
    return true;
}

const char *indexed_name(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return nullptr;
    return symbol_names[static_cast<std::size_t>(index)].name;
}

std::size_t indexed_name_length(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return 0;
    return symbol_names[static_cast<std::size_t>(index)].length;
}

int32_t indexed_name_count()
{
    return static_cast<int32_t>(symbol_names.size());
}

void drop_name_index()
{
    ModelVector<NameSlot>().swap(name_slots);
    ModelVector<NameRef>().swap(symbol_names);
}
