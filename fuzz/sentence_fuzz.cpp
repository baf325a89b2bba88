// sentence_fuzz.cpp: libFuzzer target for sentences: the bytes before the first NUL are a
// grammar text, the rest a sentence. An accepted grammar's input and corrected grammars parse
// the sentence; a derived sentence's trees must fit the grammar and give back the sentence, an
// LL(1) grammar's predictive verdict must be the general parser's, so must a conflict-free
// LALR(1) table's, and every report is written (the bottom-up ones too).
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "driver/analyzer.h"
#include "driver/lr_parse_report.h"
#include "driver/lr_report.h"
#include "driver/sentence_report.h"

namespace {

// The text is read from memory: no "qel.tmp" to write and read back on every input.
Analyzer *start_analyzer()
{
    Analyzer *a = Analyzer::instance();
    a->set_source_path("fuzz.qel");
    a->set_read_from_memory(true);
    a->set_keep_snapshots(true);
    return a;
}

// The tokens below a node, left to right, appended to `out`; false where a node does not fit.
bool leaves(const textbook::Grammar &g, const sentence::Tree &t, std::vector<int32_t> &out)
{
    std::vector<int32_t> todo{t.root};
    while (!todo.empty()) {
        const auto &n = t.nodes[todo.back()];
        todo.pop_back();
        if (n.token >= 0) {
            out.push_back(n.symbol);
            continue;
        }
        const auto &alt = g.rules[g.rule_of[n.symbol]].alternatives[n.alternative];
        if (alt.size() != n.children.size())
            return false;
        for (std::size_t k = 0; k < alt.size(); ++k)
            if (t.nodes[n.children[k]].symbol != alt[k])
                return false;
        todo.insert(todo.end(), n.children.rbegin(), n.children.rend());
    }
    return true;
}

void check_tree(const SentenceReport &r, const sentence::Tree &t)
{
    std::vector<int32_t> yield;
    if (!leaves(r.g, t, yield) || yield != r.terminals)
        std::abort();
}

// The LALR(1) table on the sentence: on a conflict-free table it decides as the general parser
// does, and its tree gives back the sentence; the bottom-up report in its three forms.
void try_lr(const textbook::Grammar &g, bool corrected, const std::string &text,
            const SentenceReport &general)
{
    sentence::Limits limits;
    limits.max_items = 200000;
    limits.max_seconds = 5;
    lr::Limits lr_limits;
    lr_limits.max_lr1_states = 2000;
    lr_limits.max_bytes = std::size_t{64} << 20;
    try {
        const LrParseReport p = build_lr_parse_report(g, lr::Kind::Lalr1, corrected, true, "", text,
                                                      limits, lr_limits);
        if (p.has_parse() && p.a->table->conflicts.empty()) {
            if (p.parse.accepted != general.general.derived)
                std::abort();
            if (p.parse.accepted) {
                std::vector<int32_t> yield;
                for (const auto &n : p.parse.tree.nodes)
                    if (n.token >= 0)
                        yield.push_back(n.symbol);
                if (yield != general.terminals)
                    std::abort();
            }
        }
        if (p.has_parse()) {
            lr_parse_report_text(p);
            lr_parse_report_json(p);
        }
        const LrReport report = build_lr_report(g, lr::Kind::Lalr1, corrected, true, "", lr_limits);
        lr_report_text(report);
        lr_report_json(report);
        lr_report_dot(report, true);
    } catch (const std::bad_alloc &) {
        // the bound of lr_limits: a sound end, as qel-cli's exit 2
    }
}

void try_sentence(const textbook::Grammar &g, bool corrected, const std::string &text)
{
    sentence::Limits limits;
    limits.max_items = 200000;
    limits.max_seconds = 5;
    const SentenceReport r = build_sentence_report(g, corrected, true, "", text, limits);
    if (r.unknown >= 0 || r.general.limit != sentence::LimitHit::None)
        return;
    if (r.a.ll1() && r.predictive.accepted != r.general.derived)
        std::abort();
    if (r.general.derived)
        check_tree(r, r.general.tree);
    if (r.general.ambiguous)
        check_tree(r, r.general.second);
    sentence_report_text(r);
    sentence_report_json(r);
    if (r.general.derived)
        sentence_report_dot(r);
    try_lr(g, corrected, text, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Analyzer *analyzer = start_analyzer();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = bytes.find('\0');
    if (cut == std::string::npos || analyzer->run(bytes.substr(0, cut)) != RUN_OK)
        return 0;
    const std::string text = bytes.substr(cut + 1);
    try_sentence(analyzer->input_snapshot().grammar, false, text);
    if (!analyzer->corrected_snapshot().grammar.rules.empty())
        try_sentence(analyzer->corrected_snapshot().grammar, true, text);
    return 0;
}
