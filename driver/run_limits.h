// run_limits.h: how much input a check reads at most and how much memory it will need, for the
// window and qel-cli alike. On Linux an allocation rarely fails: the system kills a process that
// outgrows the memory instead, so a run that would not fit is refused before it starts.
#pragma once
#include <cstdint>

// Bytes of input read at most unless the user asks for more (qel-cli --max-input).
inline constexpr std::uint64_t kDefaultInputLimit = std::uint64_t{128} << 20;  // 128 MiB

// Peak memory of a check per input byte, rounded up from the worst family whose output grows
// with its input (bench/run.sh, qel-cli in Release, 20000 to 500000 rules):
//   expr 71-85, shared 64-68, fib 41-52, lang 44-48, names 10-11 bytes per input byte.
// A grammar whose FIRST rows grow with its length (bench's "tower": Ti ::= Ti-1 x | ti, output
// ~ N^2) needs far more per byte (5600 at 5000 rules); no estimate from the size alone holds it.
inline constexpr std::uint64_t kPeakBytesPerInputByte = 90;
// What a check of an empty text needs: the program, its libraries, the first buffers.
inline constexpr std::uint64_t kPeakBytesBase = std::uint64_t{16} << 20;

// The memory that a check of `input_bytes` is expected to need at its peak.
std::uint64_t estimated_run_memory(std::uint64_t input_bytes);

// MemAvailable of `meminfo` (a file laid out as /proc/meminfo), in bytes; false when unknown.
bool available_memory(std::uint64_t &bytes, const char *meminfo = "/proc/meminfo");

// False when the memory available is known and a check of `input_bytes` would not fit in it.
// Only the growth beyond kPeakBytesBase is compared: the program and its libraries are in memory
// already when the question is asked, so a small text is never refused because the machine is
// busy for a moment.
bool run_fits_in_memory(std::uint64_t input_bytes, const char *meminfo = "/proc/meminfo");
