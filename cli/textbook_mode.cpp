// textbook_mode.cpp: the textbook report and the readable grammar of an accepted run.
#include "cli/textbook_mode.h"

#include <cstdio>
#include <new>

#include "cli/heap.h"
#include "cli/leak_check.h"
#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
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

static std::vector<std::string> report_written(const Options &opt, const TextbookReport &report,
                                               PartWriter *writer)
{
    if (opt.json)
        return textbook_report_json(report, writer);
    return textbook_report_text(report, writer);
}

static std::vector<std::string> report_output(const Options &opt, const Analyzer &analyzer,
                                              PartWriter *writer)
{
    bool changed = analyzer.has_corrected_snapshot();
    if (QEL_CLI_CHECKS_LEAKS) {
        TextbookReport report = build_textbook_report(
            analyzer.input_snapshot(), analyzer.corrected_snapshot(), changed, opt.epsilon);
        return report_written(opt, report, writer);
    }
    // The report's arrays and lists are many blocks (a few for each rule): left, in storage
    // that nothing destroys, to the process's end, which follows the writing of its text.
    alignas(TextbookReport) static unsigned char left[sizeof(TextbookReport)];
    const TextbookReport *report = new (left) TextbookReport(build_textbook_report(
        analyzer.input_snapshot(), analyzer.corrected_snapshot(), changed, opt.epsilon));
    return report_written(opt, *report, writer);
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
