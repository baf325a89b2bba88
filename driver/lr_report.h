// lr_report.h: the bottom-up analysis of one grammar of a run, gathered once, and written as a
// Polish UTF-8 report, as one JSON document (lr_json.cpp) or as the automaton in Graphviz DOT
// (lr_dot.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/lr/lr.h"
#include "engine/textbook/textbook.h"

struct LrReport {
    textbook::Grammar g;            // the grammar analysed, ε read from its name
    bool corrected = false;         // the corrected grammar, else the input one
    bool changed = false;           // the correction changed the grammar
    std::string epsilon;            // the name read as ε; empty for none
    std::size_t max_lr1_states = 0;  // the limit the LR(1) collection was built under
    std::unique_ptr<lr::Analysis> a;
};

// The bytes that an analysis may take: half the memory available (the other half for its text
// and the allocator's slack); no bound where the memory available is unknown.
std::size_t lr_memory_limit();

LrReport build_lr_report(const textbook::Grammar &g, lr::Kind kind, bool corrected, bool changed,
                         const std::string &epsilon, const lr::Limits &limits);

// The text in parts, to be written one after another.
std::vector<std::string> lr_report_text(const LrReport &r);
std::vector<std::string> lr_report_json(const LrReport &r);  // in parts
// About the bytes of lr_report_json(r), before it is written: an LR(0) table that reduces on
// every lookahead lists each of them there, and every conflict carries its prefix and example,
// so the document can outgrow the analysis many times over.
std::size_t lr_json_estimate(const LrReport &r);
// `all_items`: closure items beside the kernel in each node.
std::string lr_report_dot(const LrReport &r, bool all_items);

// Shared by the three writers.
namespace lr_text {
// "E → E + T", "E → ε"; with `dot` >= 0 the dot written at that place: "E → E · + T".
std::string production(const lr::Augmented &aug, int32_t production, int32_t dot = -1);
// The same appended to `out`.
void append_production(std::string &out, const lr::Augmented &aug, int32_t production,
                       int32_t dot = -1);
// "s5", "r3 (A → α)", "acc".
std::string action(const lr::Augmented &aug, const lr::Action &a);
// "a", "⊣" for lookahead index 0.
const std::string &lookahead(const lr::Augmented &aug, int32_t index);
}  // namespace lr_text
