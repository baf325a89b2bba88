// lr_json.cpp: the bottom-up report as one JSON document, written while it is made with the
// streaming JsonWriter. Alternatives are indexed from 0 within their rule of "rules" (the
// reduced grammar); the augmented production is alternative 0 of "augmented_start"; null
// stands for the end of input ⊣ wherever a lookahead is written.
#include <algorithm>

#include "driver/json_writer.h"
#include "driver/lr_report.h"

using lr::Action;
using lr::Augmented;

namespace {

// Lookahead indices are not symbol numbers: from 1 on they go through terminal_of, which gives the
// symbol whose name is read. Index 0 is tested first because it must come out as null; written as
// a string it could be confused with a terminal of that name.
void lookahead(JsonWriter &w, const Augmented &aug, int32_t index)
{
    if (index == 0)
        w.null();
    else
        w.string(aug.g->names[aug.terminal_of(index)]);
}

// The key "lookaheads" is left out altogether when `la` is null, so a reader can tell an automaton
// without lookaheads from an item whose set is empty. v.lookaheads is not a set but an index into
// la->pool, and it is read only when `la` is present.
void item(JsonWriter &w, const Augmented &aug, const lr::Lookaheads *la, const lr::ItemView &v)
{
    const lr::Production &p = aug.productions[v.item.production];
    w.begin_object().key("lhs").string(aug.name(p.lhs)).key("alternative").integer(p.alternative);
    w.key("dot").integer(v.item.dot);
    if (la) {
        w.key("lookaheads").begin_array();
        for (int32_t x : la->pool[v.lookaheads])
            lookahead(w, aug, x);
        w.end_array();
    }
    w.end_object();
}

// The meaning of a.value depends on a.type: the target state for a shift, an index into
// aug.productions for a reduction. An accept does not use it.
void action(JsonWriter &w, const Augmented &aug, const Action &a)
{
    w.begin_object();
    switch (a.type) {
    case Action::Shift: w.key("kind").string("shift").key("to").integer(a.value); break;
    case Action::Accept: w.key("kind").string("accept"); break;
    case Action::Reduce: {
        const lr::Production &p = aug.productions[a.value];
        w.key("kind").string("reduce").key("lhs").string(aug.name(p.lhs));
        w.key("alternative").integer(p.alternative);
        break;
    }
    }
    w.end_object();
}

// A number past the end of r.g.names is taken as the augmented start symbol. `aug` is dereferenced
// only in that case, and grammar() relies on this, since it runs even when the analysis has no
// `aug`.
void symbols(JsonWriter &w, const LrReport &r, const std::vector<int32_t> &syms)
{
    w.begin_array();
    for (int32_t s : syms)
        w.string(s < static_cast<int32_t>(r.g.names.size()) ? r.g.names[s] : r.a->aug->start_name);
    w.end_array();
}

void grammar(JsonWriter &w, const LrReport &r)
{
    const lr::Reduction &red = r.a->reduction;
    w.key("rules").begin_array();
    // The reduced grammar keeps the symbol numbers of r.g, so rule.lhs can index r.g.names
    // directly.
    for (const auto &rule : red.grammar.rules) {
        w.begin_object().key("lhs").string(r.g.names[rule.lhs]).key("alternatives").begin_array();
        for (const auto &alt : rule.alternatives)
            symbols(w, r, alt);
        w.end_array().end_object();
    }
    w.end_array();
    w.key("removed").begin_object().key("nonterminals").begin_array();
    for (int32_t s : red.removed_nonterminals)
        w.string(r.g.names[s]);
    w.end_array().key("alternatives").begin_array();
    // These pairs index the rules of r.g, not of the reduced grammar, where the removed
    // alternatives no longer exist. For the same reason "alternative" holds the symbols themselves
    // here, not a number as in item() and action().
    for (const auto &[rule, alt] : red.removed_alternatives) {
        w.begin_object().key("lhs").string(r.g.names[r.g.rules[rule].lhs]).key("alternative");
        symbols(w, r, r.g.rules[rule].alternatives[alt]);
        w.end_object();
    }
    w.end_array().end_object();
}

// Dereferences `aug` and `table` without a test, so the caller must have checked that the table
// exists, as lr_report_json does.
void state(JsonWriter &w, const lr::Analysis &a, int32_t s)
{
    const Augmented &aug = *a.aug;
    const lr::Collection &states = a.states();
    const lr::Lookaheads *la = a.lookaheads();
    const lr::Table &t = *a.table;
    const auto items = lr::state_items(aug, a.lr0, states, la, s);
    w.begin_object().key("id").integer(s).key("kernel").begin_array();
    // Kernel items are written twice, here and again in "items". lr_json_estimate counts them
    // double to match, so change the two together.
    for (const lr::ItemView &v : items)
        if (v.kernel)
            item(w, aug, la, v);
    w.end_array().key("items").begin_array();
    for (const lr::ItemView &v : items)
        item(w, aug, la, v);
    w.end_array().key("transitions").begin_array();
    for (const lr::Transition &x : states.states[s].transitions)
        w.begin_object().key("symbol").string(aug.name(x.symbol)).key("to").integer(x.to).end_object();
    w.end_array().key("actions").begin_array();
    // t.every is either empty or indexed by state, and a value from 0 up is the production that
    // the state reduces on every lookahead. The emptiness test must come first.
    const bool every = !t.every.empty() && t.every[s] >= 0;
    const auto cells = t.cells_of(s);
    std::size_t next = 0;
    // Merges the state's cells with the full range of lookaheads, which needs the cells in
    // ascending order of lookahead because `next` moves only on a match. With cells for 1 and 3
    // and no `every`, index 0 is skipped, 1 is written, 2 is skipped, 3 is written, and the loop
    // stops. With `every` set, 0 and 2 are written too, as reductions.
    for (int32_t x = 0; x < aug.lookahead_count(); ++x) {
        const bool own = next < cells.size() && cells[next].lookahead == x;
        if (!own && !every)
            continue;
        w.begin_object().key("lookahead");
        lookahead(w, aug, x);
        w.key("actions").begin_array();
        if (own) {
            for (const Action &act : t.actions_of(cells[next]))
                action(w, aug, act);
            ++next;
        } else {
            action(w, aug, Action{Action::Reduce, t.every[s]});
        }
        w.end_array().end_object();
        // Once the last cell is written nothing more can follow, unless `every` still has to fill
        // the remaining lookaheads.
        if (!every && next == cells.size())
            break;
    }
    w.end_array().key("gotos").begin_array();
    // The gotos are the transitions on nonterminals, so these repeat entries already listed under
    // "transitions".
    for (const lr::Transition &x : states.states[s].transitions)
        if (aug.nonterminal(x.symbol))
            w.begin_object().key("nonterminal").string(aug.name(x.symbol)).key("to").integer(x.to).end_object();
    w.end_array().end_object();
}

void conflicts(JsonWriter &w, const LrReport &r)
{
    const lr::Analysis &a = *r.a;
    const Augmented &aug = *a.aug;
    const lr::Table &t = *a.table;
    w.key("conflicts").begin_array();
    for (const lr::Explanation &e : a.explanations) {
        const lr::Cell &cell = t.cells[e.cell];
        const lr::ConflictKinds kinds = lr::conflict_kinds(t.actions_of(cell));
        w.begin_object().key("state").integer(e.state).key("lookahead");
        lookahead(w, aug, cell.lookahead);
        // A cell may hold both kinds of conflict. One with a shift and two reductions gets the
        // kind "shift-reduce", and "reduce_reduce" is true beside it because 2 > 1, so the second
        // conflict is not lost.
        w.key("kind").string(kinds.shift_reduce ? "shift-reduce" : "reduce-reduce");
        w.key("reduce_reduce").boolean(kinds.reductions > 1);
        w.key("actions").begin_array();
        for (const Action &act : t.actions_of(cell))
            action(w, aug, act);
        w.end_array().key("prefix");
        symbols(w, r, e.witness->prefix);
        w.key("example");
        symbols(w, r, e.witness->example);
        w.key("in_lr1");
        // Three outcomes: true, false, or null. Null covers both the kinds other than LALR(1) and
        // a negative in_lr1, so it must not be read as false.
        if (a.kind == lr::Kind::Lalr1 && e.in_lr1 >= 0)
            w.boolean(e.in_lr1 == 1);
        else
            w.null();
        w.end_object();
    }
    w.end_array();
}

}  // namespace

