// run_limits.cpp: the memory estimate of a check and the memory that the system has available.
#include "driver/run_limits.h"

#include <cstdio>
#include <cstring>
#include <limits>

// Estimates a run's peak memory and compares its growth with what the system reports; an estimate
// too large for 64 bits becomes the largest value instead of wrapping round to a small one.
std::uint64_t estimated_run_memory(std::uint64_t input_bytes, std::uint64_t per_byte)
{
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (per_byte != 0 && input_bytes > (most - kPeakBytesBase) / per_byte)
        return most;
    return kPeakBytesBase + input_bytes * per_byte;
}

bool available_memory(std::uint64_t &bytes, const char *meminfo)
{
    FILE *in = std::fopen(meminfo, "re");
    if (!in)
        return false;
    char line[256];
    bool found = false;
    unsigned long long kb = 0;
    while (!found && std::fgets(line, sizeof line, in))
        found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(in);
    // When no line matches, the caller's `bytes` keeps its old value.
    if (found)
        bytes = static_cast<std::uint64_t>(kb) * 1024;
    return found;
}

bool run_fits_in_memory(std::uint64_t input_bytes, const char *meminfo, std::uint64_t per_byte)
{
    std::uint64_t available = 0;
    // An unknown amount lets the run go ahead. The estimate is never below the base, so the
    // subtraction cannot wrap: 1 MiB at 210 needs 210 MiB available, not 226.
    return !available_memory(available, meminfo) ||
           estimated_run_memory(input_bytes, per_byte) - kPeakBytesBase <= available;
}
