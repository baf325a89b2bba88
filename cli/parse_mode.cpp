// parse_mode.cpp: the sentence read from the command line or its file, parsed with the grammar
// asked for, and the report written to standard output or -o's file.
#include "cli/parse_mode.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/streams.h"
#include "cli/heap.h"
#include "driver/analyzer.h"
#include "driver/lr_parse_report.h"
#include "driver/lr_report.h"
#include "driver/messages.h"
#include "driver/sentence_report.h"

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

// The general parser stopped: a failed allocation is a memory shortage, its limits are named.
// -1 when it was not stopped; also tells when --epsilon named no terminal.
static int general_stopped(const Options &opt, const SentenceReport &r, const sentence::Limits &limits)
{
    if (opt.epsilon_given && r.epsilon.empty())
        std::fprintf(stderr,
                     "qel-cli: %s nie jest terminalem gramatyki, więc nie oznacza słowa pustego "
                     "(--epsilon)\n",
                     opt.epsilon.c_str());
    if (r.general.limit == sentence::LimitHit::NoMemory)
        return no_memory(opt);
    if (r.general.limit != sentence::LimitHit::None) {
        std::fprintf(stderr, "qel-cli: %s\n", sentence_limit_text(r.general.limit, limits).c_str());
        return EXIT_TROUBLE;
    }
    return -1;
}

// A report made as one string, as the output's only part (moved, not copied).
static std::vector<std::string> one_part(std::string &&text)
{
    std::vector<std::string> parts;
    parts.push_back(std::move(text));
    return parts;
}

// The end of a sentence run: the report written when `write` says there is one to write (made
// only then), then the exit status and the message of the general parser's verdict.
template <class MakeText>
static int conclude(const Options &opt, const SentenceReport &r, bool write, MakeText make_text)
{
    const std::string failure = sentence_failure(r);
    if (write) {
        const std::vector<std::string> text = make_text();
        if (int status = write_output(opt.output, text))
            return status;
    }
    if (failure.empty())
        return EXIT_ACCEPTED;
    std::fprintf(stderr, "%s:%s\n", sentence_name(opt).c_str(), failure.c_str());
    return EXIT_REJECTED;
}

static int report(const Options &opt, const SentenceReport &r, const sentence::Limits &limits)
{
    if (int status = general_stopped(opt, r, limits); status >= 0)
        return status;
    return conclude(opt, r, r.unknown < 0 && !(opt.dot && !r.general.derived), [&] {
        return opt.json ? sentence_report_json(r)
               : one_part(opt.dot ? sentence_report_dot(r) : sentence_report_text(r, opt.all_steps));
    });
}

// The LR parse's report; the exit status and the message on standard error are those of the
// general parser, as for --parse alone.
static int report_lr(const Options &opt, const LrParseReport &r, const sentence::Limits &limits)
{
    const SentenceReport &s = r.sentence;
    if (int status = general_stopped(opt, s, limits); status >= 0)
        return status;
    if (r.a && r.a->aug && !r.a->table) {
        std::fprintf(stderr, "%s: automat LR(1) ma więcej niż %zu stanów (limit --lr-states)\n",
                     opt.file.c_str(), r.max_lr1_states);
        return EXIT_TROUBLE;
    }
    return conclude(opt, s, s.unknown < 0 && !(opt.dot && !r.parse.accepted), [&] {
        return one_part(opt.json ? lr_parse_report_json(r)
                        : opt.dot ? lr_parse_report_dot(r) : lr_parse_report_text(r, opt.all_steps));
    });
}

int run_parse_mode(const Options &opt, const Analyzer &analyzer)
{
    std::string text = opt.sentence_file ? std::string() : opt.sentence;
    if (opt.sentence_file) {
        const MemoryCheck memory{peak_bytes_per_sentence_byte(opt), MSG_NO_MEMORY_SENTENCE, nullptr};
        if (int status = read_whole_file(opt.sentence, opt.max_input, &memory, text); status >= 0)
            return status;
    } else if (!run_fits_in_memory(text.size(), "/proc/meminfo", peak_bytes_per_sentence_byte(opt))) {
        return no_memory(opt);
    }
    // The general parser's sets and the reports take about this much per sentence byte. Not for
    // the whole text report nor DOT, which grow by doubling: from the heap, each copy's pages
    // would stay the process's (a fifth more memory at 10^5 tokens).
    if (opt.json || (!opt.dot && !opt.all_steps))
        prepare_heap(text.size(), 512);
    const bool changed = analyzer.has_corrected_snapshot();
    // With --lr the sentence is parsed bottom-up, on the grammar that --lr alone analyses.
    const GrammarChoice choice =
        grammar_for(opt.lr.empty() ? GrammarUse::Sentence : GrammarUse::Lr, asked_grammar(opt));
    const bool corrected = analyzer.analyses_corrected(choice);
    try {
        const textbook::Grammar &g = analyzer.analysed_snapshot(choice).grammar;
        const sentence::Limits limits;
        if (!opt.lr.empty()) {
            lr::Limits lr_limits;
            lr_limits.max_lr1_states = opt.lr_states;
            lr_limits.max_bytes = lr_memory_limit();
            return report_lr(opt,
                             build_lr_parse_report(g, *lr::kind_from_code(opt.lr), corrected, changed,
                                                   opt.epsilon, text, limits, lr_limits),
                             limits);
        }
        return report(opt, build_sentence_report(g, corrected, changed, opt.epsilon, text, limits),
                      limits);
    } catch (const std::bad_alloc &) {
        return no_memory(opt);
    } catch (const std::length_error &) {
        return no_memory(opt);
    }
}
