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

// The sentence's name in messages: its file, or "(zdanie)" for --parse's argument.
static std::string sentence_name(const Options &opt)
{
    return opt.sentence_file ? opt.sentence : "(zdanie)";
}

// A memory shortage while the sentence is analysed names the sentence, not the grammar, which
// was checked already.
static int no_memory(const Options &opt)
{
    std::fprintf(stderr, "%s: %s\n", sentence_name(opt).c_str(), MSG_NO_MEMORY_SENTENCE);
    return EXIT_TROUBLE;
}

static int report(const Options &opt, const SentenceReport &r, const sentence::Limits &limits)
{
    if (opt.epsilon_given && r.epsilon.empty())
        std::fprintf(stderr,
                     "qel-cli: %s nie jest terminalem gramatyki, więc nie oznacza słowa pustego "
                     "(--epsilon)\n",
                     opt.epsilon.c_str());
    if (r.general.limit == sentence::LimitHit::NoMemory)
        return no_memory(opt);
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
    std::fprintf(stderr, "%s:%s\n", sentence_name(opt).c_str(), failure.c_str());
    return EXIT_REJECTED;
}

int run_parse_mode(const Options &opt, const Analyzer &analyzer)
{
    std::string text = opt.sentence_file ? std::string() : opt.sentence;
    if (opt.sentence_file) {
        const MemoryCheck memory{peak_bytes_per_sentence_byte(opt), MSG_NO_MEMORY_SENTENCE};
        if (int status = read_whole_file(opt.sentence, opt.max_input, &memory, text); status >= 0)
            return status;
    } else if (!run_fits_in_memory(text.size(), "/proc/meminfo", peak_bytes_per_sentence_byte(opt))) {
        return no_memory(opt);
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
        return no_memory(opt);
    }
}
