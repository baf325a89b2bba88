// textbook_json.cpp: the textbook report as one JSON document, written while it is made with
// the streaming JsonWriter. Every object's keys come out in alphabetical order, as the manual
// page promises; objects keyed by nonterminal list their rules by name.
#include <algorithm>
#include <numeric>
#include <span>

#include "driver/conflicts_json.h"
#include "driver/json_writer.h"
#include "driver/textbook_report.h"

using textbook::Grammar;

namespace {

void names(JsonWriter &w, const Grammar &g, std::span<const int32_t> ids)
{
    w.begin_array();
    for (int32_t id : ids)
        w.string(g.names[id]);
    w.end_array();
}

// The left sides of the rules whose flag is set, in rule order.
void flagged_rules(JsonWriter &w, const Grammar &g, const std::vector<bool> &flags)
{
    w.begin_array();
    for (std::size_t r = 0; r < flags.size(); ++r)
        if (flags[r])
            w.string(g.names[g.rules[r].lhs]);
    w.end_array();
}

void rules(JsonWriter &w, const Grammar &g)
{
    w.begin_array();
    for (const auto &rule : g.rules) {
        w.begin_object().key("alternatives").begin_array();
        for (const auto &alt : rule.alternatives)
            names(w, g, alt);
        w.end_array().key("lhs").string(g.names[rule.lhs]).end_object();
    }
    w.end_array();
}

// Rule indexes in the order of their left sides' names, for the objects keyed by nonterminal.
// Two rules of one name would share a key; the later one's value is the one kept.
std::vector<int32_t> rules_by_name(const Grammar &g)
{
    std::vector<int32_t> order(g.rules.size());
    std::iota(order.begin(), order.end(), 0);
    auto name = [&](int32_t r) -> const std::string & { return g.names[g.rules[r].lhs]; };
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t x, int32_t y) { return name(x) < name(y); });
    std::vector<int32_t> kept;
    kept.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || name(order[i]) != name(order[i + 1]))
            kept.push_back(order[i]);
    return kept;
}

// {special: bool, "terminals": [...]}; both specials ("empty", "end") sort before "terminals".
void set(JsonWriter &w, const Grammar &g, const textbook::TerminalSet &s, const char *special)
{
    w.begin_object().key(special).boolean(s.special).key("terminals");
    names(w, g, s.terminals);
    w.end_object();
}

void sets(JsonWriter &w, const Grammar &g, const std::vector<int32_t> &by_name,
          const std::vector<textbook::TerminalSet> &list, const char *special)
{
    w.begin_object();
    for (int32_t r : by_name) {
        w.key(g.names[g.rules[r].lhs]);
        set(w, g, list[r], special);
    }
    w.end_object();
}

void predict(JsonWriter &w, const Grammar &g, const std::vector<int32_t> &by_name,
             const textbook::Analysis &a)
{
    w.begin_object();
    for (int32_t r : by_name) {
        w.key(g.names[g.rules[r].lhs]).begin_array();
        for (const auto &s : a.predict[r])
            set(w, g, s, "end");
        w.end_array();
    }
    w.end_object();
}

void cycle(JsonWriter &w, const Grammar &g, const textbook::LeftRecursion &l)
{
    w.begin_array();
    for (int32_t k : l.cycle)
        w.string(g.names[g.rules[k].lhs]);
    w.end_array();
}

// `corrected`: the corrected grammar's report when this is the input grammar's and the
// correction changed it; a recursion that remains there gives its cycle there.
void left_recursive(JsonWriter &w, const TextbookGrammarReport &r, const TextbookGrammarReport *corrected)
{
    const Grammar &g = r.g();
    w.begin_array();
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        const textbook::LeftRecursion &l = r.left[i];
        w.begin_object().key("cycle");
        cycle(w, g, l);
        w.key("cycle_length").integer(l.length);
        w.key("direct").boolean(l.direct);
        w.key("nonterminal").string(g.names[g.rules[l.rule].lhs]);
        w.key("remaining_cycle");
        if (corrected && r.remains[i] >= 0)
            cycle(w, corrected->g(), corrected->left[r.remains[i]]);
        else
            w.null();
        w.key("removed_by_correction").boolean(r.removed[i]);
        w.key("self").boolean(l.self);
        w.key("shortened").boolean(l.shortened());
        w.end_object();
    }
    w.end_array();
}

