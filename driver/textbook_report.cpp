// textbook_report.cpp: the textbook report of both grammars gathered from the run's snapshots,
// and its Polish text: the symbols, the grammar's shape, the sets, the LL(1) verdict with the
// table's non-empty cells, and where Qel's own lines differ.
#include "driver/textbook_report.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

using textbook::Difference;
using textbook::Grammar;
using textbook::Reason;
using textbook::TerminalSet;

// ==== gathering ====

static int32_t epsilon_id(const Grammar &plain, const std::string &epsilon)
{
    for (int32_t t : plain.terminals)
        if (!epsilon.empty() && plain.names[t] == epsilon)
            return t;
    return -1;
}

TextbookGrammarReport build_textbook_grammar_report(const textbook::Snapshot &s,
                                                    const std::string &epsilon)
{
    TextbookGrammarReport r;
    r.plain = &s.grammar;
    if (!epsilon.empty())
        r.eps_g = std::make_shared<const Grammar>(textbook::with_epsilon(s.grammar, epsilon));
    r.a = textbook::analyse(r.g());
    r.left = textbook::left_recursion(r.g(), r.a.nullable);
    r.removed.assign(r.left.size(), false);
    r.unreachable = textbook::unreachable_rules(r.g());
    r.unproductive = textbook::unproductive_rules(r.g());
    r.differences =
        textbook::qel_differences(*r.plain, s.lines, r.g(), r.a, epsilon_id(*r.plain, epsilon));
    return r;
}

TextbookReport build_textbook_report(const textbook::Snapshot &input,
                                     const textbook::Snapshot &corrected, bool changed,
                                     const std::string &epsilon)
{
    TextbookReport report{build_textbook_grammar_report(input, epsilon), std::nullopt, epsilon};
    if (!changed)
        return report;
    report.corrected = build_textbook_grammar_report(corrected, epsilon);
    std::unordered_set<std::string> still;
    for (const auto &l : report.corrected->left)
        still.insert(report.corrected->g().names[report.corrected->g().rules[l.rule].lhs]);
    for (std::size_t i = 0; i < report.input.left.size(); ++i) {
        const Grammar &g = report.input.g();
        report.input.removed[i] = !still.count(g.names[g.rules[report.input.left[i].rule].lhs]);
    }
    return report;
}

// ==== reasons ====

std::string reason_text(Reason reason, const std::string &epsilon)
{
    switch (reason) {
    case Reason::Unresolved: return "odwołanie do innego wiersza nierozwiązane po ustalonej liczbie przejść";
    case Reason::FirstSymbolOnly: return "brany tylko pierwszy symbol alternatywy, choć może on dać słowo puste";
    case Reason::NeighbourFirst: return "niepełny wiersz pierw(…) następnego symbolu";
    case Reason::NullableNeighbour: return "nic nie przechodzi dalej przez następny symbol, który może dać słowo puste";
    case Reason::NoEndMarker: return "zbiory następne Qel nie zawierają znacznika końca";
    case Reason::EmptyTooEarly: return "$ wzięty z pierwszego symbolu, choć dalsze symbole nie dają słowa pustego";
    case Reason::EpsilonTerminal: return "dla Qel " + epsilon + " to zwykły terminal";
    }
    return "";
}

const char *reason_code(Reason reason)
{
    switch (reason) {
    case Reason::Unresolved: return "unresolved-reference";
    case Reason::FirstSymbolOnly: return "first-symbol-only";
    case Reason::NeighbourFirst: return "neighbour-first-incomplete";
    case Reason::NullableNeighbour: return "nullable-neighbour";
    case Reason::NoEndMarker: return "no-end-marker";
    case Reason::EmptyTooEarly: return "empty-too-early";
    case Reason::EpsilonTerminal: return "epsilon-terminal";
    }
    return "";
}

// ==== the text ====

