// transform_mode.cpp: the steps applied to the input grammar that the run kept, then the final
// grammar read back by a second run (the proof that Qel reads it, and the source of its
// textbook summary), then the output.
#include "cli/transform_mode.h"

#include <array>
#include <cstdio>
#include <new>
#include <string_view>

#include "cli/streams.h"
#include "cli/textbook_mode.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/readable_grammar.h"
#include "driver/run_limits.h"
#include "driver/transform_report.h"

namespace {

// Returns the exit status as well as printing, so callers can end with a single return. The
// message is written straight from stored strings, without building a new one when memory is
// already short.
int no_memory(const Options &opt)
{
    std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
    return EXIT_TROUBLE;
}

// The final grammar's text read by a second run, analysed as --textbook analyses its input;
// false (the message written, `status` set) when it cannot be.
bool read_back(const Options &opt, Analyzer &analyzer, const ReadableGrammar &readable,
               TransformReport &report, int &status)
{
    // Checked before the run starts, since the second analysis needs memory in proportion to this
    // text, whose size may differ greatly from the input's.
    if (!run_fits_in_memory(readable.text.size())) {
        status = no_memory(opt);
        return false;
    }
    // The reader takes the text from memory, so no "qel.tmp" is written for this run. The setting
    // stays on in the Analyzer afterwards.
    analyzer.set_read_from_memory(true);
    int result = analyzer.run(readable.text);
    if (result == RUN_NO_MEMORY) {
        status = no_memory(opt);
        return false;
    }
    if (result != RUN_OK) {
        std::fprintf(stderr, "qel-cli: %s: wynik przekształceń nie daje się wczytać ponownie\n",
                     opt.file.c_str());
        status = EXIT_TROUBLE;
        return false;
    }
    // run() empties both snapshots before it reads, so the input snapshot is now the final
    // grammar's. It is filled only if snapshots were switched on before the run.
    report.result = build_textbook_grammar_report(analyzer.input_snapshot(), readable.epsilon);
    return true;
}

int write_report(const Options &opt, const TransformReport &report)
{
    if (opt.json)
        return write_output(opt.output, transform_report_json(report));
    return write_output(opt.output, transform_report_text(report));
}

int transform_and_write(const Options &opt, Analyzer &analyzer)
{
    // A copy, not a reference: the second run in read_back clears the Analyzer's snapshots.
    textbook::Grammar g = analyzer.analysed_snapshot(grammar_for(GrammarUse::Transform)).grammar;
    if (opt.epsilon_given)
        g = textbook::with_epsilon(g, opt.epsilon);
    transform::Context ctx{transform::Limits{opt.transform_limit}, wanted_epsilon(opt)};
    TransformReport report{transform::apply_all(opt.transform_steps, g, ctx), wanted_epsilon(opt), {}};
    // back() needs at least one step result. The reference stays valid through read_back, which
    // sets only `report.result` and leaves `steps` alone.
    const transform::StepResult &last = report.steps.back();
    switch (last.status) {
    case transform::Status::Done: break;
    case transform::Status::NoMemory: return no_memory(opt);
    case transform::Status::OverLimit:
        std::fprintf(stderr, "qel-cli: %s: %s\n", opt.file.c_str(),
                     transform_stop_text(last, opt.transform_limit).c_str());
        return EXIT_TROUBLE;
    // With no grammar to read back, `report.result` stays as initialised. --readable then writes
    // no output, only the message, and still exits with EXIT_ACCEPTED; the other modes write the
    // report.
    case transform::Status::EmptyLanguage:
        std::fprintf(stderr, "%s: %s\n", opt.file.c_str(),
                     transform_stop_text(last, opt.transform_limit).c_str());
        return opt.what == Output::Readable ? EXIT_ACCEPTED : write_report(opt, report);
    }
    ReadableGrammar readable = readable_grammar(last.grammar, wanted_epsilon(opt));
    if (opt.what == Output::Readable) {
        std::fputs(readable_notes(opt, readable).c_str(), stderr);
        return write_output(opt.output, std::array{std::string_view(readable.text)});
    }
    // Used only when read_back fails, which sets it on each of its failing paths; on success
    // write_report gives the status.
    int status = EXIT_ACCEPTED;
    if (!read_back(opt, analyzer, readable, report, status))
        return status;
    return write_report(opt, report);
}

}  // namespace

int run_transform_mode(const Options &opt, Analyzer &analyzer)
{
    try {
        return transform_and_write(opt, analyzer);
    } catch (const std::bad_alloc &) {
        return no_memory(opt);
    }
}
