// run_limits.h: how much input a check reads at most and how much memory it will need, for the
// window and qel-cli alike. On Linux an allocation rarely fails: the system kills a process that
// outgrows the memory instead, so a run that would not fit is refused before it starts.
#pragma once
#include <cstdint>

// Bytes of input read at most unless the user asks for more (qel-cli --max-input).
inline constexpr std::uint64_t kDefaultInputLimit = std::uint64_t{128} << 20;  // 128 MiB

// Peak memory of a run per input byte (beyond kPeakBytesBase), from the worst shape measured
// (Release qel-cli, the whole process, bench/modes.sh: the families of bench/run.sh up to
// 100000 rules and hostile shapes; bench/run.sh from 20000 to 500000 rules):
// - the check alone (the window, the default run, --sets, --corrected): families 34-75 (at most
//   72 in bench/modes.sh's runs); a grammar of one-character alternatives once took 205 (54 now),
//   hence 210;
// - --textbook (text) 97, --readable 96 and --lr up to 220 (beyond that its own budget stops
//   it with the no-memory message) stay about within the check's figure;
// - --textbook --json, written while it is made: at most 124 (expr at 5000 rules); 300 kept
//   from when it took 253.
// A grammar whose FIRST rows grow with its length (bench's "tower": Ti ::= Ti-1 x | ti, output
// ~ N^2) needs far more per byte (about 5500 at 5000 rules); no estimate from the size alone
// holds it.
inline constexpr std::uint64_t kPeakBytesPerInputByte = 210;
inline constexpr std::uint64_t kTextbookJsonPeakBytesPerInputByte = 300;
// Per byte of a sentence (--parse, --parse-file), beside the grammar's run: the tokens, the
// general parser's sets and trees and the report; measured (10^5 to 4·10^5 tokens, expression
// and right-recursive grammars) at most 562 in text, 800 with every step (--steps all), 578
// in JSON, 639 in DOT. An ambiguous grammar can need up to the general parser's
// item limit (about 1 GB) for a short sentence; the limit, not this estimate, bounds it.
inline constexpr std::uint64_t kSentenceTextPeakBytesPerByte = 600;
inline constexpr std::uint64_t kSentenceAllStepsPeakBytesPerByte = 900;
inline constexpr std::uint64_t kSentenceJsonPeakBytesPerByte = 850;
inline constexpr std::uint64_t kSentenceDotPeakBytesPerByte = 700;
// What a check of an empty text needs: the program, its libraries, the first buffers.
inline constexpr std::uint64_t kPeakBytesBase = std::uint64_t{16} << 20;

// The memory that a run over `input_bytes` is expected to need at its peak, at `per_byte`.
std::uint64_t estimated_run_memory(std::uint64_t input_bytes,
                                   std::uint64_t per_byte = kPeakBytesPerInputByte);

// MemAvailable of `meminfo` (a file laid out as /proc/meminfo), in bytes; false when unknown.
bool available_memory(std::uint64_t &bytes, const char *meminfo = "/proc/meminfo");

// False when the memory available is known and a run over `input_bytes` (at `per_byte`) would
// not fit in it.
// Only the growth beyond kPeakBytesBase is compared: the program and its libraries are in memory
// already when the question is asked, so a small text is never refused because the machine is
// busy for a moment.
bool run_fits_in_memory(std::uint64_t input_bytes, const char *meminfo = "/proc/meminfo",
                        std::uint64_t per_byte = kPeakBytesPerInputByte);
