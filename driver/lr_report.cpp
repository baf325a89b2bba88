// lr_report.cpp: the bottom-up report gathered from one grammar, and its Polish text: what the
// reduction removed, the augmented grammar numbered, every state with its items, transitions,
// ACTION and GOTO cells (only the non-empty ones), the conflicts explained and grouped by
// state, and the four kinds side by side with the verdict.
#include "driver/lr_report.h"

#include <cstdint>
#include <cstdio>

#include "driver/messages.h"
#include "driver/run_limits.h"

using lr::Action;
using lr::Augmented;
using lr::Kind;

// Builds the report in one step and prints it in another: build_lr_report runs the analysis, and
// lr_report_text only reads what that analysis left. The Writer class walks the analysis section
// by section and collects text in one buffer, which it hands over in parts as it grows. A section
// needs the data of the one before, so writing stops early when the augmented grammar or the table
// is absent. The lr_text functions give productions, actions and lookaheads a single spelling, so
// a reduction in a state reads like the numbered production it refers to.
std::size_t lr_memory_limit()
{
    std::uint64_t bytes = 0;
    // The second test can only hold where size_t is narrower than 64 bits; there the half would be
    // cut by the cast, so it becomes the largest size instead.
    if (!available_memory(bytes) || bytes / 2 > SIZE_MAX)
        return SIZE_MAX;
    return static_cast<std::size_t>(bytes / 2);
}

LrReport build_lr_report(const textbook::Grammar &g, Kind kind, bool corrected, bool changed,
                         const std::string &epsilon, const lr::Limits &limits)
{
    LrReport r;
    r.g = epsilon.empty() ? g : textbook::with_epsilon(g, epsilon);
    r.corrected = corrected;
    r.changed = changed;
    r.epsilon = epsilon;
    r.max_lr1_states = limits.max_lr1_states;
    // The analysis runs on r.g, not on the argument, because the indexes it returns are later
    // looked up in r.g.names and r.g.rules.
    r.a = lr::analyse(r.g, kind, limits);
    return r;
}

namespace lr_text {

// The dot is written before the symbol whose index equals `dot`, or after the last one when `dot`
// is the length. For E → E + T and dot 1, the loop writes " E", then " ·" and " +", then " T". The
// default -1 matches no place, so no dot appears. An empty right side shows ε only without a dot;
// with dot 0 it reads "A → ·".
void append_production(std::string &out, const Augmented &aug, int32_t production, int32_t dot)
{
    const lr::Production &p = aug.productions[production];
    out.append(aug.name(p.lhs)).append(" →");
    for (std::size_t i = 0; i < p.rhs.size(); ++i) {
        if (static_cast<int32_t>(i) == dot)
            out.append(" ·");
        out.append(" ").append(aug.name(p.rhs[i]));
    }
    if (dot == static_cast<int32_t>(p.rhs.size()))
        out.append(" ·");
    else if (p.rhs.empty())
        out.append(" ε");
}

std::string production(const Augmented &aug, int32_t production, int32_t dot)
{
    std::string out;
    append_production(out, aug, production, dot);
    return out;
}

// Built by appending: "s" + std::to_string(n) draws a false -Wrestrict from g++ 12 at -O3.
std::string action(const Augmented &aug, const Action &a)
{
    std::string out;
    // The value means a state number for a shift and an index into aug.productions for a
    // reduction, so only the reduction leaves the switch to have its production spelled out.
    switch (a.type) {
    case Action::Shift: return out.append("s").append(std::to_string(a.value));
    case Action::Accept: return "acc";
    case Action::Reduce: break;
    }
    return out.append("r").append(std::to_string(a.value)).append(" (")
        .append(production(aug, a.value)).append(")");
}

// Index 0 is the end of the input and has no name in the grammar, so it is answered from a static
// string, which keeps the returned reference valid after the call.
const std::string &lookahead(const Augmented &aug, int32_t index)
{
    static const std::string kEnd = "⊣";
    return index == 0 ? kEnd : aug.g->names[aug.terminal_of(index)];
}

}  // namespace lr_text

namespace {

const char *kind_word(Kind k) { return lr::kind_name(k); }

// Lives for one report and owns only its buffer. The constructor dereferences r.a, so the report
// must hold an analysis, and both the report and the vector must outlive the writer.
class Writer {
public:
    Writer(const LrReport &r, std::vector<std::string> &parts) : r_(r), a_(*r.a), parts_(parts) {}

