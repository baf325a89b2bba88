// heap.cpp: the heap's stretch for a large run (heap.h).
#include "cli/heap.h"

#include "engine/model/storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

// The stretch is made and given back to the heap, which keeps it (the trim threshold lies above
// it), with huge pages asked for its 2 MiB-aligned part before anything touches it: a large run
// then costs a page fault per 2 MiB instead of one per 4 KiB (a quarter of --textbook --json's
// time at 20000 rules). Large blocks come from the heap too: the pages that one gives back serve
// the next, where mapped blocks would be zeroed and mapped anew.
constexpr std::size_t kHuge = std::size_t{1} << 21;
constexpr std::size_t kMapped = std::size_t{256} << 20;  // blocks from this size on mapped
constexpr std::size_t kMost = std::size_t{240} << 20;    // the largest stretch
// The default run's blocks from this size on, once the stretch cannot hold them, mapped.
constexpr std::size_t kMappedBeyondStretch = std::size_t{1} << 20;
// The default run's heap at its largest, per input byte: the name table, the rule index, the
// rows, the closures' arrays and the texts (expr at 20000 rules 23, wide 16, 10^6 small rules 11).
constexpr std::size_t kCheckBytesPerByte = 24;
// Beyond the stretch, the free blocks that the analysis leaves go back from this size on: the
// run is the process's one, so no next run touches their pages again, and the report's set
// lines come on fresh pages above them (10^6 small rules: 24 MB of the indexes' holes, under the
// window's 32 MB worth, stood beside the lines at the run's peak).
constexpr std::size_t kGiveBackBeyondStretch = std::size_t{8} << 20;

#ifdef __GLIBC__
// The stretch `p` of `bytes`, cut from the heap's top, moved once to begin at a huge page: the
// bytes before the boundary would lie in small pages, which the first blocks, the input text
// say, would fill one page fault at a time. A block held until the process ends takes them
// instead, untouched; in its place the heap's chunk header puts it just below the boundary
// (a block of n bytes takes n + 8 rounded up to 16). Where the heap gives the block from
// elsewhere, the stretch stays as it comes.
static char *start_at_huge_page(char *p, std::size_t bytes)
{
    static void *below_stretch = nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t boundary = (at + kHuge - 1) & ~(kHuge - 1);
    if (below_stretch || boundary - at < (std::size_t{64} << 10))
        return p;  // a gap of a few small pages left as it is
    std::free(p);
    below_stretch = std::malloc(boundary - at - sizeof(std::size_t));
    return static_cast<char *>(std::malloc(bytes));
}
#endif

// prepare_heap's stretch, made only when it comes to `fewest` bytes or more. Blocks from
// kMapped bytes on are mapped; with `mapped_beyond` more than 0, once the stretch is made, the
// blocks from that size on that the heap's top (the stretch, as long as it lasts) cannot serve.
static void make_stretch(std::size_t input_bytes, std::size_t per_byte, std::size_t fewest,
                         std::size_t mapped_beyond)
{
#ifdef __GLIBC__
    // Below the mapping threshold, so that the stretch comes from the heap.
    const std::size_t expected =
        per_byte ? std::min(input_bytes, SIZE_MAX / per_byte) * per_byte : 0;
    const std::size_t bytes = std::min({expected, kMost, kMapped - kMapped / 16});
    if (bytes < fewest)
        return;  // malloc's own thresholds: its large blocks mapped, given back as released
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapped));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kMost + (kMost >> 1)));
    char *p = static_cast<char *>(std::malloc(bytes));
    if (!p)
        return;
    p = start_at_huge_page(p, bytes);
    if (!p)
        return;
#ifdef MADV_HUGEPAGE
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
    std::free(p);
    model_set_give_back(MODEL_GIVE_BACK_WORTH, true);  // the stretch is the top: it stays
    // malloc consults its mapping threshold only for a block that its free blocks and its top
    // cannot serve; the stretch, now the top, serves the rest as before.
    if (mapped_beyond)
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(mapped_beyond));
#else
    (void)input_bytes;
    (void)per_byte;
    (void)fewest;
    (void)mapped_beyond;
#endif
}

void prepare_heap(std::size_t input_bytes, std::size_t per_byte)
{
    make_stretch(input_bytes, per_byte, 4 * kHuge, 0);
}

// At 20000 rules the stretch saves expr 5300 of its 6400 page faults and a quarter of its time,
// wide 24000 of 26000 and a sixth, for the partly used huge pages and the released blocks that
// the heap keeps: 3.4 MB more at the peak on expr, 20 MB (6 %) on wide. A stretch of one huge
// page already pays (inputs from 87 KB): expr at 5000 and 10000 rules a fifth faster, lang 5000
// too, for 0.4 to 1.8 MB more. A block of 1 MiB or more that the stretch no longer holds is
// mapped, as malloc does without a stretch, so that its pages go back when it is released: the
// arrays that grow by doubling beyond the stretch (tower at 5000 rules: the closure's key set
// to 256 MB, the set lines to 72 MB) would otherwise leave every old copy's pages resident in
// the heap (a peak of 923 MB with blocks up to 256 MB from the heap, 696 with those up to
// 32 MiB, and 664 as without a stretch).
void prepare_check_heap(std::size_t input_bytes)
{
    static bool prepared = false;
    if (prepared || input_bytes == 0)
        return;
    prepared = true;
    if (input_bytes <= kMost / kCheckBytesPerByte)
        make_stretch(input_bytes, kCheckBytesPerByte, kHuge, kMappedBeyondStretch);
    else
        model_set_give_back(kGiveBackBeyondStretch, false);
}
