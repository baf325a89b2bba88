// transform_report.cpp: the Polish lines of a step's log, and the text report: each step's
// name, log and grammar as Qel reads it, then the textbook summary of the result.
#include "driver/transform_report.h"

#include "driver/messages.h"
#include "driver/readable_grammar.h"

using textbook::Grammar;
using transform::Event;
using transform::LogEntry;
using transform::Step;

namespace {

const std::string &name(const Grammar &g, int32_t id)
{
    // Static because a reference to it is returned; a local string would be gone by the time the
    // caller read it.
    static const std::string unknown = "?";
    return id >= 0 && static_cast<std::size_t>(id) < g.names.size() ? g.names[id] : unknown;
}

// An alternative as it stands on the right of "::=", names separated by single spaces. An empty
// one must give "ε", or lines such as "A ::= " would end with nothing after the sign.
std::string symbols(const Grammar &g, const std::vector<int32_t> &alt)
{
    if (alt.empty())
        return "ε";
    std::string out;
    for (std::size_t i = 0; i < alt.size(); ++i)
        out += (i ? " " : "") + name(g, alt[i]);
    return out;
}

// Unlike symbols(), this writes a set rather than a sequence: commas separate the names, and an
// empty set becomes MSG_NONE instead of ε.
std::string names_list(const Grammar &g, const std::vector<int32_t> &ids)
{
    if (ids.empty())
        return MSG_NONE;
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i ? ", " : "") + name(g, ids[i]);
    return out;
}

// Heading of a part of a step. Here e.other is a reason code, not a symbol: WHY_EMPTY and
// WHY_CYCLE explain why another step has to run first, and any other value gives just the step's
// name, with a colon because its lines follow.
std::string part_line(const LogEntry &e)
{
    const std::string step = transform::step_name(e.step);
    if (e.other == transform::WHY_EMPTY)
        return "najpierw krok epsilon: algorytm wymaga gramatyki bez alternatyw pustych "
               "(rekursja lewostronna może się kryć za symbolem dającym słowo puste)";
    if (e.other == transform::WHY_CYCLE)
        return "najpierw krok unit: gramatyka ma cykl A ⇒+ A z alternatyw jednostkowych, "
               "przy którym algorytm nie kończy rekursji";
    return "krok " + step + ":";
}

}  // namespace

// One log entry as a single line, with no indentation or line end, so that the text report and the
// JSON can both use it. The ids in `e` are resolved in `g`, so `g` must be the grammar of the step
// that logged the entry.
std::string transform_log_line(const Grammar &g, const LogEntry &e)
{
    // Both names are fetched before the event is known. For some events e.other is a reason code,
    // a marker or negative, and name() then yields a harmless string that the case does not print.
    const std::string &a = name(g, e.symbol);
    const std::string &b = name(g, e.other);
    switch (e.event) {
    case Event::Unchanged: return "nic do zrobienia: gramatyka pozostaje bez zmian";
    case Event::Part: return part_line(e);
    case Event::Unproductive:
        return a + " nie wyprowadza żadnego słowa z terminali: usunięto jego regułę i każdą "
                   "alternatywę, która go używa";
    case Event::Unreachable: return a + " jest nieosiągalny z symbolu początkowego: usunięto jego regułę";
    case Event::UnreachableLater:
        return a + " stał się nieosiągalny dopiero po usunięciu alternatyw z symbolami "
                   "niewyprowadzającymi: usunięto jego regułę";
    case Event::OrderNote:
        return "kolejność: najpierw symbole niewyprowadzające, potem nieosiągalne, bo usunięcie "
               "alternatyw z symbolami niewyprowadzającymi może uczynić inne symbole "
               "nieosiągalnymi, a w odwrotnej kolejności zostałyby one w gramatyce";
    case Event::EmptyLanguage:
        return "symbol początkowy " + a + " nie wyprowadza żadnego słowa z terminali: język "
               "gramatyki jest pusty";
    case Event::Nullable: return "symbole dające słowo puste: " + names_list(g, e.symbols);
    case Event::OnlyEmpty:
        return a + " daje tylko słowo puste: usunięto jego regułę i pominięto go we wszystkich "
                   "alternatywach";
    case Event::EmptyRemoved: return "usunięto alternatywę pustą " + a + " ::= ε";
    case Event::Added: return "dodano alternatywę " + a + " ::= " + symbols(g, e.symbols);
    case Event::Removed: return "usunięto alternatywę " + a + " ::= " + symbols(g, e.symbols);
    case Event::NewStart:
        return "nowy symbol początkowy " + a + " ::= " + b + ", bo " + b +
               " występuje po prawej stronie reguły";
    case Event::NewEmptyStart:
        // A negative e.other means there is no old start symbol to refer to, so the new one
        // derives only ε. With S as the new symbol and E as the other, the line reads "S ::= E |
        // ε"; with -1 it reads "S ::= ε".
        return "nowy symbol początkowy " + a + " ::= " + (e.other < 0 ? "ε" : b + " | ε") +
               ", który nie występuje po prawej stronie żadnej reguły: język zachowuje słowo puste";
    case Event::StartKeepsEmpty:
        return "symbol początkowy " + a + " nie występuje po prawej stronie żadnej reguły, więc "
               "sam zachowuje alternatywę ε";
    case Event::NoAlternatives:
        return a + " nie ma już żadnej alternatywy: usunięto jego regułę i każdą alternatywę, "
                   "która go używa";
    case Event::UnitReplaced: return a + " ::= " + b + " zastąpiono alternatywami " + b;
    case Event::Substituted:
        return "w " + a + " ::= " + symbols(g, e.symbols) + " w miejsce początkowego " + b +
               " wstawiono alternatywy " + b;
    // The symbol is the recursive rule and `other` the new one. For E and R the text is "E ::= β
    // R, R ::= α R | ε"; α and β are literal placeholders, not taken from the grammar.
    case Event::DirectRemoved:
        return "usunięto bezpośrednią rekursję lewostronną " + a + ": " + a + " ::= β " + b +
               ", " + b + " ::= α " + b + " | ε (nowy symbol " + b + ")";
    case Event::NoBase:
        return "wszystkie alternatywy " + a + " są lewostronnie rekurencyjne, więc " + a +
               " nie wyprowadza żadnego słowa";
    case Event::Factored:
        return a + ": wspólny przedrostek " + symbols(g, e.symbols) +
               " wyłączono przed nawias, reszty alternatyw w nowym symbolu " + b;
    case Event::NewTerminal:
        return "nowy symbol " + a + " ::= " + b + " w miejsce terminala " + b +
               " w alternatywach dłuższych niż jeden symbol";
    case Event::NewPair:
        return "nowy symbol " + a + " dla reszty " + symbols(g, e.symbols) +
               " alternatywy reguły " + b;
    case Event::Ll1: return "wynik jest gramatyką LL(1)";
    case Event::NotLl1:
        return "wynik nie jest gramatyką LL(1); pozostałe konflikty poniżej. Nie każdy język ma "
               "gramatykę LL(1), więc możliwe, że żadne przekształcenie ich nie usunie";
    // In this event e.symbols holds zero-based positions of alternatives, not symbol ids, so it
    // must not go through symbols() or names_list(). Positions {0, 2} are written as "alternatywy
    // 1, 3".
    case Event::Conflict: {
        std::string line = "konflikt: " + a + " przy " +
                           (e.other == textbook::END_MARKER ? std::string("⊣") : b) +
                           ": alternatywy";
        for (std::size_t i = 0; i < e.symbols.size(); ++i)
            line += (i ? ", " : " ") + std::to_string(e.symbols[i] + 1);
        return line;
    }
    }
    // Reached only by an event that has no case above; a new event needs its own case, or its line
    // comes out empty.
    return "";
}

