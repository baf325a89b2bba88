// textbook_report.cpp: the textbook report of both grammars gathered from the run's snapshots,
// and its Polish text: the symbols, the grammar's shape, the sets, the LL(1) verdict with the
// table's non-empty cells, and where Qel's own lines differ.
#include "driver/textbook_report.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>

#include "driver/messages.h"
#include "driver/text_parts.h"

using textbook::Difference;
using textbook::Grammar;
using textbook::Reason;
using textbook::TerminalSet;

// Turns a run's grammar snapshots into analysed reports, then renders those reports as text
// without analysing again. build_textbook_report() gathers the input grammar and, when the
// correction changed it, the corrected one, and then pairs up their left recursions.
// textbook_report_text() writes the legend and runs one Writer per grammar over a shared
// TextParts. Inside a Writer all text goes through piece(), whose column count lets entry() wrap
// long lists. The reports point into the snapshots, so the snapshots must outlive them.
static const std::string kNoneLineEnd = std::string(" ") + MSG_NONE + "\n";  // an empty list's line

// ==== gathering ====

static int32_t epsilon_id(const Grammar &plain, const std::string &epsilon)
{
    // Searches the terminals only, so a nonterminal of that name does not count. An empty name
    // matches nothing and gives -1, the same as a name the grammar lacks.
    for (int32_t t : plain.terminals)
        if (!epsilon.empty() && plain.names[t] == epsilon)
            return t;
    return -1;
}

TextbookGrammarReport build_textbook_grammar_report(const textbook::Snapshot &s,
                                                    const std::string &epsilon)
{
    TextbookGrammarReport r;
    // Only the address is kept: the snapshot has to live as long as this report and its copies.
    r.plain = &s.grammar;
    // The rewritten grammar is held by shared_ptr, so a copied or moved report still refers to the
    // same object through g(). Without a name eps_g stays null and g() falls back to the plain
    // grammar.
    if (!epsilon.empty())
        r.eps_g = std::make_shared<const Grammar>(textbook::with_epsilon(s.grammar, epsilon));
    // The analysis comes first because left_recursion() needs its nullable flags and
    // qel_differences() needs its sets.
    r.a = textbook::analyse(r.g());
    r.left = textbook::left_recursion(r.g(), r.a.nullable);
    // Both lists get one entry per recursion, so they can be indexed like `left`. These defaults,
    // not removed and no counterpart, stand until note_remaining_recursions() fills them in.
    r.removed.assign(r.left.size(), false);
    r.remains.assign(r.left.size(), -1);
    r.unreachable = textbook::unreachable_rules(r.g());
    r.unproductive = textbook::unproductive_rules(r.g());
    // Takes both grammars: Qel's lines belong to the plain one, the sets to the one with ε read
    // in. The id of the ε name is therefore looked up in the plain grammar.
    r.differences =
        textbook::qel_differences(*r.plain, s.lines, r.g(), r.a, epsilon_id(*r.plain, epsilon));
    return r;
}

TextbookReport build_textbook_report(const textbook::Snapshot &input,
                                     const textbook::Snapshot &corrected, bool changed,
                                     const std::string &epsilon)
{
    TextbookReport report{build_textbook_grammar_report(input, epsilon), std::nullopt, epsilon};
    // With no change, `corrected` stays empty and the input's `removed` flags all stay false;
    // Writer::removal() takes the missing corrected report to mean that every recursion is still
    // there.
    if (!changed)
        return report;
    report.corrected = build_textbook_grammar_report(corrected, epsilon);
    note_remaining_recursions(report);
    return report;
}

// Requires report.corrected to hold a value, as it is dereferenced unchecked. Recursions are
// matched by the rule's name, since a rule index means something only within its own grammar.
void note_remaining_recursions(TextbookReport &report)
{
    // The corrected grammar's recursions by rule name and kind (through the rule alone or not).
    std::unordered_map<std::string, int32_t> still[2];
    const Grammar &cg = report.corrected->g();
    for (std::size_t k = 0; k < report.corrected->left.size(); ++k) {
        const auto &l = report.corrected->left[k];
        // The flag `self` picks one of the two maps, so a recursion of A through itself is not
        // paired with one of A through other rules. emplace() keeps the first entry if a name
        // comes twice.
        still[l.self].emplace(cg.names[cg.rules[l.rule].lhs], static_cast<int32_t>(k));
    }
    const Grammar &g = report.input.g();
    for (std::size_t i = 0; i < report.input.left.size(); ++i) {
        const auto &l = report.input.left[i];
        auto it = still[l.self].find(g.names[g.rules[l.rule].lhs]);
        // The stored value is an index into corrected->left, not a rule number. For example, if E
        // recurs through itself in the input and the corrected grammar has E only in a longer
        // cycle, the lookup fails: remains is -1 and removed becomes true.
        report.input.remains[i] = it == still[l.self].end() ? -1 : it->second;
        report.input.removed[i] = report.input.remains[i] < 0;
    }
}

