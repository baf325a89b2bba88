// textbook_json.cpp: the textbook report as one JSON document, written while it is made with
// the streaming JsonWriter. Every object's keys come out in alphabetical order, as the manual
// page promises; objects keyed by nonterminal list their rules by name.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "driver/conflicts_json.h"
#include "driver/json_writer.h"
#include "driver/textbook_json.h"
#include "driver/textbook_report.h"

using textbook::Grammar;

namespace {

// The names of `ids` as a JSON array, written into `out`.
[[gnu::always_inline]] inline void names(JsonRaw &out, const JsonNames &q,
                                         std::span<const int32_t> ids)
{
    out.text("[");
    for (std::size_t i = 0; i < ids.size(); ++i)
        out.comma(i).name(q, ids[i]);
    out.text("]");
}

void names(JsonWriter &w, const JsonNames &q, std::span<const int32_t> ids)
{
    JsonRaw out = w.raw();
    names(out, q, ids);
}

// The left sides of the rules whose flag is set, in rule order.
void flagged_rules(JsonWriter &w, const Grammar &g, const JsonNames &q, const std::vector<bool> &flags)
{
    JsonRaw out = w.raw();
    out.text("[");
    bool first = true;
    for (std::size_t r = 0; r < flags.size(); ++r)
        if (flags[r]) {
            out.comma(!first).name(q, g.rules[r].lhs);
            first = false;
        }
    out.text("]");
}

void rules(JsonWriter &w, const Grammar &g, const JsonNames &q)
{
    JsonRaw out = w.raw();
    out.text("[");
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        const auto &rule = g.rules[r];
        out.comma(r).text("{\"alternatives\":[");
        for (std::size_t k = 0; k < rule.alternatives.size(); ++k) {
            out.comma(k);
            names(out, q, rule.alternatives[k]);
        }
        out.text("],\"lhs\":").name(q, rule.lhs).text("}");
    }
    out.text("]");
}

// The first eight bytes of a name as a number that orders as the bytes do (a shorter name's
// missing bytes as 0, which orders it first, as a prefix is ordered before the longer name).
std::uint64_t name_prefix(const std::string &name)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 8));
    std::uint64_t key = 0;
    for (unsigned char b : bytes)
        key = key << 8 | b;
    return key;
}

// Rule indexes in the order of their left sides' names, for the objects keyed by nonterminal.
// Two rules of one name would share a key; the later one's value is the one kept. The rules
// are sorted by their names' first eight bytes as numbers, byte by byte from the last (a
// radix sort, which keeps rules of equal bytes in rule order; a byte that all names share
// costs one count), and each run of equal first bytes by whole names, stably.
std::vector<int32_t> rules_by_name(const Grammar &g)
{
    auto name = [&](int32_t r) -> const std::string & { return g.names[g.rules[r].lhs]; };
    struct Key {
        std::uint64_t prefix;
        int32_t rule;
    };
    const std::size_t n = g.rules.size();
    std::vector<Key> order(n), spare(n);
    for (std::size_t r = 0; r < n; ++r)
        order[r] = Key{name_prefix(name(static_cast<int32_t>(r))), static_cast<int32_t>(r)};
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (const Key &k : order)
            ++count[(k.prefix >> shift & 0xff) + 1];
        if (n && count[(order[0].prefix >> shift & 0xff) + 1] == n)
            continue;  // every name has this byte
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        for (const Key &k : order)
            spare[count[k.prefix >> shift & 0xff]++] = k;
        order.swap(spare);
    }
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        while (end < n && order[end].prefix == order[i].prefix)
            ++end;
        if (end - i > 1)
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(i),
                             order.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](const Key &x, const Key &y) { return name(x.rule) < name(y.rule); });
        i = end;
    }
    std::vector<int32_t> kept;
    kept.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (i + 1 == n || order[i].prefix != order[i + 1].prefix ||
            name(order[i].rule) != name(order[i + 1].rule))
            kept.push_back(order[i].rule);
    return kept;
}

// {special: bool, "terminals": [...]}; both specials ("empty", "end") sort before "terminals".
[[gnu::always_inline]] inline void set(JsonRaw &out, const JsonNames &q,
                                       const textbook::TerminalSet &s, std::string_view special)
{
    out.text(special).boolean(s.special).text(",\"terminals\":");
    names(out, q, s.terminals);
    out.text("}");
}

// `special` is the set's opening with its first key: {"empty": or {"end":
void sets(JsonWriter &w, const Grammar &g, const JsonNames &q, const std::vector<int32_t> &by_name,
          const std::vector<textbook::TerminalSet> &list, std::string_view special)
{
    JsonRaw out = w.raw();
    out.text("{");
    bool first = true;
    for (int32_t r : by_name) {
        out.comma(!first).name(q, g.rules[r].lhs).text(":");
        first = false;
        set(out, q, list[r], special);
    }
    out.text("}");
}

constexpr std::string_view kEmptyKey = "{\"empty\":";
constexpr std::string_view kEndKey = "{\"end\":";

