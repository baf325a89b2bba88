// key_set.h: a set of 64-bit keys in one open-addressed array, for the indexes that the
// analysis keeps beside the rows while it computes them; its storage comes from model_alloc.
// Internal to engine/analysis.
#pragma once
#include <cstdint>
#include <new>

#include "engine/model/storage.h"

// Keys never have their top bit set; that value marks a free slot.
class KeySet {
public:
    KeySet() = default;
    KeySet(const KeySet &) = delete;
    KeySet &operator=(const KeySet &) = delete;
    ~KeySet() { model_free(slots_); }

    bool contains(uint64_t key) const
    {
        if (!slots_)
            return false;
        for (std::size_t i = home(key);; i = (i + 1) & mask_)
            if (slots_[i] == key)
                return true;
            else if (slots_[i] == FREE)
                return false;
    }

    // True when the key was not there yet; std::bad_alloc when the set cannot grow.
    bool insert(uint64_t key)
    {
        if (2 * (size_ + 1) > mask_ + 1)
            grow();
        std::size_t i = home(key);
        for (; slots_[i] != FREE; i = (i + 1) & mask_)
            if (slots_[i] == key)
                return false;
        slots_[i] = key;
        ++size_;
        return true;
    }

private:
    static constexpr uint64_t FREE = ~0ull;

    // Every bit of the key stirred into every bit of the slot (the finaliser of MurmurHash3),
    // since keys that differ only in their high half are common here.
    std::size_t home(uint64_t key) const
    {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ull;
        key ^= key >> 33;
        return static_cast<std::size_t>(key) & mask_;
    }

    // Twice the room (at least 64 slots), every key moved over.
    void grow()
    {
        std::size_t capacity = slots_ ? 2 * (mask_ + 1) : 64;
        auto *old = slots_;
        std::size_t old_capacity = slots_ ? mask_ + 1 : 0;
        auto *fresh = static_cast<uint64_t *>(model_alloc(capacity * sizeof(uint64_t)));
        if (!fresh)
            throw std::bad_alloc();
        for (std::size_t i = 0; i < capacity; ++i)
            fresh[i] = FREE;
        slots_ = fresh;
        mask_ = capacity - 1;
        size_ = 0;
        for (std::size_t i = 0; i < old_capacity; ++i)
            if (old[i] != FREE)
                insert(old[i]);
        model_free(old);
    }

    uint64_t *slots_ = nullptr;  // the keys, FREE in unused slots; null before the first insert
    std::size_t mask_ = 0;       // number of slots minus one (a power of two minus one)
    std::size_t size_ = 0;       // number of keys held
};