    // The order matters: the later sections dereference a_.aug and a_.table without testing them,
    // so both checks come first. Each way out flushes, or the text still in the buffer would be
    // lost.
    void write()
    {
        put("Analiza wstępująca ", kind_word(a_.kind), " gramatyki ",
            r_.corrected ? "poprawionej" : "wejściowej", "\n");
        if (!r_.epsilon.empty())
            put("Słowo puste: ", r_.epsilon, "\n");
        reduction();
        if (!a_.aug) {
            put("\nSymbol początkowy ", start_name(),
                " nie wyprowadza żadnego słowa złożonego z terminali: po redukcji nie zostaje nic "
                "i gramatyka nie ma tablic.\n");
            flush();
            return;
        }
        augmented();
        if (!a_.table) {
            put("\nAutomat LR(1) ma więcej niż ", std::to_string(r_.max_lr1_states),
                " stanów; nie zbudowano go.\n");
            flush();
            return;
        }
        states();
        conflicts();
        summary();
        flush();
    }

private:
    // Appends the pieces from left to right and tests the size only after the last, so a part may
    // exceed 1 MiB (1u << 20 bytes) and may end in the middle of a line.
    template <typename... T>
    void put(const T &...pieces)
    {
        (out_.append(pieces), ...);
        if (out_.size() > (1u << 20))
            flush();
    }
    void flush()
    {
        if (!out_.empty())
            parts_.push_back(std::move(out_));
        // A moved-from string has no specified content, so it is cleared before the next section
        // appends to it.
        out_.clear();
    }

    // The left side of the first rule is taken as the start symbol; a grammar without rules has
    // none, and the word for an empty list stands in.
    std::string start_name() const
    {
        return r_.g.rules.empty() ? std::string(MSG_NONE) : r_.g.names[r_.g.rules[0].lhs];
    }

    // Reads the names from r_.g and not from the augmented grammar, since it is called before
    // write() knows whether an augmented grammar exists.
    std::string alternative_text(int32_t rule, int32_t alt) const
    {
        const auto &rl = r_.g.rules[rule];
        std::string out = r_.g.names[rl.lhs] + " →";
        for (int32_t s : rl.alternatives[alt])
            out += " " + r_.g.names[s];
        if (rl.alternatives[alt].empty())
            out += " ε";
        return out;
    }

    void reduction()
    {
        const lr::Reduction &red = a_.reduction;
        if (red.removed_nonterminals.empty() && red.removed_alternatives.empty()) {
            put("\nRedukcja gramatyki: nic nie usunięto.\n");
            return;
        }
        put("\nRedukcja gramatyki (nieterminale, które nie wyprowadzają słowa z terminali, "
            "alternatywy z nimi i nieterminale nieosiągalne z symbolu początkowego):\n");
        if (!red.removed_nonterminals.empty()) {
            put("  usunięte nieterminale:");
            for (std::size_t i = 0; i < red.removed_nonterminals.size(); ++i)
                put(i ? ", " : " ", r_.g.names[red.removed_nonterminals[i]]);
            put("\n");
        }
        for (const auto &[rule, alt] : red.removed_alternatives)
            put("  usunięta alternatywa: ", alternative_text(rule, alt), "\n");
    }

    void augmented()
    {
        const Augmented &aug = *a_.aug;
        put("\nGramatyka rozszerzona (", aug.start_name, " to nowy symbol początkowy, ⊣ koniec "
            "wejścia):\n");
        // The number printed is the index in aug.productions, the same one that follows "r" in the
        // ACTION cells.
        for (std::size_t p = 0; p < aug.productions.size(); ++p)
            put("  ", std::to_string(p), ". ", lr_text::production(aug, static_cast<int32_t>(p)), "\n");
    }

    std::string action_text(const Action &act) const { return lr_text::action(*a_.aug, act); }

