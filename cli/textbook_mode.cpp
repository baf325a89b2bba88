// textbook_mode.cpp: the textbook report and the readable grammar of an accepted run.
#include "cli/textbook_mode.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/heap.h"
#include "cli/leak_check.h"
#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
#include "driver/textbook_json.h"
#include "driver/textbook_report.h"

bool wants_snapshots(const Options &opt)
{
    return opt.what == Output::Textbook || opt.what == Output::Readable;
}

// The analysis makes and drops many arrays of a few hundred kilobytes, so these modes make the
// heap's stretch for them at once (cli/heap.h); they write only what they read from the
// snapshots, so the run makes no texts of the sets. The stretch is asked for again once the run
// is over, for the report: a large run has used it up (wide at 20000 rules: 5500 page faults
// with the second stretch, 32500 without).
static std::size_t snapshot_mode_input_bytes = 0;
// About the heap's peak per input byte in these modes, the model's arenas, which its next run
// would reuse, included: a run that outgrows the stretch has small pages beyond it.
constexpr std::size_t kSnapshotModeBytesPerByte = 256;

void prepare_textbook_mode(Analyzer &analyzer, std::size_t input_bytes)
{
    analyzer.set_keep_snapshots(true);
    analyzer.set_keep_texts(false);
    snapshot_mode_input_bytes = input_bytes;
    prepare_heap(input_bytes, kSnapshotModeBytesPerByte);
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

// The keys of the JSON document that the helper makes while the corrected grammar's report is
// gathered: the input grammar's, and the corrected grammar's when its snapshot is the grammar
// analysed (no name read as the empty word).
struct MadeAhead {
    std::optional<GrammarJsonKeys> input, corrected;
};

static std::vector<std::string> report_written(const Options &opt, const TextbookReport &report,
                                               const MadeAhead &ahead, PartWriter *writer)
{
    if (opt.json)
        return textbook_report_json(report, writer, ahead.input ? &*ahead.input : nullptr,
                                    ahead.corrected ? &*ahead.corrected : nullptr);
    return textbook_report_text(report, writer);
}

// From this many rules of the input grammar, a run whose correction changed the grammar has
// the input grammar's report gathered on a thread of its own while this one gathers the
// corrected grammar's, the larger of the two (expr at 20000 rules: 7 and 20 ms). Both are
// gathered before anything is written, so that memory running out on either thread still
// leaves the output empty. A smaller grammar is not worth the thread.
constexpr std::size_t kTwoThreadRules = 2000;

// build_textbook_report()'s report, into `report` (empty on entry), on two threads when the
// corrected grammar is large enough; what either thread threw is thrown once both are done.
static void gather_report(const Options &opt, const Analyzer &analyzer, TextbookReport &report,
                          MadeAhead &ahead)
{
    const bool changed = analyzer.has_corrected_snapshot();
    if (!changed || analyzer.input_snapshot().grammar.rules.size() < kTwoThreadRules) {
        report = build_textbook_report(analyzer.input_snapshot(), analyzer.corrected_snapshot(),
                                       changed, opt.epsilon);
        return;
    }
#ifdef __GLIBC__
    // The helper's blocks from the main heap, in its stretch and huge pages: an arena of its own
    // would be mapped anew and fault its pages in one small page at a time (expr at 20000
    // rules: 8900 page faults instead of 300). Asked before the process's first other thread
    // asks for memory, when glibc settles how many arenas it makes.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::exception_ptr input_failed, corrected_failed;
    auto gather_input = [&] {
        try {
            report.input = build_textbook_grammar_report(analyzer.input_snapshot(), opt.epsilon);
            if (opt.json) {
                ahead.input.emplace(report.input.g());
                if (opt.epsilon.empty())
                    ahead.corrected.emplace(analyzer.corrected_snapshot().grammar);
            }
        } catch (...) {
            input_failed = std::current_exception();
        }
    };
    std::thread helper;
    try {
        helper = std::thread(gather_input);
    } catch (...) {  // no thread: one after the other
        gather_input();
    }
    try {
        report.corrected =
            build_textbook_grammar_report(analyzer.corrected_snapshot(), opt.epsilon);
    } catch (...) {
        corrected_failed = std::current_exception();
    }
    if (helper.joinable())
        helper.join();
    if (input_failed)
        std::rethrow_exception(input_failed);
    if (corrected_failed)
        std::rethrow_exception(corrected_failed);
    report.epsilon = opt.epsilon;
    note_remaining_recursions(report);
}

static std::vector<std::string> report_output(const Options &opt, const Analyzer &analyzer,
                                              PartWriter *writer)
{
    MadeAhead ahead;
    if (QEL_CLI_CHECKS_LEAKS) {
        TextbookReport report;
        gather_report(opt, analyzer, report, ahead);
        return report_written(opt, report, ahead, writer);
    }
    // The report's arrays and lists are many blocks (a few for each rule): left, in storage
    // that nothing destroys, to the process's end, which follows the writing of its text.
    alignas(TextbookReport) static unsigned char left[sizeof(TextbookReport)];
    TextbookReport *report = new (left) TextbookReport();
    gather_report(opt, analyzer, *report, ahead);
    return report_written(opt, *report, ahead, writer);
}

bool textbook_mode_output(const Options &opt, const Analyzer &analyzer,
                          std::vector<std::string> &out, PartWriter *writer)
{
    std::string notes;
    prepare_heap(snapshot_mode_input_bytes, kSnapshotModeBytesPerByte);
    try {
        if (opt.what == Output::Readable)
            out = {readable_output(opt, analyzer, notes)};
        else
            out = report_output(opt, analyzer, writer);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::fputs(notes.c_str(), stderr);
    return true;
}
