// textbook_json.cpp: the textbook report as one JSON document, written with nlohmann::json.
// Object keys come out sorted, as nlohmann::json keeps them.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <span>

#include "driver/json_writer.h"
#include "driver/textbook_report.h"

using Json = nlohmann::json;
using textbook::Grammar;

namespace {

Json names(const Grammar &g, std::span<const int32_t> ids)
{
    Json out = Json::array();
    for (int32_t id : ids)
        out.push_back(g.names[id]);
    return out;
}

Json flagged_rules(const Grammar &g, const std::vector<bool> &flags)
{
    Json out = Json::array();
    for (std::size_t r = 0; r < flags.size(); ++r)
        if (flags[r])
            out.push_back(g.names[g.rules[r].lhs]);
    return out;
}

Json rules(const Grammar &g)
{
    Json out = Json::array();
    for (const auto &rule : g.rules) {
        Json alts = Json::array();
        for (const auto &alt : rule.alternatives)
            alts.push_back(names(g, alt));
        out.push_back({{"lhs", g.names[rule.lhs]}, {"alternatives", std::move(alts)}});
    }
    return out;
}

Json set(const Grammar &g, const textbook::TerminalSet &s, const char *special)
{
    return {{"terminals", names(g, s.terminals)}, {special, s.special}};
}

Json sets(const Grammar &g, const std::vector<textbook::TerminalSet> &list, const char *special)
{
    Json out = Json::object();
    for (std::size_t r = 0; r < list.size(); ++r)
        out[g.names[g.rules[r].lhs]] = set(g, list[r], special);
    return out;
}

Json predict(const Grammar &g, const textbook::Analysis &a)
{
    Json out = Json::object();
    for (std::size_t r = 0; r < a.predict.size(); ++r) {
        Json alts = Json::array();
        for (const auto &s : a.predict[r])
            alts.push_back(set(g, s, "end"));
        out[g.names[g.rules[r].lhs]] = std::move(alts);
    }
    return out;
}

Json conflicts(const Grammar &g, const textbook::Analysis &a)
{
    Json out = Json::array();
    for (const auto &c : a.conflicts)
        out.push_back({{"nonterminal", g.names[g.rules[c.rule].lhs]},
                       {"lookahead", c.lookahead == textbook::END_MARKER ? Json(nullptr)
                                                                         : Json(g.names[c.lookahead])},
                       {"alternatives", std::vector<int32_t>(c.alternatives.begin(), c.alternatives.end())},
                       {"kind", c.first_follow ? "first-follow" : "first-first"}});
    return out;
}

Json left_recursive(const TextbookGrammarReport &r)
{
    Json out = Json::array();
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        std::vector<int32_t> cycle;
        for (int32_t k : r.left[i].cycle)
            cycle.push_back(r.g().rules[k].lhs);
        out.push_back({{"nonterminal", r.g().names[r.g().rules[r.left[i].rule].lhs]},
                       {"cycle", names(r.g(), cycle)},
                       {"direct", r.left[i].direct},
                       {"removed_by_correction", r.removed[i]}});
    }
    return out;
}

// The symbols of a difference's list, and the codes of its reasons (the special's included).
Json differences(const TextbookGrammarReport &r)
{
    Json out = Json::array();
    for (const auto &d : r.differences) {
        std::vector<textbook::Reason> reasons;
        auto note = [&](textbook::Reason why) {
            if (std::find(reasons.begin(), reasons.end(), why) == reasons.end())
                reasons.push_back(why);
        };
        Json missing = Json::array(), extra = Json::array();
        for (const auto &[t, why] : d.missing) {
            missing.push_back(r.plain->names[t]);
            note(why);
        }
        if (d.missing_special)
            note(d.special_reason);
        for (const auto &[t, why] : d.extra) {
            extra.push_back(r.plain->names[t]);
            note(why);
        }
        if (d.extra_empty)
            note(textbook::Reason::EmptyTooEarly);
        std::sort(reasons.begin(), reasons.end());
        Json codes = Json::array();
        for (auto why : reasons)
            codes.push_back(reason_code(why));
        out.push_back({{"line", d.follow ? "follow" : "first"},
                       {"nonterminal", r.g().names[r.g().rules[d.rule].lhs]},
                       {"missing", std::move(missing)},
                       {"extra", std::move(extra)},
                       {"missing_empty", !d.follow && d.missing_special},
                       {"missing_end", d.follow && d.missing_special},
                       {"extra_empty", d.extra_empty},
                       {"reasons", std::move(codes)}});
    }
    return out;
}

Json grammar(const TextbookGrammarReport &r)
{
    const Grammar &g = r.g();
    std::vector<int32_t> nonterminals;
    for (const auto &rule : g.rules)
        nonterminals.push_back(rule.lhs);
    return {{"start", g.rules.empty() ? Json(nullptr) : Json(g.names[g.rules[0].lhs])},
            {"nonterminals", names(g, nonterminals)},
            {"terminals", names(g, g.terminals)},
            {"rules", rules(g)},
            {"nullable", flagged_rules(g, r.a.nullable)},
            {"first", sets(g, r.a.first, "empty")},
            {"follow", sets(g, r.a.follow, "end")},
            {"predict", predict(g, r.a)},
            {"ll1", r.a.ll1()},
            {"conflicts", conflicts(g, r.a)},
            {"left_recursive", left_recursive(r)},
            {"unreachable", flagged_rules(g, r.unreachable)},
            {"unproductive", flagged_rules(g, r.unproductive)},
            {"qel_differences", differences(r)}};
}

}  // namespace

std::string textbook_report_json(const TextbookReport &report)
{
    Json doc = {{"input", grammar(report.input)},
                {"corrected", report.corrected ? grammar(*report.corrected) : Json(nullptr)},
                {"corrected_changed", report.corrected.has_value()},
                {"epsilon", report.epsilon.empty() ? Json(nullptr) : Json(report.epsilon)}};
    return doc.dump() + "\n";
}

// A value built above, written through the streaming writer of the documents that contain it.
static void write_value(JsonWriter &w, const Json &v)
{
    if (v.is_object()) {
        w.begin_object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            w.key(it.key());
            write_value(w, it.value());
        }
        w.end_object();
    } else if (v.is_array()) {
        w.begin_array();
        for (const Json &x : v)
            write_value(w, x);
        w.end_array();
    } else if (v.is_string()) {
        w.string(v.get<std::string>());
    } else if (v.is_boolean()) {
        w.boolean(v.get<bool>());
    } else if (v.is_number()) {
        w.integer(v.get<int64_t>());
    } else {
        w.null();
    }
}

void write_textbook_grammar_json(JsonWriter &w, const TextbookGrammarReport &r)
{
    write_value(w, grammar(r));
}
