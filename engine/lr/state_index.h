// state_index.h: which state of a collection has a given kernel (LR(0): its items; LR(1): its
// core and its kernel's lookahead sets), answered by one probe sequence in an open-addressed
// table of (hash, state) pairs, where a walk over the states would compare every kernel. The
// keys themselves stay in the states; the caller's `same` compares one. Reset with reset().
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lr {

class StateIndex {
public:
    // The state with `hash` for which `same(state)` holds, or -1.
    template <typename Same>
    int32_t find(std::size_t hash, Same &&same) const
    {
        if (slots_.empty())
            return -1;
        for (std::size_t i = home(hash); slots_[i].second >= 0; i = (i + 1) & mask())
            if (slots_[i].first == hash && same(slots_[i].second))
                return slots_[i].second;
        return -1;
    }

    void insert(std::size_t hash, int32_t state)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        std::size_t i = home(hash);
        while (slots_[i].second >= 0)
            i = (i + 1) & mask();
        slots_[i] = {hash, state};
        ++count_;
    }

    void reset()
    {
        std::vector<std::pair<std::size_t, int32_t>>().swap(slots_);
        count_ = 0;
    }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    // The first slot of `hash`: its bits mixed (splitmix64's finaliser), since the callers'
    // hashes are products whose low bits alone cluster.
    std::size_t home(std::size_t hash) const
    {
        uint64_t z = hash;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(z ^ (z >> 31)) & mask();
    }

    // Doubles the table (a power of two, at most half full) and places every pair anew.
    void grow()
    {
        std::vector<std::pair<std::size_t, int32_t>> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), {0, -1});
        for (const auto &slot : old)
            if (slot.second >= 0) {
                std::size_t i = home(slot.first);
                while (slots_[i].second >= 0)
                    i = (i + 1) & mask();
                slots_[i] = slot;
            }
    }

    std::vector<std::pair<std::size_t, int32_t>> slots_;
    std::size_t count_ = 0;
};

}  // namespace lr