// Explains why a step produced no grammar. Every status other than EmptyLanguage is worded as
// exceeding the size limit, so a further kind of stop needs its own branch. `limit` is only
// printed here, not checked.
std::string transform_stop_text(const transform::StepResult &step, std::uint64_t limit)
{
    if (step.status == transform::Status::EmptyLanguage) {
        // The first rule's left side is taken as the start symbol. With no rules left, -1 makes
        // name() print "?" instead of indexing an empty vector.
        int32_t start = step.grammar.rules.empty() ? -1 : step.grammar.rules[0].lhs;
        return "język gramatyki jest pusty: symbol początkowy " + name(step.grammar, start) +
               " nie wyprowadza żadnego słowa z terminali";
    }
    return std::string("wynik kroku ") + transform::step_name(step.step) +
           " przekracza limit rozmiaru gramatyki (" + std::to_string(limit) +
           " reguł, alternatyw, wystąpień symboli i liter nazw); większy limit: --transform-limit";
}

// A part's first line and the verdict stand out; the others are indented below them.
static bool heads_lines(const LogEntry &e)
{
    return e.event == Event::Part || e.event == Event::Ll1 || e.event == Event::NotLl1;
}

// The readable text of `g` with LF line ends, for a report read by people; a first line says
// so when the empty word had to be written otherwise, its word being a symbol of `g`.
static std::string grammar_lines(const Grammar &g, const std::string &epsilon)
{
    ReadableGrammar readable = readable_grammar(g, epsilon);
    std::string out;
    if (readable.epsilon != epsilon)
        out = "(słowo puste zapisano jako " + readable.epsilon + ", bo " + epsilon +
              " jest symbolem gramatyki)\n";
    out.reserve(out.size() + readable.text.size());
    // Dropping each CR turns CRLF into LF, matching the "\n" used in the rest of the report.
    for (char c : readable.text)
        if (c != '\r')
            out += c;
    return out;
}

// Builds the report as parts to be written in order: the legend, one part per step, then the
// analysis of the result if there is one. Parts carry their own line ends and leading blank lines,
// so they are joined with nothing between them.
std::vector<std::string> transform_report_text(const TransformReport &report)
{
    std::vector<std::string> parts;
    std::string head = "Przekształcenia gramatyki\n"
                       "Oznaczenia: ε to słowo puste; gramatyka po każdym kroku zapisana jest tak, "
                       "jak Qel ją wczytuje (słowo puste jako " + report.epsilon + ").\n";
    parts.push_back(std::move(head));
    for (std::size_t i = 0; i < report.steps.size(); ++i) {
        const transform::StepResult &s = report.steps[i];
        std::string text = "\n=== Krok " + std::to_string(i + 1) + ": " +
                           transform::step_name(s.step) + " ===\n";
        // Names are resolved in this step's own grammar, not the final one, because ids belong to
        // the grammar they were logged with.
        for (const LogEntry &e : s.log)
            text += (heads_lines(e) ? "" : "  ") + transform_log_line(s.grammar, e) + "\n";
        // A step that stopped still shows its log, but no grammar is printed for it.
        if (s.status == transform::Status::Done)
            text += "Gramatyka po kroku:\n" + grammar_lines(s.grammar, report.epsilon);
        parts.push_back(std::move(text));
    }
    if (report.result) {
        parts.push_back("\n=== Wynik: analiza podręcznikowa ===\n");
        // Appends its own parts after the heading, so the heading has to be pushed first.
        textbook_grammar_text(parts, *report.result, report.epsilon);
    }
    return parts;
}