    void states()
    {
        const Augmented &aug = *a_.aug;
        const lr::Collection &states = a_.states();
        const lr::Table &t = *a_.table;
        // May be null; the items are then printed without lookahead sets.
        const lr::Lookaheads *la = a_.lookaheads();
        put("\nAutomat ", a_.kind == Kind::Lr1 ? "LR(1)" : "LR(0)", " (stanów: ",
            std::to_string(states.states.size()), "):\n");
        for (std::size_t s = 0; s < states.states.size(); ++s) {
            const auto items = lr::state_items(aug, a_.lr0, states, la, static_cast<int32_t>(s));
            put("\nStan ", std::to_string(s), "\n");
            bool closure_seen = false;
            put("  jądro:\n");
            for (const lr::ItemView &v : items) {
                // The closure heading is written once, before the first item outside the kernel.
                // This relies on state_items listing kernel items first; a later kernel item would
                // appear under the wrong heading.
                if (!v.kernel && !closure_seen) {
                    put("  domknięcie:\n");
                    closure_seen = true;
                }
                // These appends go past put() and its size test; the put of the line end below
                // makes up for it once per item.
                out_.append("    ");
                lr_text::append_production(out_, aug, v.item.production, v.item.dot);
                if (la) {
                    // An item carries an index into the pool of sets, not the set itself.
                    const auto &set = la->pool[v.lookaheads];
                    out_.append("  [");
                    for (std::size_t i = 0; i < set.size(); ++i)
                        out_.append(i ? ", " : "").append(lr_text::lookahead(aug, set[i]));
                    out_.append("]");
                }
                put("\n");
            }
            const auto &tr = states.states[s].transitions;
            if (!tr.empty()) {
                put("  przejścia:");
                for (std::size_t i = 0; i < tr.size(); ++i)
                    put(i ? ", " : " ", aug.name(tr[i].symbol), " → ", std::to_string(tr[i].to));
                put("\n");
            }
            const auto cells = t.cells_of(static_cast<int32_t>(s));
            // t.every is either empty or holds one entry per state: the production reduced on
            // every lookahead without a cell of its own, or a negative number for none. With
            // every[s] = 3 and no cells the line reads "każdy symbol: r3 (…)"; after listed cells
            // the same reduction is given for the remaining symbols.
            const bool every = !t.every.empty() && t.every[s] >= 0;
            if (!cells.empty() || every) {
                put("  ACTION:");
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    put(i ? "; " : " ", lr_text::lookahead(aug, cells[i].lookahead), ": ");
                    const auto acts = t.actions_of(cells[i]);
                    // More than one action in a cell is a conflict, and all of them are shown, as
                    // in "s5 / r2 (…)".
                    for (std::size_t k = 0; k < acts.size(); ++k)
                        put(k ? " / " : "", action_text(acts[k]));
                }
                if (every)
                    put(cells.empty() ? " każdy symbol: " : "; pozostałe symbole: ",
                        action_text(Action{Action::Reduce, t.every[s]}));
                put("\n");
            }
            // GOTO is drawn from the same transitions, kept to nonterminals. The flag changes only
            // when one is found, so a state without any gets neither heading nor line end.
            bool first = true;
            for (const lr::Transition &x : tr)
                if (aug.nonterminal(x.symbol)) {
                    put(first ? "  GOTO: " : ", ", aug.name(x.symbol), " → ", std::to_string(x.to));
                    first = false;
                }
            if (!first)
                put("\n");
        }
    }

    // An empty sequence is worded as the initial state, which fits a viable prefix only; the
    // caller words an empty example sentence itself.
    std::string symbols(const std::vector<int32_t> &syms) const
    {
        std::string out;
        for (std::size_t i = 0; i < syms.size(); ++i)
            out += (i ? " " : "") + a_.aug->name(syms[i]);
        return out.empty() ? std::string("ε (stan początkowy)") : out;
    }

