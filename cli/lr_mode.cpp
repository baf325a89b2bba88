// lr_mode.cpp: the bottom-up report of the grammar asked for (the input one unless --grammar
// corrected), written to standard output or -o's file.
#include "cli/lr_mode.h"

#include <cstdio>
#include <new>

#include "cli/streams.h"
#include "driver/analyzer.h"
#include "driver/lr_report.h"
#include "driver/messages.h"

int run_lr_mode(const Options &opt, const Analyzer &analyzer)
{
    const bool changed = analyzer.has_corrected_snapshot();
    const GrammarChoice choice = grammar_for(GrammarUse::Lr, asked_grammar(opt));
    // The report names the grammar asked for, the corrected one even when it is the input one.
    const bool corrected = choice == GrammarChoice::Corrected;
    std::vector<std::string> parts;
    try {
        const textbook::Grammar &g = analyzer.analysed_snapshot(choice).grammar;
        lr::Limits limits;
        limits.max_lr1_states = opt.lr_states;
        limits.max_bytes = lr_memory_limit();
        const LrReport r = build_lr_report(g, *lr::kind_from_code(opt.lr), corrected, changed,
                                           opt.epsilon, limits);
        if (r.a->aug && !r.a->table) {
            std::fprintf(stderr, "%s: automat LR(1) ma więcej niż %llu stanów (limit --lr-states)\n",
                         opt.file.c_str(), static_cast<unsigned long long>(opt.lr_states));
            return EXIT_TROUBLE;
        }
        if (opt.json && lr_json_estimate(r) > limits.max_bytes)
            throw std::bad_alloc();  // the document would not fit beside the analysis
        if (opt.json)
            parts = lr_report_json(r);
        else if (opt.dot)
            parts.push_back(lr_report_dot(r, opt.dot_items_all));
        else
            parts = lr_report_text(r);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
        return EXIT_TROUBLE;
    }
    return write_output(opt.output, parts);
}