void predict(JsonWriter &w, const Grammar &g, const JsonNames &q, const std::vector<int32_t> &by_name,
             const textbook::Analysis &a)
{
    JsonRaw out = w.raw();
    out.text("{");
    bool first_rule = true;
    for (int32_t r : by_name) {
        out.comma(!first_rule).name(q, g.rules[r].lhs).text(":[");
        first_rule = false;
        bool first = true;
        for (const auto &s : a.predict[r]) {
            out.comma(!first);
            set(out, q, s, kEndKey);
            first = false;
        }
        out.text("]");
    }
    out.text("}");
}

void cycle(JsonRaw &out, const Grammar &g, const JsonNames &q, const textbook::LeftRecursion &l)
{
    out.text("[");
    for (std::size_t i = 0; i < l.cycle.size(); ++i)
        out.comma(i).name(q, g.rules[l.cycle[i]].lhs);
    out.text("]");
}

// `corrected`: the corrected grammar's report when this is the input grammar's and the
// correction changed it; a recursion that remains there gives its cycle there (`cq`: its names).
void left_recursive(JsonWriter &w, const TextbookGrammarReport &r, const JsonNames &q,
                    const TextbookGrammarReport *corrected, const JsonNames *cq)
{
    const Grammar &g = r.g();
    JsonRaw out = w.raw();
    out.text("[");
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        const textbook::LeftRecursion &l = r.left[i];
        out.comma(i).text("{\"cycle\":");
        cycle(out, g, q, l);
        out.text(",\"cycle_length\":").integer(l.length);
        out.text(",\"direct\":").boolean(l.direct);
        out.text(",\"nonterminal\":").name(q, g.rules[l.rule].lhs);
        out.text(",\"remaining_cycle\":");
        if (corrected && r.remains[i] >= 0)
            cycle(out, corrected->g(), *cq, corrected->left[r.remains[i]]);
        else
            out.null();
        out.text(",\"removed_by_correction\":").boolean(r.removed[i]);
        out.text(",\"self\":").boolean(l.self);
        out.text(",\"shortened\":").boolean(l.shortened());
        out.text("}");
    }
    out.text("]");
}

// The LL(1) table by nonterminal: every non-empty cell with all the alternatives it holds.
void table(JsonWriter &w, const Grammar &g, const JsonNames &q, const std::vector<int32_t> &by_name,
           const textbook::Analysis &a)
{
    // The conflicts come by rule, then in the cells' order: each rule's first one, by rule.
    std::vector<std::size_t> first_conflict(g.rules.size() + 1, a.conflicts.size());
    for (std::size_t k = a.conflicts.size(); k-- > 0;)
        first_conflict[a.conflicts[k].rule] = k;
    JsonRaw out = w.raw();
    out.text("{");
    bool first_rule = true;
    for (int32_t r : by_name) {
        out.comma(!first_rule).name(q, g.rules[r].lhs).text(":[");
        first_rule = false;
        std::size_t next = first_conflict[r];
        bool first = true;
        for (const textbook::Cell &cell : a.table[r]) {
            const bool conflict = next < a.conflicts.size() && a.conflicts[next].rule == r &&
                                  a.conflicts[next].lookahead == cell.lookahead;
            out.comma(!first).text("{\"alternatives\":[");
            first = false;
            if (conflict) {
                bool first_alt = true;
                for (int32_t alt : a.conflicts[next++].alternatives) {
                    out.comma(!first_alt).integer(alt);
                    first_alt = false;
                }
            } else {
                out.integer(cell.alternative);
            }
            if (conflict)
                out.text("],\"conflict\":true,\"lookahead\":");
            else
                out.text("],\"conflict\":false,\"lookahead\":");
            if (cell.lookahead == textbook::END_MARKER)
                out.null();
            else
                out.name(q, cell.lookahead);
            out.text("}");
        }
        out.text("]");
    }
    out.text("}");
}

// The reasons' codes as JSON strings (the codes need no escape), made once for a document's
// many: a reason beyond the first few (none so far) is quoted where it is written.
class ReasonCodes {
public:
    ReasonCodes()
    {
        for (std::size_t k = 0; k < kKept; ++k)
            quoted_[k] = std::string("\"") + reason_code(static_cast<textbook::Reason>(k)) + "\"";
    }
    [[gnu::always_inline]] void write(JsonRaw &out, textbook::Reason why) const
    {
        const auto k = static_cast<std::size_t>(why);
        if (k < kKept)
            out.text(quoted_[k]);
        else
            out.text("\"").text(reason_code(why)).text("\"");
    }

private:
    static constexpr std::size_t kKept = static_cast<std::size_t>(textbook::Reason::EpsilonTerminal) + 1;
    std::string quoted_[kKept];
};

// A difference's list of the entries' symbols, or of their reasons' codes.
[[gnu::always_inline]] inline void entries(JsonRaw &out, const JsonNames &q, const ReasonCodes &codes,
                                           const std::vector<std::pair<int32_t, textbook::Reason>> &list,
                                           bool as_codes)
{
    out.text("[");
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.comma(i);
        if (as_codes)
            codes.write(out, list[i].second);
        else
            out.name(q, list[i].first);
    }
    out.text("]");
}