    void conflicts()
    {
        const lr::Table &t = *a_.table;
        const Augmented &aug = *a_.aug;
        if (t.conflicts.empty()) {
            put("\nKonflikty: brak.\n");
            return;
        }
        put("\nKonflikty (konfliktów: ", std::to_string(t.conflicts.size()),
            "; przesunięcie-redukcja: ", std::to_string(t.shift_reduce),
            ", redukcja-redukcja: ", std::to_string(t.reduce_reduce), "):\n");
        bool unknown_lr1 = false;
        for (std::size_t i = 0; i < a_.explanations.size();) {
            const lr::Explanation &head = a_.explanations[i];
            // Takes the run of neighbouring explanations that share a state, so explanations of
            // one state must be adjacent to form one group. For states 4, 4, 7 the first pass
            // covers 0 to 1 and the second starts at 2. The prefix and example are printed once,
            // from the first of the run.
            std::size_t j = i;
            while (j < a_.explanations.size() && a_.explanations[j].state == head.state)
                ++j;
            put("\nStan ", std::to_string(head.state), " (konfliktów: ", std::to_string(j - i), ")\n");
            put("  najkrótszy prefiks żywotny: ", symbols(head.witness->prefix), "\n");
            put("  przykład początku zdania: ",
                head.witness->example.empty() ? std::string("ε (puste wejście)") : symbols(head.witness->example),
                head.witness->example_cut ? " …" : "", "\n");
            for (std::size_t k = i; k < j; ++k) {
                const lr::Explanation &e = a_.explanations[k];
                const lr::Cell &cell = t.cells[e.cell];
                const auto acts = t.actions_of(cell);
                const lr::ConflictKinds kinds = lr::conflict_kinds(acts);
                // A shift with two reductions, such as s5 / r2 / r3, is both kinds at once and
                // gets both names.
                std::string kind = kinds.shift_reduce ? "przesunięcie-redukcja" : "redukcja-redukcja";
                if (kinds.shift_reduce && kinds.reductions > 1)
                    kind += " i redukcja-redukcja";
                put("  przy ", lr_text::lookahead(aug, cell.lookahead), ": ", kind, "\n");
                // e.reasons runs parallel to the cell's actions: entry m is the item that calls
                // for action m.
                for (std::size_t m = 0; m < acts.size(); ++m)
                    put("    ", action_text(acts[m]), " — sytuacja ",
                        lr_text::production(aug, e.reasons[m].production, e.reasons[m].dot), "\n");
                if (a_.kind == Kind::Lalr1) {
                    // in_lr1 has three outcomes: 1 for present, 0 for absent, anything else for
                    // not known. The last is only noted here and explained once after all the
                    // states.
                    if (e.in_lr1 == 1)
                        put("    ten konflikt ma także kanoniczna tablica LR(1)\n");
                    else if (e.in_lr1 == 0)
                        put("    kanoniczna tablica LR(1) go nie ma: powstał przez scalenie stanów "
                            "LR(1) o tym samym jądrze\n");
                    else
                        unknown_lr1 = true;
                }
            }
            i = j;
        }
        if (unknown_lr1)
            put("\nNie wiadomo, które konflikty ma także tablica LR(1): automat LR(1) ma więcej niż ",
                std::to_string(r_.max_lr1_states), " stanów (--lr-states).\n");
    }

    void summary()
    {
        put("\nPodsumowanie:\n");
        put("  rodzaj    stany  konflikty  przesunięcie-redukcja  redukcja-redukcja\n");
        // A kind whose automaton was not built has no counts to show, so its row gives the state
        // limit instead.
        for (const lr::Summary &s : a_.summary) {
            char line[160];
            if (s.known)
                std::snprintf(line, sizeof line, "  %-8s %6d %10d %22d %18d\n", kind_word(s.kind),
                              s.states, s.conflicts, s.shift_reduce, s.reduce_reduce);
            else
                std::snprintf(line, sizeof line, "  %-8s  więcej niż %zu stanów: nie zbudowano\n",
                              kind_word(s.kind), r_.max_lr1_states);
            put(line);
        }
        const auto strongest = a_.strongest();
        if (strongest)
            put("Najmocniejsza klasa bez konfliktów: ", kind_word(*strongest), "\n");
        else
            put("Żadna z tablic nie jest wolna od konfliktów.\n");
        // The verdict concerns the kind asked for and rests on its own table, while the line above
        // may name a different kind.
        if (a_.table->conflicts.empty())
            put("Gramatyka jest ", kind_word(a_.kind), ".\n");
        else
            put("Gramatyka nie jest ", kind_word(a_.kind), " (konfliktów: ",
                std::to_string(a_.table->conflicts.size()), ").\n");
    }

    const LrReport &r_;
    const lr::Analysis &a_;
    std::vector<std::string> &parts_;
    std::string out_;
};

}  // namespace

// The parts join without separators, since a cut can fall anywhere between two put() calls.
std::vector<std::string> lr_report_text(const LrReport &r)
{
    std::vector<std::string> parts;
    Writer(r, parts).write();
    return parts;
}
