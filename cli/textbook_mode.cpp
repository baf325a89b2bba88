// textbook_mode.cpp: the textbook report and the readable grammar of an accepted run.
#include "cli/textbook_mode.h"

#include <cstdio>
#include <new>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
#include "driver/textbook_report.h"

bool wants_snapshots(const Options &opt)
{
    return opt.what == Output::Textbook || opt.what == Output::Readable;
}

// The heap's stretch that a run's arrays will take, made at once and given back to the heap
// (which keeps it: the trim threshold lies above it) with huge pages asked for its 2 MiB-aligned
// part, before anything touches it: a large run then costs a page fault per 2 MiB instead of
// one per 4 KiB (a quarter of --textbook --json's time at 20000 rules). Only a hint: refused,
// the pages stay small; failed, nothing is held. Large blocks come from the heap too: the pages
// that one gives back serve the next, where mapped blocks would be zeroed and mapped anew.
void prepare_heap(std::size_t expected_bytes, std::size_t mapped_from)
{
#ifdef __GLIBC__
    constexpr std::size_t kHuge = std::size_t{1} << 21;
    constexpr std::size_t kMost = std::size_t{240} << 20;  // the largest stretch
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(std::min(mapped_from, std::size_t{1} << 30)));
    // Below the mapping threshold, so that the stretch comes from the heap.
    const std::size_t bytes = std::min({expected_bytes, kMost, mapped_from - mapped_from / 16});
    if (bytes < 4 * kHuge)
        return;
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kMost + (kMost >> 1)));
    char *p = static_cast<char *>(std::malloc(bytes));
    if (!p)
        return;
#ifdef MADV_HUGEPAGE
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
    std::free(p);
#else
    (void)expected_bytes;
    (void)mapped_from;
#endif
}

// The analysis makes and drops many arrays of a few hundred kilobytes. These modes write only
// what they read from the snapshots: the run makes no texts of the sets.
// The stretch that prepare_textbook_mode() asked for, asked for again once the run is over: the
// run gives the heap's free pages back when they are many (model_give_back_free_storage), the
// untouched stretch with them.
static std::size_t snapshot_mode_heap_bytes = 0;

void prepare_textbook_mode(Analyzer &analyzer, std::size_t input_bytes)
{
    // About the heap's peak per input byte in these modes, the model's arenas, which its next
    // run would reuse, included: a run that outgrows the stretch has small pages beyond it.
    constexpr std::size_t kPerByte = 256;
    analyzer.set_keep_snapshots(true);
    analyzer.set_keep_texts(false);
    snapshot_mode_heap_bytes = std::min<std::size_t>(input_bytes, SIZE_MAX / kPerByte) * kPerByte;
    prepare_heap(snapshot_mode_heap_bytes, std::size_t{256} << 20);
}

std::string wanted_epsilon(const Options &opt)
{
    return opt.epsilon_given ? opt.epsilon : "eps";
}

std::string readable_notes(const Options &opt, const ReadableGrammar &readable)
{
    std::string notes;
    for (const std::string &name : readable.left_out)
        notes += opt.file + ": reguła " + name +
                 " nie ma alternatyw i została pominięta; jej symbol zostanie odczytany jako "
                 "terminal, więc gramatyka wczytana ponownie nie da tej samej analizy\n";
    if (readable.epsilon != wanted_epsilon(opt))
        notes += opt.file + ": słowo puste zapisano jako " + readable.epsilon + ", bo " +
                 wanted_epsilon(opt) + " jest już symbolem gramatyki\n";
    return notes;
}

// The corrected grammar, or the input grammar when the correction changed nothing, with a
// note for each rule left out and for an empty word's name that had to change.
static std::string readable_output(const Options &opt, const Analyzer &analyzer,
                                   std::string &notes)
{
    const textbook::Grammar &g =
        analyzer.analysed_snapshot(grammar_for(GrammarUse::Readable)).grammar;
    ReadableGrammar readable = readable_grammar(g, wanted_epsilon(opt));
    notes += readable_notes(opt, readable);
    return readable.text;
}

static std::vector<std::string> report_output(const Options &opt, const Analyzer &analyzer)
{
    bool changed = analyzer.has_corrected_snapshot();
    TextbookReport report = build_textbook_report(
        analyzer.input_snapshot(), analyzer.corrected_snapshot(), changed, opt.epsilon);
    if (opt.json)
        return textbook_report_json(report);
    return textbook_report_text(report);
}

bool textbook_mode_output(const Options &opt, const Analyzer &analyzer,
                          std::vector<std::string> &out)
{
    std::string notes;
    prepare_heap(snapshot_mode_heap_bytes, std::size_t{256} << 20);
    try {
        if (opt.what == Output::Readable)
            out = {readable_output(opt, analyzer, notes)};
        else
            out = report_output(opt, analyzer);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::fputs(notes.c_str(), stderr);
    return true;
}