// The LL(1) table by nonterminal: every non-empty cell with all the alternatives it holds.
void table(JsonWriter &w, const Grammar &g, const std::vector<int32_t> &by_name,
           const textbook::Analysis &a)
{
    // The conflicts come by rule, then in the cells' order: each rule's first one, by rule.
    std::vector<std::size_t> first_conflict(g.rules.size() + 1, a.conflicts.size());
    for (std::size_t k = a.conflicts.size(); k-- > 0;)
        first_conflict[a.conflicts[k].rule] = k;
    w.begin_object();
    for (int32_t r : by_name) {
        w.key(g.names[g.rules[r].lhs]).begin_array();
        std::size_t next = first_conflict[r];
        for (const textbook::Cell &cell : a.table[r]) {
            const bool conflict = next < a.conflicts.size() && a.conflicts[next].rule == r &&
                                  a.conflicts[next].lookahead == cell.lookahead;
            w.begin_object().key("alternatives").begin_array();
            if (conflict)
                for (int32_t alt : a.conflicts[next++].alternatives)
                    w.integer(alt);
            else
                w.integer(cell.alternative);
            w.end_array().key("conflict").boolean(conflict).key("lookahead");
            if (cell.lookahead == textbook::END_MARKER)
                w.null();
            else
                w.string(g.names[cell.lookahead]);
            w.end_object();
        }
        w.end_array();
    }
    w.end_object();
}

// The symbols of a difference's list, and the codes of its reasons (the special's included).
void differences(JsonWriter &w, const TextbookGrammarReport &r)
{
    std::vector<textbook::Reason> reasons;
    w.begin_array();
    for (const auto &d : r.differences) {
        reasons.clear();
        auto note = [&](textbook::Reason why) {
            if (std::find(reasons.begin(), reasons.end(), why) == reasons.end())
                reasons.push_back(why);
        };
        for (const auto &entry : d.missing)
            note(entry.second);
        if (d.missing_special)
            note(d.special_reason);
        for (const auto &entry : d.extra)
            note(entry.second);
        if (d.extra_empty)
            note(textbook::Reason::EmptyTooEarly);
        std::sort(reasons.begin(), reasons.end());

        // Each symbol's own reason beside the lists, in their order.
        w.begin_object().key("extra").begin_array();
        for (const auto &entry : d.extra)
            w.string(r.plain->names[entry.first]);
        w.end_array();
        w.key("extra_empty").boolean(d.extra_empty);
        w.key("extra_reasons").begin_array();
        for (const auto &entry : d.extra)
            w.string(reason_code(entry.second));
        w.end_array();
        w.key("line").string(d.follow ? "follow" : "first");
        w.key("missing").begin_array();
        for (const auto &entry : d.missing)
            w.string(r.plain->names[entry.first]);
        w.end_array();
        w.key("missing_empty").boolean(!d.follow && d.missing_special);
        w.key("missing_end").boolean(d.follow && d.missing_special);
        w.key("missing_reasons").begin_array();
        for (const auto &entry : d.missing)
            w.string(reason_code(entry.second));
        w.end_array();
        w.key("missing_special_reason");
        if (d.missing_special)
            w.string(reason_code(d.special_reason));
        else
            w.null();
        w.key("nonterminal").string(r.g().names[r.g().rules[d.rule].lhs]);
        w.key("reasons").begin_array();
        for (auto why : reasons)
            w.string(reason_code(why));
        w.end_array().end_object();
    }
    w.end_array();
}

void grammar(JsonWriter &w, const TextbookGrammarReport &r, const TextbookGrammarReport *corrected)
{
    const Grammar &g = r.g();
    const std::vector<int32_t> by_name = rules_by_name(g);
    w.begin_object();
    w.key("conflicts");
    write_conflicts(w, g, r.a, ConflictKeys::Alphabetical);
    w.key("first");
    sets(w, g, by_name, r.a.first, "empty");
    w.key("follow");
    sets(w, g, by_name, r.a.follow, "end");
    w.key("left_recursive");
    left_recursive(w, r, corrected);
    w.key("ll1").boolean(r.a.ll1());
    w.key("nonterminals").begin_array();
    for (const auto &rule : g.rules)
        w.string(g.names[rule.lhs]);
    w.end_array();
    w.key("nullable");
    flagged_rules(w, g, r.a.nullable);
    w.key("predict");
    predict(w, g, by_name, r.a);
    w.key("qel_differences");
    differences(w, r);
    w.key("rules");
    rules(w, g);
    w.key("start");
    if (g.rules.empty())
        w.null();
    else
        w.string(g.names[g.rules[0].lhs]);
    w.key("table");
    table(w, g, by_name, r.a);
    w.key("terminals");
    names(w, g, g.terminals);
    w.key("unproductive");
    flagged_rules(w, g, r.unproductive);
    w.key("unreachable");
    flagged_rules(w, g, r.unreachable);
    w.end_object();
}

}  // namespace

std::vector<std::string> textbook_report_json(const TextbookReport &report)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    w.begin_object().key("corrected");
    if (report.corrected)
        grammar(w, *report.corrected, nullptr);
    else
        w.null();
    w.key("corrected_changed").boolean(report.corrected.has_value());
    w.key("epsilon");
    if (report.epsilon.empty())
        w.null();
    else
        w.string(report.epsilon);
    w.key("input");
    grammar(w, report.input, report.corrected ? &*report.corrected : nullptr);
    w.end_object();
    out.put('\n');
    out.finish();
    return parts;
}

void write_textbook_grammar_json(JsonWriter &w, const TextbookGrammarReport &r)
{
    grammar(w, r, nullptr);
}

void write_rules_json(JsonWriter &w, const Grammar &g)
{
    rules(w, g);
}
