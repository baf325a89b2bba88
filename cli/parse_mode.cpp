// parse_mode.cpp: the sentence read from the command line or its file, parsed with the grammar
// asked for, and the report written to standard output or -o's file.
#include "cli/parse_mode.h"

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "cli/streams.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/sentence_report.h"

static std::string limit_text(sentence::LimitHit hit, const sentence::Limits &limits)
{
    if (hit == sentence::LimitHit::Time)
        return "przekroczono limit czasu analizy ogólnej (" +
               std::to_string(static_cast<long>(limits.max_seconds)) + " s)";
    return "przekroczono limit pamięci analizy ogólnej (" + std::to_string(limits.max_items) +
           " sytuacji Earleya)";
}

static int report(const Options &opt, const SentenceReport &r, const sentence::Limits &limits)
{
    if (r.general.limit != sentence::LimitHit::None) {
        std::fprintf(stderr, "qel-cli: %s\n", limit_text(r.general.limit, limits).c_str());
        return EXIT_TROUBLE;
    }
    const std::string failure = sentence_failure(r);
    if (r.unknown < 0 && !(opt.dot && !r.general.derived)) {
        const std::string text = opt.json ? sentence_report_json(r)
                                 : opt.dot ? sentence_report_dot(r) : sentence_report_text(r, opt.all_steps);
        if (int status = write_output(opt.output, std::array{std::string_view(text)}))
            return status;
    }
    if (failure.empty())
        return EXIT_ACCEPTED;
    const std::string name = opt.sentence_file ? opt.sentence : "(zdanie)";
    std::fprintf(stderr, "%s:%s\n", name.c_str(), failure.c_str());
    return EXIT_REJECTED;
}

int run_parse_mode(const Options &opt, const Analyzer &analyzer)
{
    std::string text = opt.sentence_file ? std::string() : opt.sentence;
    if (opt.sentence_file) {
        if (int status = read_whole_file(opt.sentence, opt.max_input, false, text); status >= 0)
            return status;
    }
    const bool changed = analyzer.has_corrected_snapshot();
    const bool corrected = changed && !opt.parse_input;
    try {
        const textbook::Grammar &g = corrected ? analyzer.corrected_snapshot().grammar
                                               : analyzer.input_snapshot().grammar;
        const sentence::Limits limits;
        return report(opt, build_sentence_report(g, corrected, changed, opt.epsilon, text, limits),
                      limits);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
        return EXIT_TROUBLE;
    }
}
