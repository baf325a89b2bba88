// parse_mode.cpp: the sentence read from the command line or its file, parsed with the grammar
// asked for, and the report written to standard output or -o's file.
#include "cli/parse_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/output.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/sentence_report.h"

static bool read_sentence(const Options &opt, std::string &text)
{
    if (!opt.sentence_file) {
        text = opt.sentence;
        return true;
    }
    FILE *in = std::fopen(opt.sentence.c_str(), "rb");
    if (!in)
        return false;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        text.append(buffer, n);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// Standard output, or -o's file replaced whole as for the other outputs.
static bool write_text(const std::string &name, const std::string &text)
{
    OutputFile out;
    return out.open(name) && out.write(text) && out.finish();
}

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
                                 : opt.dot ? sentence_report_dot(r) : sentence_report_text(r);
        if (!write_text(opt.output, text)) {
            std::fprintf(stderr, "qel-cli: %s: nie można zapisać wyników: %s\n",
                         opt.output.empty() ? "-" : opt.output.c_str(), std::strerror(errno));
            return EXIT_TROUBLE;
        }
    }
    if (failure.empty())
        return EXIT_ACCEPTED;
    const std::string name = opt.sentence_file ? opt.sentence : "(zdanie)";
    std::fprintf(stderr, "%s:%s\n", name.c_str(), failure.c_str());
    return EXIT_REJECTED;
}

int run_parse_mode(const Options &opt, const Analyzer &analyzer)
{
    std::string text;
    if (!read_sentence(opt, text)) {
        std::fprintf(stderr, "qel-cli: %s: nie można odczytać pliku: %s\n", opt.sentence.c_str(),
                     std::strerror(errno));
        return EXIT_TROUBLE;
    }
    const bool changed = !analyzer.corrected_snapshot().grammar.rules.empty();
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
