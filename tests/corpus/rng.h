// rng.h: splitmix64, the seeded generator behind the generated grammar texts: small, fast and
// the same on every platform, so that a seed always gives the same bytes.
#pragma once
#include <cstdint>

struct Rng {
    uint64_t state;  // advanced by every draw
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
};
