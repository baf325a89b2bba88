// sentence_report.h: a sentence tried on one grammar of a run, gathered once (its tokens, the
// predictive parse, the general parser's verdict and trees), and written as a Polish UTF-8
// report, as Graphviz DOT, or (sentence_json.cpp) as one JSON document.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/sentence/general.h"
#include "engine/sentence/predictive.h"
#include "engine/sentence/sentence.h"
#include "engine/textbook/structure.h"
#include "engine/textbook/textbook.h"

struct SentenceReport {
    textbook::Grammar g;                          // the grammar that parses, ε read from its name
    bool corrected = false;                       // the corrected grammar, else the input one
    bool changed = false;                         // the correction changed the grammar
    std::string epsilon;                          // the name read as ε; empty for none, also
                                                  // when the name given is no terminal of g
    std::vector<sentence::Token> tokens;
    std::vector<std::string> skipped;             // characters of the sentence that are neither
                                                  // a symbol nor a blank, each once, in order
    bool more_skipped = false;                    // further ones left out of `skipped`
    std::vector<int32_t> terminals;               // the tokens' terminal ids, up to `unknown`
    int32_t unknown = -1;                         // the first token that is no terminal, or -1
    bool productive = true;                       // the start symbol derives some sentence
    textbook::Analysis a;
    std::vector<textbook::LeftRecursion> left;    // left-recursive rules
    sentence::PredictiveResult predictive;
    sentence::GeneralResult general;
    int32_t self_deriving = -1;                   // ambiguous: a symbol of a tree that derives
                                                  // itself alone, so the trees are infinitely
                                                  // many; -1 when none is seen
};

// Parses `text` with `g` (the corrected grammar when `corrected`), the empty word read from
// `epsilon` when it is not empty. Nothing is parsed when a token is no terminal of `g`.
SentenceReport build_sentence_report(const textbook::Grammar &g, bool corrected, bool changed,
                                     const std::string &epsilon, std::string_view text,
                                     const sentence::Limits &limits);

// The text shows at most SHOWN_STEPS steps of the predictive parse and SHOWN_NODES nodes of each
// tree unless `whole` (--steps all), and names the cut.
constexpr std::size_t SHOWN_STEPS = 100;
constexpr std::size_t SHOWN_NODES = 200;
constexpr std::size_t SHOWN_SENTENCE = 200;  // characters of the sentence echoed
constexpr std::size_t SHOWN_SKIPPED = 20;    // skipped characters named
std::string sentence_report_text(const SentenceReport &r, bool whole = false);
std::string sentence_report_dot(const SentenceReport &r);
std::vector<std::string> sentence_report_json(const SentenceReport &r);  // in parts

// The verdict lines of the text report, for a front end that draws the steps and the trees
// itself: the predictive parse's ("Wynik: …") and the general parser's, each ending with a line
// feed. Only for a report whose tokens are all terminals (`unknown` is -1).
std::string sentence_predictive_verdict(const SentenceReport &r);
std::string sentence_general_verdict(const SentenceReport &r);

// The line that names the sentence's characters that are neither symbols nor blanks; empty when
// there are none.
std::string sentence_skipped_line(const SentenceReport &r);

// The limit of the general parser that stopped it, as a Polish phrase.
std::string sentence_limit_text(sentence::LimitHit hit, const sentence::Limits &limits);

// Why the sentence is not derived, as "LINE:COLUMN: message" for standard error (the caller
// puts the sentence's name in front); empty when it is derived.
std::string sentence_failure(const SentenceReport &r);