namespace {

// Text written into parts of about kPart bytes through a pointer into the open part's room, so
// that no part is copied as it grows and a short piece costs one small copy.
class TextSink {
public:
    explicit TextSink(std::vector<std::string> &parts) : parts_(parts) {}
    void append(std::string_view text)
    {
        if (static_cast<std::size_t>(end_ - at_) <= text.size())
            next_part(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // Cuts the open part to what was written into it.
    void finish()
    {
        if (at_)
            parts_.back().resize(static_cast<std::size_t>(at_ - parts_.back().data()));
        at_ = end_ = nullptr;
    }

private:
    // Rare (once a megabyte): kept out of append(), so that append() stays small enough to be
    // inlined at every piece.
    [[gnu::cold, gnu::noinline]] void next_part(std::size_t n)
    {
        finish();
        std::string &part = parts_.emplace_back();
        part.resize(std::max(kPart, n + 1));
        at_ = part.data();
        end_ = at_ + part.size();
    }

    static constexpr std::size_t kPart = std::size_t{1} << 20;
    std::vector<std::string> &parts_;
    char *at_ = nullptr;   // where the next byte goes in the open part
    char *end_ = nullptr;  // the end of the open part's room
};

// Builds one grammar's part of the report.
class Writer {
public:
    Writer(TextSink &out, const TextbookGrammarReport &r, const std::string &epsilon,
           bool tells_removal)
        : out_(out), r_(r), g_(r.g()), epsilon_(epsilon), tells_removal_(tells_removal)
    {
    }
    void write()
    {
        rules();
        symbols();
        shape();
        sets();
        verdict();
        differences();
    }

private:
    // Each piece goes in with its length, which is known here for the literals.
    template <typename... Parts>
    void put(const Parts &...parts)
    {
        (out_.append(std::string_view(parts)), ...);
    }
    const std::string &name(int32_t id) const { return g_.names[id]; }
    const std::string &rule_name(int32_t r) const { return name(g_.rules[r].lhs); }

    void names_line(const char *head, const std::vector<int32_t> &ids, bool of_rules)
    {
        put(head);
        for (std::size_t i = 0; i < ids.size(); ++i)
            put(i ? ", " : " ", of_rules ? rule_name(ids[i]) : name(ids[i]));
        put(ids.empty() ? " brak\n" : "\n");
    }
    void flagged_line(const char *head, const std::vector<bool> &flags)
    {
        std::vector<int32_t> rules;
        for (std::size_t r = 0; r < flags.size(); ++r)
            if (flags[r])
                rules.push_back(static_cast<int32_t>(r));
        names_line(head, rules, true);
    }
    void alternative(const std::vector<int32_t> &alt)
    {
        for (std::size_t i = 0; i < alt.size(); ++i)
            put(i ? " " : "", name(alt[i]));
        if (alt.empty())
            put("ε");
    }
    void set(const TerminalSet &s, const char *special)
    {
        put("{");
        for (std::size_t i = 0; i < s.terminals.size(); ++i)
            put(i ? ", " : " ", name(s.terminals[i]));
        if (s.special)
            put(s.terminals.empty() ? " " : ", ", special);
        put(" }");
    }

    void rules()
    {
        put("Reguły:\n");
        for (const auto &rule : g_.rules) {
            put("  ", name(rule.lhs), " ::=");
            for (std::size_t i = 0; i < rule.alternatives.size(); ++i) {
                put(i ? " | " : " ");
                alternative(rule.alternatives[i]);
            }
            put(rule.alternatives.empty() ? " (bez alternatyw)\n" : "\n");
        }
    }
    void symbols()
    {
        std::vector<int32_t> nonterminals;
        for (std::size_t r = 0; r < g_.rules.size(); ++r)
            nonterminals.push_back(static_cast<int32_t>(r));
        put("Symbol początkowy: ", g_.rules.empty() ? std::string("brak") : rule_name(0), "\n");
        names_line("Nieterminale:", nonterminals, true);
        names_line("Terminale:", g_.terminals, false);
    }
    void shape()
    {
        flagged_line("Nieosiągalne z symbolu początkowego:", r_.unreachable);
        flagged_line("Niewyprowadzające żadnego słowa z terminali:", r_.unproductive);
        put(r_.left.empty() ? "Rekursja lewostronna: brak\n" : "Rekursja lewostronna:\n");
        for (std::size_t i = 0; i < r_.left.size(); ++i) {
            const auto &l = r_.left[i];
            put("  ", rule_name(l.rule), ": ");
            for (std::size_t k = 0; k < l.cycle.size(); ++k)
                put(k ? " → " : "", rule_name(l.cycle[k]));
            put(l.direct                ? " (bezpośrednia"
                : l.cycle.size() == 2 ? " (ukryta za symbolem dającym słowo puste"
                                      : " (pośrednia");
            if (tells_removal_)
                put(r_.removed[i] ? "; poprawianie ją usunęło" : "; poprawianie jej nie usunęło");
            put(")\n");
        }
    }
    void sets()
    {
        flagged_line("Dające słowo puste:", r_.a.nullable);
        put("Zbiory pierwsze:\n");
        for (std::size_t r = 0; r < g_.rules.size(); ++r) {
            put("  FIRST(", rule_name(static_cast<int32_t>(r)), ") = ");
            set(r_.a.first[r], "ε");
            put("\n");
        }
        put("Zbiory następne:\n");
        for (std::size_t r = 0; r < g_.rules.size(); ++r) {
            put("  FOLLOW(", rule_name(static_cast<int32_t>(r)), ") = ");
            set(r_.a.follow[r], "⊣");
            put("\n");
        }
        put("Zbiory wyboru (alternatywy numerowane od 1):\n");
        for (std::size_t r = 0; r < g_.rules.size(); ++r)
            for (std::size_t i = 0; i < g_.rules[r].alternatives.size(); ++i) {
                put("  ", rule_name(static_cast<int32_t>(r)), " ", std::to_string(i + 1), ": ");
                alternative(g_.rules[r].alternatives[i]);
                put("  ");
                set(r_.a.predict[r][i], "⊣");
                put("\n");
            }
    }
    const std::string &lookahead(int32_t l) const
    {
        static const std::string end = "⊣";
        return l == textbook::END_MARKER ? end : name(l);
    }
    void verdict()
    {
        const auto &conflicts = r_.a.conflicts;
        if (conflicts.empty())
            put("Gramatyka jest LL(1).\n");
        else
            put("Gramatyka nie jest LL(1); konflikty: ", std::to_string(conflicts.size()), "\n");
        for (const auto &c : conflicts) {
            put("  ", rule_name(c.rule), " przy ", lookahead(c.lookahead), ": alternatywy");
            for (std::size_t i = 0; i < c.alternatives.size(); ++i)
                put(i ? ", " : " ", std::to_string(c.alternatives[i] + 1));
            put(c.first_follow ? " (FIRST/FOLLOW)\n" : " (FIRST/FIRST)\n");
        }
        put("Tablica LL(1), niepuste komórki (symbol → numer alternatywy):\n");
        for (std::size_t r = 0; r < g_.rules.size(); ++r) {
            put("  ", rule_name(static_cast<int32_t>(r)), ":");
            for (std::size_t i = 0; i < r_.a.table[r].size(); ++i)
                put(i ? ", " : " ", lookahead(r_.a.table[r][i].lookahead), " → ",
                    std::to_string(r_.a.table[r][i].alternative + 1));
            put(r_.a.table[r].empty() ? " brak\n" : "\n");
        }
    }
    // " brakuje a, b [1]; c [4]": the symbols grouped by the number of their reason.
    void symbols_by_reason(const char *head, const std::vector<std::pair<int32_t, Reason>> &list,
                           const char *special, Reason special_reason, bool &first_group)
    {
        unsigned present = special ? 1u << static_cast<int>(special_reason) : 0u;
        for (const auto &entry : list)
            present |= 1u << static_cast<int>(entry.second);
        bool first_of_head = true;
        for (int k = 0; k < kReasons; ++k) {
            if (!(present >> k & 1u))
                continue;  // most lines name one reason or two
            bool any = false;
            auto name_one = [&](const std::string &symbol) {
                if (!any)
                    put(first_group ? " " : "; ", first_of_head ? head : "", first_of_head ? " " : "");
                put(any ? ", " : "", symbol);
                any = true;
                first_group = first_of_head = false;
            };
            for (const auto &[t, why] : list)
                if (static_cast<int>(why) == k)
                    name_one(r_.plain->names[t]);
            if (special && static_cast<int>(special_reason) == k)
                name_one(special);
            if (any)
                put(" [", std::to_string(k + 1), "]");
        }
    }
    // The reasons that the differences name, each once, numbered as in the lines.
    void reason_legend()
    {
        std::vector<bool> used(kReasons, false);
        for (const Difference &d : r_.differences) {
            for (const auto &m : d.missing)
                used[static_cast<int>(m.second)] = true;
            for (const auto &e : d.extra)
                used[static_cast<int>(e.second)] = true;
            if (d.missing_special)
                used[static_cast<int>(d.special_reason)] = true;
            if (d.extra_empty)
                used[static_cast<int>(Reason::EmptyTooEarly)] = true;
        }
        for (int k = 0; k < kReasons; ++k)
            if (used[k])
                put("  [", std::to_string(k + 1), "] ", reason_text(static_cast<Reason>(k), epsilon_), "\n");
    }
    void differences()
    {
        if (r_.differences.empty()) {
            put("Wiersze pierw(…) i nast(…) Qel są zgodne ze zbiorami podręcznikowymi.\n");
            return;
        }
        put("Gdzie wiersze Qel różnią się od zbiorów podręcznikowych (powód w nawiasie):\n");
        reason_legend();
        for (const Difference &d : r_.differences) {
            put("  ", d.follow ? "nast(" : "pierw(", rule_name(d.rule), "):");
            bool first_group = true;
            symbols_by_reason("brakuje", d.missing,
                              d.missing_special ? (d.follow ? "⊣" : "ε") : nullptr,
                              d.special_reason, first_group);
            symbols_by_reason("nadmiar", d.extra, d.extra_empty ? "$" : nullptr,
                              Reason::EmptyTooEarly, first_group);
            put("\n");
        }
    }

    static constexpr int kReasons = static_cast<int>(Reason::EpsilonTerminal) + 1;
    TextSink &out_;
    const TextbookGrammarReport &r_;
    const Grammar &g_;
    const std::string &epsilon_;
    bool tells_removal_;  // the input grammar: whether the correction removed each recursion
};

}  // namespace

std::vector<std::string> textbook_report_text(const TextbookReport &report)
{
    std::vector<std::string> parts;
    TextSink out(parts);
    out.append("Analiza podręcznikowa\n"
               "Oznaczenia: ε to słowo puste, ⊣ to koniec wejścia (w wynikach Qel słowo puste to $).\n");
    if (!report.epsilon.empty()) {
        const bool used = epsilon_id(*report.input.plain, report.epsilon) >= 0;
        out.append("Symbol ");
        out.append(report.epsilon);
        out.append(used ? " oznacza tu słowo puste; w analizie Qel pozostaje zwykłym terminalem.\n"
                        : " nie jest terminalem gramatyki wejściowej, więc nie zmienia tej analizy.\n");
    }
    out.append("\n=== Gramatyka wejściowa ===\n");
    Writer(out, report.input, report.epsilon, true).write();
    if (report.corrected) {
        out.append("\n=== Gramatyka poprawiona ===\n");
        Writer(out, *report.corrected, report.epsilon, false).write();
    } else {
        out.append("\nPoprawianie nie zmieniło gramatyki: analizowana jest tylko gramatyka wejściowa.\n");
    }
    out.finish();
    return parts;
}

void textbook_grammar_text(std::vector<std::string> &parts, const TextbookGrammarReport &r,
                           const std::string &epsilon)
{
    TextSink out(parts);
    Writer(out, r, epsilon, false).write();
    out.finish();
}
