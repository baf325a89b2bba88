// textbook_fuzz.cpp: libFuzzer target for the textbook analysis: the bytes before the first NUL
// are a grammar text, the rest (when it is one run of letters) the empty word's name. An accepted
// grammar's textbook report is written in text and as JSON, as qel-cli --textbook [--json] does;
// the JSON must read back as one document that holds what the analysis found (the rules, the
// conflicts, the left-recursive rules of both grammars), and both texts must be valid UTF-8.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/analyzer.h"
#include "driver/readable_grammar.h"
#include "driver/text_parts.h"
#include "driver/textbook_report.h"

namespace {

Analyzer *start_analyzer()
{
    Analyzer *a = Analyzer::instance();
    a->set_source_path("fuzz.qel");
    a->set_read_from_memory(true);
    a->set_keep_snapshots(true);
    return a;
}

bool valid_utf8(const std::string &s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// The JSON of one grammar holds its rules, conflicts and left-recursive rules.
void check_grammar(const nlohmann::json &j, const TextbookGrammarReport &r)
{
    if (!j.is_object() || j["rules"].size() != r.g().rules.size() ||
        j["conflicts"].size() != r.a.conflicts.size() || j["left_recursive"].size() != r.left.size() ||
        j["ll1"].get<bool>() != r.a.ll1())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Analyzer *analyzer = start_analyzer();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t cut = bytes.find('\0');
    if (analyzer->run(bytes.substr(0, cut)) != RUN_OK)
        return 0;
    std::string epsilon = cut == std::string::npos ? "" : bytes.substr(cut + 1);
    if (!is_epsilon_name(epsilon))
        epsilon.clear();
    const bool changed = analyzer->has_corrected_snapshot();
    const TextbookReport report = build_textbook_report(
        analyzer->input_snapshot(), analyzer->corrected_snapshot(), changed, epsilon);
    std::string text;
    for (const std::string &part : textbook_report_text(report))
        text += part;
    const std::string json = joined(textbook_report_json(report));
    if (text.empty() || !valid_utf8(text) || !valid_utf8(json))
        std::abort();
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc["corrected_changed"].get<bool>() != changed)
        std::abort();
    check_grammar(doc["input"], report.input);
    if (report.corrected)
        check_grammar(doc["corrected"], *report.corrected);
    else if (!doc["corrected"].is_null())
        std::abort();
    return 0;
}