// ==== left recursion ====

std::string cycle_text(const Grammar &g, const textbook::LeftRecursion &l)
{
    const std::string &head = g.names[g.rules[l.rule].lhs];
    // A recursion through the rule alone has no path worth listing, so only the head is shown
    // twice. A direct one gives "E ⇒ E …", one behind nullable symbols "E ⇒* E …".
    if (l.self)
        return head + (l.direct ? " ⇒ " : " ⇒* ") + head + " …";
    std::string out;
    for (std::size_t k = 0; k < l.cycle.size(); ++k)
        out += (k ? " → " : "") + g.names[g.rules[l.cycle[k]].lhs];
    // The listed rules are then only the start of the cycle, so the full length is given from
    // l.length and not from the size of l.cycle.
    if (l.shortened())
        out += " → …, długość cyklu: " + std::to_string(l.length);
    return out;
}

const char *recursion_kind(const textbook::LeftRecursion &l)
{
    // The order of the tests matters: a direct recursion is also one through the rule alone, so
    // `direct` has to be asked before `self`.
    return l.direct ? "bezpośrednia" : l.self ? "ukryta za symbolem dającym słowo puste" : "pośrednia";
}

// ==== reasons ====

std::string reason_text(Reason reason, const std::string &epsilon)
{
    // Each enumerator returns from its own case and there is no default, so a compiler that warns
    // about unhandled enumerators can point out a new Reason. reason_code() needs the same new
    // case.
    switch (reason) {
    case Reason::Unresolved:
        return "odwołanie do innego wiersza nigdy nierozwiązane: wiersz przejmuje symbole tylko z wiersza "
               "bez odwołań, a wiersze odwołujące się do siebie w koło nie pozbywają się ich nigdy";
    case Reason::FirstSymbolOnly: return "brany tylko pierwszy symbol alternatywy, choć może on dać słowo puste";
    case Reason::NeighbourFirst:
        return "niepełny wiersz pierw(…) symbolu, który stoi za tym nieterminalem albo za regułą, na "
               "której końcu on stoi";
    case Reason::NullableNeighbour:
        return "Qel bierze tylko jeden symbol za nieterminalem (albo za regułą, na której końcu on "
               "stoi), a ten może dać słowo puste: to, co stoi dalej, nie przechodzi";
    case Reason::NoEndMarker: return "zbiory następne Qel nie zawierają znacznika końca";
    case Reason::EmptyTooEarly: return "$ wzięty z pierwszego symbolu, choć dalsze symbole nie dają słowa pustego";
    case Reason::EpsilonTerminal: return "dla Qel " + epsilon + " to zwykły terminal";
    }
    return "";
}

