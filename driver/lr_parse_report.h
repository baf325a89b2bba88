// lr_parse_report.h: a sentence parsed bottom-up with the table of one kind, beside the general
// parser's verdict (the sentence report's), written as a Polish UTF-8 report, as one JSON
// document, or as the tree that the reductions built in Graphviz DOT.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "driver/sentence_report.h"
#include "engine/lr/lr.h"

struct LrParseReport {
    SentenceReport sentence;          // tokens, the grammar with ε read, the general verdict
    std::unique_ptr<lr::Analysis> a;  // of sentence.g; null when a token is no terminal
    lr::ParseResult parse;            // when the table exists
    std::size_t max_lr1_states = 0;
    bool has_parse() const { return a && a->table.has_value(); }
};

LrParseReport build_lr_parse_report(const textbook::Grammar &g, lr::Kind kind, bool corrected,
                                    bool changed, const std::string &epsilon,
                                    std::string_view text, const sentence::Limits &limits,
                                    const lr::Limits &lr_limits);

// At most SHOWN_STEPS steps and SHOWN_NODES nodes of the tree unless `whole` (--steps all).
std::string lr_parse_report_text(const LrParseReport &r, bool whole = false);
std::string lr_parse_report_json(const LrParseReport &r);
// The tree of the reductions; only when the LR parse accepted.
std::string lr_parse_report_dot(const LrParseReport &r);
