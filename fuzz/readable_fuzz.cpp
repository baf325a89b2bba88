// readable_fuzz.cpp: libFuzzer target for the readable grammar (qel-cli --readable): any bytes as
// a grammar text. The readable text of an accepted grammar (the corrected one, or the input one
// when the correction changed nothing) must be accepted again, and, unless a rule was left out
// (its symbol then reads as a terminal), give the same textbook analysis, rule by rule: the
// nullable rules, FIRST and FOLLOW by terminal names, the prediction sets and the conflicts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
#include "engine/textbook/textbook.h"

namespace {

Analyzer *start_analyzer()
{
    Analyzer *a = Analyzer::instance();
    a->set_source_path("fuzz.qel");
    a->set_read_from_memory(true);
    a->set_keep_snapshots(true);
    return a;
}

void put_set(const textbook::Grammar &g, const textbook::TerminalSet &s, std::string &out)
{
    for (int32_t t : s.terminals)
        out += g.names[t] + " ";
    out += s.special ? "+;" : "-;";
}

// The analysis with terminals by name and rules by index: what a renaming of nonterminals keeps.
std::string analysis_text(const textbook::Grammar &g)
{
    const textbook::Analysis a = textbook::analyse(g);
    std::string out;
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        out += a.nullable[r] ? "N" : "-";
        put_set(g, a.first[r], out);
        put_set(g, a.follow[r], out);
        for (const textbook::TerminalSet &p : a.predict[r])
            put_set(g, p, out);
        out += "\n";
    }
    for (const textbook::Conflict &c : a.conflicts)
        out += std::to_string(c.rule) + " " +
               (c.lookahead == textbook::END_MARKER ? std::string("⊣") : g.names[c.lookahead]) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Analyzer *analyzer = start_analyzer();
    if (analyzer->run(std::string(reinterpret_cast<const char *>(data), size)) != RUN_OK)
        return 0;
    const textbook::Grammar g = analyzer->has_corrected_snapshot() ? analyzer->corrected_snapshot().grammar
                                                                   : analyzer->input_snapshot().grammar;
    const ReadableGrammar readable = readable_grammar(g, "eps");
    if (readable.text.empty())
        return 0;  // every rule was left out
    if (analyzer->run(readable.text) != RUN_OK)
        std::abort();
    if (!readable.left_out.empty())
        return 0;
    const textbook::Grammar again = textbook::with_epsilon(analyzer->input_snapshot().grammar, readable.epsilon);
    if (again.rules.size() != g.rules.size() || analysis_text(again) != analysis_text(g))
        std::abort();
    return 0;
}