// The symbols of a difference's list, and the codes of its reasons (the special's included).
// The plain grammar and the one analysed share their names by id (with_epsilon keeps them).
void differences(JsonWriter &w, const TextbookGrammarReport &r, const JsonNames &q)
{
    const Grammar &g = r.g();
    const ReasonCodes codes;
    std::vector<textbook::Reason> reasons;
    JsonRaw out = w.raw();
    out.text("[");
    bool first = true;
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
        out.comma(!first).text("{\"extra\":");
        first = false;
        entries(out, q, codes, d.extra, false);
        out.text(",\"extra_empty\":").boolean(d.extra_empty);
        out.text(",\"extra_reasons\":");
        entries(out, q, codes, d.extra, true);
        if (d.follow)
            out.text(",\"line\":\"follow\",\"missing\":");
        else
            out.text(",\"line\":\"first\",\"missing\":");
        entries(out, q, codes, d.missing, false);
        out.text(",\"missing_empty\":").boolean(!d.follow && d.missing_special);
        out.text(",\"missing_end\":").boolean(d.follow && d.missing_special);
        out.text(",\"missing_reasons\":");
        entries(out, q, codes, d.missing, true);
        out.text(",\"missing_special_reason\":");
        if (d.missing_special)
            codes.write(out, d.special_reason);
        else
            out.null();
        out.text(",\"nonterminal\":").name(q, g.rules[d.rule].lhs).text(",\"reasons\":[");
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            out.comma(i);
            codes.write(out, reasons[i]);
        }
        out.text("]}");
    }
    out.text("]");
}

// `keys`: r.g()'s names and order; `cq`: the names of `corrected`'s grammar, when there is one.
void grammar(JsonWriter &w, const TextbookGrammarReport &r, const GrammarJsonKeys &keys,
             const TextbookGrammarReport *corrected, const JsonNames *cq)
{
    const Grammar &g = r.g();
    const JsonNames &q = keys.names;
    const std::vector<int32_t> &by_name = keys.by_name;
    w.begin_object();
    w.key("conflicts");
    write_conflicts(w, g, q, r.a, ConflictKeys::Alphabetical);
    w.key("first");
    sets(w, g, q, by_name, r.a.first, kEmptyKey);
    w.key("follow");
    sets(w, g, q, by_name, r.a.follow, kEndKey);
    w.key("left_recursive");
    left_recursive(w, r, q, corrected, cq);
    w.key("ll1").boolean(r.a.ll1());
    w.key("nonterminals");
    {
        JsonRaw out = w.raw();
        out.text("[");
        for (std::size_t k = 0; k < g.rules.size(); ++k)
            out.comma(k).name(q, g.rules[k].lhs);
        out.text("]");
    }
    w.key("nullable");
    flagged_rules(w, g, q, r.a.nullable);
    w.key("predict");
    predict(w, g, q, by_name, r.a);
    w.key("qel_differences");
    differences(w, r, q);
    w.key("rules");
    rules(w, g, q);
    w.key("start");
    if (g.rules.empty())
        w.null();
    else
        w.raw().name(q, g.rules[0].lhs);
    w.key("table");
    table(w, g, q, by_name, r.a);
    w.key("terminals");
    names(w, q, g.terminals);
    w.key("unproductive");
    flagged_rules(w, g, q, r.unproductive);
    w.key("unreachable");
    flagged_rules(w, g, q, r.unreachable);
    w.end_object();
}

}  // namespace

GrammarJsonKeys::GrammarJsonKeys(const Grammar &g) : names(g.names), by_name(rules_by_name(g)) {}

std::vector<std::string> textbook_report_json(const TextbookReport &report, PartWriter *writer)
{
    return textbook_report_json(report, writer, nullptr, nullptr);
}

std::vector<std::string> textbook_report_json(const TextbookReport &report, PartWriter *writer,
                                              const GrammarJsonKeys *input,
                                              const GrammarJsonKeys *corrected)
{
    std::vector<std::string> parts;
    TextParts out(parts, writer);
    JsonWriter w(out);
    std::optional<GrammarJsonKeys> own_input, own_corrected;
    if (!input)
        input = &own_input.emplace(report.input.g());
    if (report.corrected && !corrected)
        corrected = &own_corrected.emplace(report.corrected->g());
    w.begin_object().key("corrected");
    if (report.corrected)
        grammar(w, *report.corrected, *corrected, nullptr, nullptr);
    else
        w.null();
    w.key("corrected_changed").boolean(report.corrected.has_value());
    w.key("epsilon");
    if (report.epsilon.empty())
        w.null();
    else
        w.string(report.epsilon);
    w.key("input");
    grammar(w, report.input, *input, report.corrected ? &*report.corrected : nullptr,
            report.corrected ? &corrected->names : nullptr);
    w.end_object();
    out.put('\n');
    out.finish();
    return parts;
}

void write_textbook_grammar_json(JsonWriter &w, const TextbookGrammarReport &r)
{
    grammar(w, r, GrammarJsonKeys(r.g()), nullptr, nullptr);
}

void write_rules_json(JsonWriter &w, const Grammar &g)
{
    rules(w, g, JsonNames(g.names));
}