// Follows the layout that state() and conflicts() write and adds an allowance for each part,
// without building any text. The result is a rough size, not a bound, and a new field in the
// document needs its share here.
std::size_t lr_json_estimate(const LrReport &r)
{
    const lr::Analysis &a = *r.a;
    std::size_t bytes = 4096;
    for (const std::string &n : r.g.names)
        bytes += 2 * n.size() + 16;  // the rules and what was removed
    if (!a.table)
        return bytes;
    const lr::Augmented &aug = *a.aug;
    const lr::Table &t = *a.table;
    const lr::Lookaheads *la = a.lookaheads();
    auto name = [&](int32_t symbol) { return aug.name(symbol).size() + 3; };
    auto ahead = [&](int32_t index) { return index == 0 ? 5 : name(aug.terminal_of(index)); };
    // The names of all lookaheads are summed once, before the loop, since each state that reduces
    // on every lookahead would need the same sum.
    std::size_t all_lookaheads = 0;
    for (int32_t x = 0; x < aug.lookahead_count(); ++x)
        all_lookaheads += ahead(x);
    const auto &states = a.states();
    for (std::size_t s = 0; s < states.states.size(); ++s) {
        for (const lr::ItemView &v : lr::state_items(aug, a.lr0, states, la, static_cast<int32_t>(s))) {
            std::size_t item = 64 + name(aug.productions[v.item.production].lhs);
            if (la)
                for (int32_t x : la->pool[v.lookaheads])
                    item += ahead(x) + 1;
            bytes += (v.kernel ? 2 : 1) * item;
        }
        for (const lr::Transition &x : states.states[s].transitions)
            bytes += 2 * (32 + name(x.symbol));
        for (const lr::Cell &c : t.cells_of(static_cast<int32_t>(s)))
            bytes += 40 + ahead(c.lookahead) + 64 * static_cast<std::size_t>(c.count);
        // Such a state writes an entry for each lookahead, so its cost grows with their count.
        // With 50 lookaheads and a left side "E", name() gives 1 + 3 = 4, and the row adds 50 *
        // (96 + 4) = 5000 bytes on top of all_lookaheads.
        if (!t.every.empty() && t.every[s] >= 0)
            bytes += all_lookaheads +
                     static_cast<std::size_t>(aug.lookahead_count()) *
                         (96 + name(aug.productions[t.every[s]].lhs));
    }
    for (const lr::Explanation &e : a.explanations) {
        bytes += 256 + 96 * e.reasons.size();
        for (int32_t x : e.witness->prefix)
            bytes += name(x) + 1;
        for (int32_t x : e.witness->example)
            bytes += name(x) + 1;
    }
    return bytes;
}