const char *reason_code(Reason reason)
{
    // These strings go into the JSON, so changing one changes the output format, unlike rewording
    // reason_text().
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

// Characters, not bytes: lines are wrapped by what the reader sees.
std::size_t width(std::string_view s)
{
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 is one per code point.
    // The quoted „(” takes 7 bytes but counts as 3.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The symbols that the report's own punctuation uses: in a list a symbol of that name is
// quoted, „(”, as the legend says.
constexpr std::string_view kPunctuation = "():;[]{}";

bool needs_quotes(const std::string &name)
{
    // Only a name that is exactly one such character is quoted; "()" or "::=" stays as it is.
    return name.size() == 1 && kPunctuation.find(name[0]) != std::string_view::npos;
}

bool quotes_any(const Grammar &g)
{
    return std::any_of(g.names.begin(), g.names.end(), needs_quotes);
}

// Builds one grammar's part of the report.
class Writer {
public:
    // `corrected` is the corrected grammar's report when this is the input grammar's and the
    // correction changed it.
    Writer(TextParts &out, const TextbookGrammarReport &r, const std::string &epsilon,
           bool tells_removal, const TextbookGrammarReport *corrected)
        : out_(out), r_(r), g_(r.g()), epsilon_(epsilon), tells_removal_(tells_removal),
          corrected_(corrected)
    {
    }
    void write()
    {
        // rules() and alternative() show productions with the names unquoted; the lists in the
        // later sections go through listed().
        rules();
        symbols();
        shape();
        sets();
        verdict();
        differences();
    }

private:
    // Each piece goes in with its length, which is known here for the literals; the column of
    // the open line is kept for wrapping.
    template <typename... Parts>
    void put(const Parts &...parts)
    {
        (piece(std::string_view(parts)), ...);
    }
    void piece(std::string_view text)
    {
        out_.append(text);
        // Only the text after the last line break is on the open line. At column 40, "ab" moves
        // the column to 42, while "ab\n  c" sets it to 3.
        const std::size_t nl = text.rfind('\n');
        column_ = nl == std::string_view::npos ? column_ + width(text) : width(text.substr(nl + 1));
    }
    // One entry of a list after its separator (", ", "; " or " "): a line that would grow past
    // kWrap characters goes on in the next one, indented, at the entry.
    void entry(std::string_view separator, std::string_view text)
    {
        // The first test keeps an entry too long for any line from being moved again when it
        // already stands right after the indent, which would leave a blank line. At column 95 with
        // ", " a name of 3 characters ends at 100 and stays; one of 4 would reach 101 and moves
        // down.
        if (column_ > kIndent.size() && column_ + separator.size() + width(text) > kWrap) {
            // Drops the separator's trailing blanks before the break: ", " leaves just the comma
            // at the line's end and " " leaves nothing.
            while (!separator.empty() && separator.back() == ' ')
                separator.remove_suffix(1);
            put(separator, "\n", kIndent);
        } else {
            put(separator);
        }
        put(text);
    }
    // A symbol's name as a list shows it.
    std::string_view listed(const std::string &symbol_name)
    {
        // The view refers either to the caller's string or to quoted_, which the next quoted name
        // overwrites. Use it before calling listed() again, and never pass a temporary string.
        if (!needs_quotes(symbol_name))
            return symbol_name;
        quoted_ = "„" + symbol_name + "”";
        return quoted_;
    }
    const std::string &name(int32_t id) const { return g_.names[id]; }
    const std::string &rule_name(int32_t r) const { return name(g_.rules[r].lhs); }

    void names_line(const char *head, const std::vector<int32_t> &ids, bool of_rules)
    {
        put(head);
        for (std::size_t i = 0; i < ids.size(); ++i)
            entry(i ? ", " : " ", listed(of_rules ? rule_name(ids[i]) : name(ids[i])));
        // With no ids the loop has written nothing, so the line still needs its "none" text; both
        // choices end the line.
        put(ids.empty() ? kNoneLineEnd.c_str() : "\n");
    }
    void flagged_line(const char *head, const std::vector<bool> &flags)
    {
        // The flags are indexed by rule, so the positions of the set ones are the rule numbers
        // that names_line() expects.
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
        // An alternative without symbols would otherwise print as nothing and look like a mistake
        // in the line.
        if (alt.empty())
            put("ε");
    }
    void set(const TerminalSet &s, const char *special)
    {
        put("{");
        for (std::size_t i = 0; i < s.terminals.size(); ++i)
            entry(i ? ", " : " ", listed(name(s.terminals[i])));
        // The special mark is kept apart from the terminal ids and comes last: { a, b, ε }. When
        // it is the only member it takes the blank that the first terminal would have had, and a
        // set with neither prints as "{ }".
        if (s.special)
            entry(s.terminals.empty() ? " " : ", ", special);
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
            // Tells a rule with no alternatives at all from a rule with one empty alternative,
            // which prints as "ε".
            put(rule.alternatives.empty() ? " (bez alternatyw)\n" : "\n");
        }
    }
    void symbols()
    {
        std::vector<int32_t> nonterminals;
        for (std::size_t r = 0; r < g_.rules.size(); ++r)
            nonterminals.push_back(static_cast<int32_t>(r));
        // Rule 0 is the start symbol. A grammar without rules has none, so rule_name(0) must not
        // be evaluated then.
        put("Symbol początkowy: ", g_.rules.empty() ? std::string(MSG_NONE) : rule_name(0), "\n");
        names_line("Nieterminale:", nonterminals, true);
        names_line("Terminale:", g_.terminals, false);
    }
    // What the correction did to the recursion of the input grammar's entry i.
    void removal(std::size_t i)
    {
        // Reached only for the input grammar, where a null pointer means that the correction left
        // the grammar unchanged, so its recursions remain.
        if (!corrected_) {
            put("; poprawianie jej nie usunęło");
            return;
        }
        // k indexes the corrected report's `left`, so the cycle has to be spelled with the
        // corrected grammar's names and rules, not with g_.
        const int32_t k = r_.remains[i];
        if (k < 0)
            put("; poprawianie ją usunęło");
        else
            put("; pozostaje w gramatyce poprawionej: ", cycle_text(corrected_->g(), corrected_->left[k]));
    }
    void shape()
    {
        flagged_line("Nieosiągalne z symbolu początkowego:", r_.unreachable);
        flagged_line("Niewyprowadzające żadnego słowa z terminali:", r_.unproductive);
        put(r_.left.empty() ? "Rekursja lewostronna: brak\n" : "Rekursja lewostronna:\n");
        // Remembers whether any cycle was cut, so that the closing note appears only when the
        // reader has seen one.
        bool shortened = false;
        for (std::size_t i = 0; i < r_.left.size(); ++i) {
            const auto &l = r_.left[i];
            put("  ", rule_name(l.rule), ": ", cycle_text(g_, l), " (", recursion_kind(l));
            if (tells_removal_)
                removal(i);
            put(")\n");
            shortened = shortened || l.shortened();
        }
        if (shortened)
            put("Cykle dłuższe niż ", std::to_string(textbook::SHOWN_CYCLE),
                " symboli skrócono do pierwszych ", std::to_string(textbook::SHOWN_CYCLE), ".\n");
    }
    void sets()
    {
        flagged_line("Dające słowo puste:", r_.a.nullable);
        put("Zbiory pierwsze:\n");
        for (std::size_t r = 0; r < g_.rules.size(); ++r) {
            // The marks differ by kind of set: ε can stand in FIRST, the end marker in FOLLOW and
            // in the predict sets.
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
                // Alternatives are stored from 0 and shown from 1, here as in numbers() and in the
                // table, so that the same number means the same alternative throughout.
                put("  ", rule_name(static_cast<int32_t>(r)), " ", std::to_string(i + 1), ": ");
                alternative(g_.rules[r].alternatives[i]);
                put("  ");
                set(r_.a.predict[r][i], "⊣");
                put("\n");
            }
    }
    std::string_view lookahead(int32_t l)
    {
        static const std::string end = "⊣";
        // END_MARKER is not an index into the names, so it has to be tested before name() is
        // called. For other values the view has the short life of one from listed().
        return l == textbook::END_MARKER ? std::string_view(end) : listed(name(l));
    }
    static std::string numbers(std::span<const int32_t> alternatives)
    {
        std::string out;
        for (std::size_t i = 0; i < alternatives.size(); ++i)
            out += (i ? ", " : "") + std::to_string(alternatives[i] + 1);
        return out;
    }
    // One line per nonterminal, competing alternatives and kind, with all their lookaheads, in
    // the order of each group's first conflict.
    void conflict_lines()
    {
        const auto &conflicts = r_.a.conflicts;
        for (std::size_t from = 0; from < conflicts.size();) {
            std::size_t to = from;
            // Takes the run of neighbouring conflicts that share a rule. This relies on the
            // conflicts being ordered by rule; a rule whose conflicts were scattered would be
            // handled in several separate runs.
            while (to < conflicts.size() && conflicts[to].rule == conflicts[from].rule)
                ++to;
            std::vector<bool> done(to - from, false);
            for (std::size_t i = from; i < to; ++i) {
                if (done[i - from])
                    continue;
                const auto &c = conflicts[i];
                put("  ", rule_name(c.rule), " przy");
                bool first = true;
                // Starts at i itself, so the group's first conflict is written by the same code as
                // the later ones. If a rule has conflicts at a with {0, 1}, at b with {0, 2} and
                // at c with {0, 1}, all of one kind, the lines read "a, c: alternatywy 1, 2" and
                // then "b: alternatywy 1, 3".
                for (std::size_t j = i; j < to; ++j) {
                    const auto &d = conflicts[j];
                    // The form of std::equal with both ends also compares the lengths, so {0, 1}
                    // does not match {0, 1, 2}.
                    if (done[j - from] || d.first_follow != c.first_follow ||
                        !std::equal(d.alternatives.begin(), d.alternatives.end(),
                                    c.alternatives.begin(), c.alternatives.end()))
                        continue;
                    done[j - from] = true;
                    entry(first ? " " : ", ", lookahead(d.lookahead));
                    first = false;
                }
                put(": alternatywy ", numbers(c.alternatives),
                    c.first_follow ? " (FIRST/FOLLOW)\n" : " (FIRST/FIRST)\n");
            }
            from = to;
        }
    }
    void verdict()
    {
        const auto &conflicts = r_.a.conflicts;
        // The number given is that of single conflicts, one per rule and lookahead;
        // conflict_lines() may merge them into fewer lines.
        if (conflicts.empty())
            put("Gramatyka jest LL(1).\n");
        else
            put("Gramatyka nie jest LL(1); konflikty: ", std::to_string(conflicts.size()), "\n");
        conflict_lines();
        // A cell in conflict lists all its alternatives; the conflicts come in the cells' order.
        put("Tablica LL(1), niepuste komórki (symbol → numer alternatywy):\n");
        // Runs through the conflicts once, in step with the cells, instead of searching for each
        // cell. It must not be reset per rule, and it works only while conflicts and cells keep
        // the same order.
        std::size_t next = 0;
        for (std::size_t r = 0; r < g_.rules.size(); ++r) {
            put("  ", rule_name(static_cast<int32_t>(r)), ":");
            for (std::size_t i = 0; i < r_.a.table[r].size(); ++i) {
                const textbook::Cell &cell = r_.a.table[r][i];
                while (next < conflicts.size() &&
                       conflicts[next].rule < static_cast<int32_t>(r))
                    ++next;
                // Copied into a string at once because lookahead() may return a view of quoted_.
                std::string text = std::string(lookahead(cell.lookahead)) + " → ";
                // The cursor moves on only when rule and lookahead both match. A cell whose
                // conflict has alternatives {0, 2} at a becomes "a → 1, 3 (konflikt)"; a plain
                // cell with alternative 1 at b becomes "b → 2".
                if (next < conflicts.size() && conflicts[next].rule == static_cast<int32_t>(r) &&
                    conflicts[next].lookahead == cell.lookahead)
                    text += numbers(conflicts[next++].alternatives) + " (konflikt)";
                else
                    text += std::to_string(cell.alternative + 1);
                entry(i ? ", " : " ", text);
            }
            put(r_.a.table[r].empty() ? kNoneLineEnd.c_str() : "\n");
        }
    }
    // " brakuje a, b [1]; c [4]": the symbols grouped by the number of their reason.
    void symbols_by_reason(const char *head, const std::vector<std::pair<int32_t, Reason>> &list,
                           const char *special, Reason special_reason, bool &first_group)
    {
        // One bit per reason that occurs, so that the loop below scans the list only for those.
        unsigned present = special ? 1u << static_cast<int>(special_reason) : 0u;
        for (const auto &symbol_reason : list)
            present |= 1u << static_cast<int>(symbol_reason.second);
        // The head is written once, before its first symbol. first_group belongs to the caller
        // instead and lasts over both heads of a line, so that "nadmiar" follows "brakuje" after
        // "; ".
        bool first_of_head = true;
        for (int k = 0; k < kReasons; ++k) {
            if (!(present >> k & 1u))
                continue;  // most lines name one reason or two
            bool any = false;
            auto name_one = [&](std::string_view symbol) {
                // The group's opening is delayed until a symbol is there, so a head with nothing
                // to tell leaves no trace. With a under reason 0 and c under reason 3 the result
                // is " brakuje a [1]; c [4]".
                if (!any)
                    put(first_group ? " " : "; ", first_of_head ? head : "");
                entry(any ? ", " : first_of_head ? " " : "", symbol);
                any = true;
                first_group = first_of_head = false;
            };
            // The ids are looked up in the plain grammar, the one Qel's lines were made from, and
            // not in g_, where the ε name has been read as the empty word.
            for (const auto &[t, why] : list)
                if (static_cast<int>(why) == k)
                    name_one(listed(r_.plain->names[t]));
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
            // special_reason counts only when missing_special is set; otherwise it would put a
            // reason in the legend that no line uses.
            if (d.missing_special)
                used[static_cast<int>(d.special_reason)] = true;
            // An extra empty word carries no reason of its own: it is the fixed one that
            // differences() also passes on, and the two must stay the same.
            if (d.extra_empty)
                used[static_cast<int>(Reason::EmptyTooEarly)] = true;
        }
        // The number comes from the reason's value and not from its place in the legend, so gaps
        // such as [1], [4] are normal and agree with the lines.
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
            // What Qel's line can lack besides terminals depends on its kind: the end marker for
            // nast, the empty word for pierw. A null pointer says that nothing special is missing.
            symbols_by_reason("brakuje", d.missing,
                              d.missing_special ? (d.follow ? "⊣" : "ε") : nullptr,
                              d.special_reason, first_group);
            symbols_by_reason("nadmiar", d.extra, d.extra_empty ? "$" : nullptr,
                              Reason::EmptyTooEarly, first_group);
            put("\n");
        }
    }

    // Holds only while EpsilonTerminal is the last enumerator and the values run from 0 without
    // gaps. The legend's flags are sized by it and indexed by the reasons, so a Reason added after
    // it needs this line changed.
    static constexpr int kReasons = static_cast<int>(Reason::EpsilonTerminal) + 1;
    static constexpr std::size_t kWrap = 100;              // characters of a list's line
    static constexpr std::string_view kIndent = "      ";  // before a list's next line
    // The references and pointers here own nothing; a Writer is meant to be used within the call
    // that creates it.
    TextParts &out_;
    const TextbookGrammarReport &r_;
    const Grammar &g_;
    const std::string &epsilon_;
    bool tells_removal_;  // the input grammar: whether the correction removed each recursion
    const TextbookGrammarReport *corrected_;
    // Starting at 0 assumes that the text already in out_ ends with a line break, so whatever is
    // appended before a Writer runs must end its line.
    std::size_t column_ = 0;  // characters of the open line
    std::string quoted_;      // the last name listed() quoted
};

}  // namespace

