// name_index.h: the symbol table's names by hash and by index. It answers "which index has this
// name" and "which name, of what length, has index i", which walking SymbolTable would answer.
// Internal to engine/model (symbol_table.h includes it for its inline name lookups); the lookups
// are inline, since every token and printed name asks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/model/storage.h"

// A slot holds the low bits of the name's hash and its index; the name itself is symbol_names'
// at that index, read only when the hash bits agree. Eight bytes a slot, where the name's
// pointer as well would make sixteen.
struct NameSlot {
    uint32_t hash;  // the low bits of the name's hash (the slots are fewer than 2^32)
    int32_t index;  // the name's symbol index; -1 for a free slot
};
// An entry's own name and its length.
struct NameRef {
    const char *name;
    std::size_t length;
};

// The index's own state, reset by drop_name_index() (which free_symbol_table() calls).
extern ModelVector<NameSlot> name_slots;  // open-addressed by hash; a power of two in size
extern ModelVector<NameRef> symbol_names; // by symbol index

bool grow_name_slots();  // twice the slots; false without storage
// Indexes `name` (the entry's own copy) as index indexed_name_count(); false without storage,
// with nothing changed. make_name_room() must have said yes.
bool add_name(const char *name, std::size_t length, uint64_t hash);
void drop_name_index();

// The name's bytes taken eight at a time, each word mixed in by a multiplication, a last word of
// one to seven bytes read as two overlapping halves (or three single bytes), so that no byte past
// the name is read; the length goes in first, so names that differ only in length differ. Names
// are short (most fit in one or two words), where a general byte hash spends most of its work
// on set-up and the tail.
inline uint64_t name_hash(const char *name, std::size_t length)
{
    constexpr uint64_t kMix = 0xbf58476d1ce4e5b9ull;
    uint64_t h = 0x9e3779b97f4a7c15ull ^ length;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, name + i, 8);
        h = (h ^ word) * kMix;
        h ^= h >> 31;
    }
    if (std::size_t rest = length - i; rest > 0) {
        const char *p = name + i;
        uint64_t word;
        if (rest >= 4) {
            uint32_t low, high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + rest - 4, 4);
            word = (uint64_t(high) << 32) | low;
        } else {
            word = uint64_t(static_cast<unsigned char>(p[0])) |
                   uint64_t(static_cast<unsigned char>(p[rest / 2])) << 8 |
                   uint64_t(static_cast<unsigned char>(p[rest - 1])) << 16;
        }
        h = (h ^ word) * kMix;
        h ^= h >> 31;
    }
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 32);
}

// The slot that holds the `length` bytes at `name`, or the free slot where they would go; null
// before the first name.
inline NameSlot *find_slot(const char *name, std::size_t length, uint64_t hash)
{
    if (name_slots.empty())
        return nullptr;
    std::size_t mask = name_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        NameSlot &slot = name_slots[i];
        if (slot.index < 0)
            return &slot;
        if (slot.hash != static_cast<uint32_t>(hash))
            continue;
        const NameRef &known = symbol_names[static_cast<std::size_t>(slot.index)];
        if (known.length == length && std::memcmp(known.name, name, length) == 0)
            return &slot;
    }
}

// The index of the name of `length` bytes at `name`; -1: not indexed.
inline int32_t find_name(const char *name, std::size_t length, uint64_t hash)
{
    const NameSlot *slot = find_slot(name, length, hash);
    return slot ? slot->index : -1;
}

inline const char *indexed_name(int32_t index)  // null when index is out of range
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return nullptr;
    return symbol_names[static_cast<std::size_t>(index)].name;
}

inline std::size_t indexed_name_length(int32_t index)  // 0 when index is out of range
{
    if (index < 0 || static_cast<std::size_t>(index) >= symbol_names.size())
        return 0;
    return symbol_names[static_cast<std::size_t>(index)].length;
}

// Room for one more name, with at least a quarter of the slots free; false without storage.
// Most look-ups miss the cache on their first slot (a new name's slot is anywhere in the table,
// and the nodes made meanwhile push the table out), so a table at most three quarters full,
// half the size of one at most half full, keeps more of it in the cache; its longer probes
// mostly stay within the first slot's line of eight.
inline bool make_name_room()
{
    return 4 * (symbol_names.size() + 1) <= 3 * name_slots.size() || grow_name_slots();
}

inline int32_t indexed_name_count()
{
    return static_cast<int32_t>(symbol_names.size());
}