std::vector<std::string> lr_report_json(const LrReport &r)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    const lr::Analysis &a = *r.a;
    w.begin_object().key("kind").string(lr::kind_code(a.kind));
    w.key("grammar").string(r.corrected ? "corrected" : "input");
    w.key("corrected_changed").boolean(r.changed);
    w.key("epsilon").string_or_null(r.epsilon.empty() ? nullptr : &r.epsilon);
    w.key("start");
    // The start symbol is the left side of the first rule; a grammar without rules has none.
    if (r.g.rules.empty())
        w.null();
    else
        w.string(r.g.names[r.g.rules[0].lhs]);
    w.key("augmented_start");
    if (a.aug)
        w.string(a.aug->start_name);
    else
        w.null();
    grammar(w, r);
    w.key("states").begin_array();
    // Without a table "states" and "conflicts" are still written, as empty arrays, so the document
    // has the same keys in both cases.
    if (a.table)
        for (std::size_t s = 0; s < a.states().states.size(); ++s)
            state(w, a, static_cast<int32_t>(s));
    w.end_array();
    if (a.table) {
        conflicts(w, r);
    } else {
        w.key("conflicts").begin_array().end_array();
    }
    // This is true also when there is no table, so it means something only together with "tables"
    // on the next line.
    w.key("conflict_free").boolean(!a.table || a.table->conflicts.empty());
    w.key("tables").boolean(a.table.has_value());
    w.key("summary").begin_array();
    for (const lr::Summary &s : a.summary) {
        w.begin_object().key("kind").string(lr::kind_code(s.kind));
        if (s.known) {
            w.key("states").integer(s.states).key("conflicts").integer(s.conflicts);
            w.key("shift_reduce").integer(s.shift_reduce).key("reduce_reduce").integer(s.reduce_reduce);
        } else {
            // A kind with unknown figures keeps the same keys with null, which a reader must not
            // take for zero conflicts.
            w.key("states").null().key("conflicts").null();
            w.key("shift_reduce").null().key("reduce_reduce").null();
        }
        w.end_object();
    }
    w.end_array();
    w.end_object();
    out.put('\n');
    out.finish();
    return parts;
}