std::vector<std::string> textbook_report_text(const TextbookReport &report, PartWriter *writer)
{
    std::vector<std::string> parts;
    TextParts out(parts, writer);
    out.append("Analiza podręcznikowa\n"
               "Oznaczenia: ε to słowo puste, ⊣ to koniec wejścia (w wynikach Qel słowo puste to $).\n");
    if (!report.epsilon.empty()) {
        // Asked of the plain grammar, because the analysed one has the name already read as ε.
        const bool used = epsilon_id(*report.input.plain, report.epsilon) >= 0;
        out.append("Symbol ");
        out.append(report.epsilon);
        out.append(used ? " oznacza tu słowo puste; w analizie Qel pozostaje zwykłym terminalem.\n"
                        : " nie jest terminalem gramatyki wejściowej, więc nie zmienia tej analizy.\n");
    }
    // The legend about quotes is given once for both grammars, so either of them can call for it.
    if (quotes_any(*report.input.plain) || (report.corrected && quotes_any(*report.corrected->plain)))
        out.append("Symbole ( ) : ; [ ] { } stoją w listach w cudzysłowie, np. „(”, by nie mylić ich "
                   "ze znakami raportu.\n");
    out.append("\n=== Gramatyka wejściowa ===\n");
    // Points into the report's optional and stays null when there is no corrected grammar;
    // removal() relies on that null.
    const TextbookGrammarReport *corrected = report.corrected ? &*report.corrected : nullptr;
    Writer(out, report.input, report.epsilon, true, corrected).write();
    if (report.corrected) {
        out.append("\n=== Gramatyka poprawiona ===\n");
        // A corrected grammar has no later one to compare with, so the remarks about removed
        // recursions are switched off.
        Writer(out, *report.corrected, report.epsilon, false, nullptr).write();
    } else {
        out.append("\nPoprawianie nie zmieniło gramatyki: analizowana jest tylko gramatyka wejściowa.\n");
    }
    out.finish();
    return parts;
}

// Writes one grammar without a heading and without the lines that explain ε and ⊣; a caller that
// needs them has to add them itself. Nothing is said of removed recursions, so `remains` and
// `removed` need not be filled in.
void textbook_grammar_text(std::vector<std::string> &parts, const TextbookGrammarReport &r,
                           const std::string &epsilon)
{
    TextParts out(parts);
    if (quotes_any(*r.plain))
        out.append("Symbole ( ) : ; [ ] { } stoją w listach w cudzysłowie, np. „(”, by nie mylić ich "
                   "ze znakami raportu.\n");
    Writer(out, r, epsilon, false, nullptr).write();
    out.finish();
}
