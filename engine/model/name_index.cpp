// name_index.cpp: the names of the symbol table in an open-addressed table by hash and in an
// array by index, beside the SymbolTable list. Process-wide state of its own, reset by
// drop_name_index().
#include "engine/model/name_index.h"

#include <cstdint>
#include <new>

ModelVector<NameSlot> name_slots;
ModelVector<NameRef> symbol_names;

// Twice the slots, every name moved over; false without storage.
bool grow_name_slots()
{
    std::size_t size = name_slots.empty() ? 64 : 2 * name_slots.size();
    ModelVector<NameSlot> bigger;
    try {
        bigger.assign(size, NameSlot{0, -1});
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

bool add_name(const char *name, std::size_t length, uint64_t hash)
{
    auto index = static_cast<int32_t>(symbol_names.size());
    try {
        symbol_names.push_back(NameRef{name, length});
    } catch (const std::bad_alloc &) {
        return false;
    }
    *find_slot(name, length, hash) = NameSlot{static_cast<uint32_t>(hash), index};
    return true;
}

void drop_name_index()
{
    ModelVector<NameSlot>().swap(name_slots);
    ModelVector<NameRef>().swap(symbol_names);
}
