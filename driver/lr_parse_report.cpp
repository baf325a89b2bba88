// lr_parse_report.cpp: the LR parse of a sentence as a step table (the stack of states and
// symbols, the rest of the input, the action), its verdict, the tree of the reductions, and
// the general parser's verdict; also as JSON and as DOT.
#include "driver/lr_parse_report.h"

#include <algorithm>

#include "driver/json_writer.h"
#include "driver/lr_report.h"

using lr::ParseStep;

// The sentence report is built first because the bottom-up part works on its results: the grammar
// in sentence.g and the tokens turned into terminals. The LR parse runs only if the analysis
// produced a table; otherwise r.parse stays at its defaults.
LrParseReport build_lr_parse_report(const textbook::Grammar &g, lr::Kind kind, bool corrected,
                                    bool changed, const std::string &epsilon,
                                    std::string_view text, const sentence::Limits &limits,
                                    const lr::Limits &lr_limits)
{
    LrParseReport r;
    r.sentence = build_sentence_report(g, corrected, changed, epsilon, text, limits);
    // Kept for the text report, which names the limit when the LR(1) automaton outgrew it.
    r.max_lr1_states = lr_limits.max_lr1_states;
    // With an unknown token there is no terminal sequence to parse, so `a` stays null. The text
    // and JSON writers below dereference it, so a caller must check for this case before calling
    // them.
    if (r.sentence.unknown >= 0)
        return r;
    r.a = lr::analyse(r.sentence.g, kind, lr_limits);
    if (r.has_parse())
        r.parse = lr::parse(*r.a->aug, *r.a->table, r.sentence.terminals);
    return r;
}

namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "błąd" has 6
// bytes but width 4; padding by size() would push the columns of the step table out of line.
std::size_t width(const std::string &s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A token index past the end stands for the end of input, placed right behind the last token:
// after "id" at 1:5 it is 1:7. An empty sentence has no token to measure from and gives 1:1.
std::string position(const SentenceReport &r, int32_t token)
{
    if (token < static_cast<int32_t>(r.tokens.size()))
        return std::to_string(r.tokens[token].line) + ":" + std::to_string(r.tokens[token].column);
    if (r.tokens.empty())
        return "1:1";
    const sentence::Token &t = r.tokens.back();
    return std::to_string(t.line) + ":" + std::to_string(t.column + static_cast<int32_t>(t.text.size()));
}

// A step may hold only the top of the stack; a depth greater than the states kept shows that, and
// the cell then opens with "…". A whole stack has one symbol fewer than states, because the bottom
// state was entered by no symbol. States 0 1 6 with symbols E + give "0 E 1 + 6", while the cut
// states 1 6 with the same symbols give "… E 1 + 6".
std::string stack_cell(const lr::Augmented &aug, const ParseStep &s)
{
    std::string out = static_cast<std::size_t>(s.depth) > s.states.size() ? "… " : "";
    const bool whole = s.symbols.size() < s.states.size();
    for (std::size_t i = 0; i < s.states.size(); ++i) {
        // In a whole stack the symbol before state i is number i - 1. For i = 0 the subtraction
        // wraps round, but the test below keeps that value from being used.
        const std::size_t sym = whole ? i - 1 : i;
        if (!(whole && i == 0))
            out += aug.name(s.symbols[sym]) + " ";
        out += std::to_string(s.states[i]) + (i + 1 < s.states.size() ? " " : "");
    }
    return out;
}

// Shows at most lr::SHOWN_STACK tokens from the step's position, with "…" if more follow. When all
// tokens are consumed the loop does not run and only "⊣" is left.
std::string input_cell(const SentenceReport &r, const ParseStep &s)
{
    std::string out;
    const std::size_t end = std::min(r.tokens.size(), static_cast<std::size_t>(s.position) + lr::SHOWN_STACK);
    for (std::size_t i = static_cast<std::size_t>(s.position); i < end; ++i)
        out += r.tokens[i].text + " ";
    return out + (end < r.tokens.size() ? "… ⊣" : "⊣");
}

// Shifts and reductions are wrapped as table actions and printed by lr_text::action, so the steps
// use the same notation as the other LR reports.
std::string action_cell(const LrParseReport &r, const ParseStep &s)
{
    const lr::Augmented &aug = *r.a->aug;
    switch (s.type) {
    case ParseStep::Shift: return lr_text::action(aug, lr::Action{lr::Action::Shift, s.value});
    case ParseStep::Reduce: return lr_text::action(aug, lr::Action{lr::Action::Reduce, s.value});
    case ParseStep::Accept: return "acc";
    case ParseStep::Error: return "błąd";
    case ParseStep::Conflict: return "konflikt";
    }
    return "";
}

// Shared by both verdicts, the LR one and the general one, which use the same convention: an index
// at or past the number of tokens means the end of the sentence.
std::string unexpected(const SentenceReport &r, int32_t token)
{
    return token < static_cast<int32_t>(r.tokens.size())
               ? "nieoczekiwany symbol „" + r.tokens[token].text + "”"
               : "nieoczekiwany koniec zdania (⊣)";
}

// The outcome is read from the last step alone, so the parse must have at least one step. What is
// neither an accept nor a conflict is reported as an error.
std::string verdict(const LrParseReport &r)
{
    const lr::Augmented &aug = *r.a->aug;
    const ParseStep &last = r.parse.steps.back();
    if (last.type == ParseStep::Accept)
        return "Wynik: zdanie zaakceptowane.\n";
    if (last.type == ParseStep::Conflict) {
        const lr::Table &t = *r.a->table;
        // For a conflict step `value` is an index into t.cells, not a state or a production as in
        // the other steps. The state comes from the top of the stack, the last entry of `states`.
        const lr::Cell &c = t.cells[last.value];
        std::string acts;
        for (const lr::Action &a : t.actions_of(c))
            acts += (acts.empty() ? "" : " / ") + lr_text::action(aug, a);
        return "Wynik: analizator zatrzymał się na konflikcie w stanie " +
               std::to_string(last.states.back()) + " przy " + lr_text::lookahead(aug, c.lookahead) +
               ": " + acts + " (miejsce " + position(r.sentence, last.position) + ").\n";
    }
    std::string expected;
    for (int32_t x : r.parse.expected)
        expected += (expected.empty() ? "" : ", ") + lr_text::lookahead(aug, x);
    return "Wynik: błąd w miejscu " + position(r.sentence, last.position) + ": " +
           unexpected(r.sentence, last.position) + "; " +
           (expected.empty() ? std::string("żaden symbol nie może tu wystąpić")
                             : "oczekiwano: " + expected) + ".\n";
}

// The tree in preorder, up to SHOWN_NODES nodes unless `whole`, as the sentence report draws.
void tree_text(const LrParseReport &r, bool whole, std::string &out)
{
    const lr::ParseTree &t = r.parse.tree;
    const lr::Augmented &aug = *r.a->aug;
    // Caps the indentation at 2 * 40 = 80 spaces, since a long list parsed by a recursive rule
    // gives a tree about as deep as the list is long. Below that the depth is printed instead: a
    // node at depth 41 gets 80 spaces and "[41] ".
    constexpr std::size_t kDeepest = 40;
    // An explicit stack of nodes and depths in place of recursion, so a very deep tree cannot
    // exhaust the call stack.
    std::vector<std::pair<int32_t, std::size_t>> todo{{t.root, 0}};
    std::size_t drawn = 0;
    while (!todo.empty()) {
        // The test comes before a node is taken off, so when it fires exactly SHOWN_NODES nodes
        // are drawn and at least one is waiting. A tree of exactly that size ends the loop without
        // the note.
        if (!whole && drawn++ == SHOWN_NODES) {
            out.append("… pominięto węzłów drzewa: ").append(std::to_string(t.nodes.size() - SHOWN_NODES))
                .append(" (z ").append(std::to_string(t.nodes.size()))
                .append("); całe drzewo pokazuje opcja --steps all\n");
            return;
        }
        auto [n, depth] = todo.back();
        todo.pop_back();
        const auto &node = t.nodes[n];
        out += std::string(2 * std::min(depth, kDeepest), ' ');
        if (depth > kDeepest)
            out.append("[").append(std::to_string(depth)).append("] ");
        out += aug.name(node.symbol) + "\n";
        // No token and no children means a reduction by an empty alternative. The ε line is not a
        // node of the tree and does not count towards the limit.
        if (node.token < 0 && node.children.empty())
            out += std::string(2 * std::min(depth + 1, kDeepest), ' ') + "ε\n";
        // Children are pushed from last to first so that the leftmost is popped next, which gives
        // preorder from left to right.
        for (std::size_t i = node.children.size(); i-- > 0;)
            todo.emplace_back(node.children[i], depth + 1);
    }
}

// The order of the tests matters. An unproductive start symbol is reported before the stopping
// place, because no sentence at all could succeed then and blaming a token would mislead.
std::string general_verdict(const SentenceReport &r)
{
    if (r.general.derived)
        return r.general.ambiguous ? "Gramatyka wyprowadza zdanie; ma ono więcej niż jedno drzewo "
                                     "wyprowadzenia (gramatyka jest niejednoznaczna).\n"
                                   : "Gramatyka wyprowadza zdanie.\n";
    if (!r.productive)
        return "Gramatyka nie wyprowadza żadnego zdania: symbol startowy " +
               r.g.names[r.g.rules[0].lhs] + " nie daje żadnego ciągu terminali.\n";
    return "Gramatyka nie wyprowadza zdania: " + unexpected(r, r.general.stop) + " w miejscu " +
           position(r, r.general.stop) + "; żadne wyprowadzenie nie sięga dalej.\n";
}

}  // namespace

std::string lr_parse_report_text(const LrParseReport &r, bool whole)
{
    const SentenceReport &s = r.sentence;
    std::string out = "Zdanie:";
    for (const sentence::Token &t : s.tokens)
        out += " " + t.text;
    out += s.tokens.empty() ? " (puste)\n" : "\n";
    out += s.corrected ? "Gramatyka: poprawiona\n"
                       : s.changed ? "Gramatyka: wejściowa\n"
                                   : "Gramatyka: wejściowa (poprawka niczego nie zmieniła)\n";
    if (!s.epsilon.empty())
        out += "Słowo puste (ε): " + s.epsilon + "\n";
    out += "\nAnaliza wstępująca " + std::string(lr::kind_name(r.a->kind)) + "\n";
    // The two gaps have different causes: no `aug` means that the start symbol derives no string
    // of terminals, while `aug` without a table means that the LR(1) state limit was exceeded.
    // `aug` has to be tested first.
    if (!r.a->aug) {
        out += "Gramatyka nie ma tablic: symbol startowy nie wyprowadza żadnego słowa z terminali.\n";
    } else if (!r.a->table) {
        out += "Automat LR(1) ma więcej niż " + std::to_string(r.max_lr1_states) +
               " stanów; nie zbudowano go.\n";
    } else {
        if (!r.a->table->conflicts.empty())
            out += "Tablica ma konflikty (konfliktów: " + std::to_string(r.a->table->conflicts.size()) +
                   "); analiza zatrzyma się na pierwszym napotkanym.\n";
        // A flat list with three cells to a row, the header first, so i % 3 is the column. Each
        // step must push exactly three cells or the later rows shift.
        std::vector<std::string> cells{"Stos", "Wejście", "Akcja"};
        const std::size_t total = r.parse.steps.size();
        const std::size_t shown = whole ? total : std::min(total, SHOWN_STEPS);
        for (std::size_t i = 0; i < shown; ++i) {
            const ParseStep &st = r.parse.steps[i];
            cells.push_back(stack_cell(*r.a->aug, st));
            cells.push_back(input_cell(s, st));
            cells.push_back(action_cell(r, st));
        }
        // Only the first two columns need a width, since the third ends its line and gets no
        // padding. In a column 9 wide the cell "0" is followed by 9 - 1 + 2 = 10 spaces.
        std::size_t w[2] = {0, 0};
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (i % 3 < 2)
                w[i % 3] = std::max(w[i % 3], width(cells[i]));
        for (std::size_t i = 0; i < cells.size(); i += 3)
            for (std::size_t k = 0; k < 3; ++k)
                out += k < 2 ? cells[i + k] + std::string(w[k] - width(cells[i + k]) + 2, ' ')
                             : cells[i + k] + "\n";
        if (shown < total)
            out.append("… pominięto kroków: ").append(std::to_string(total - shown)).append(" (z ")
                .append(std::to_string(total)).append("); wszystkie pokazuje opcja --steps all\n");
        out += verdict(r);
        if (r.parse.accepted) {
            out += "Drzewo wyprowadzenia (z redukcji):\n";
            tree_text(r, whole, out);
        }
    }
    // Written in every case, also without a table or after a conflict, because the general parser
    // does not depend on the LR table.
    out += "\nAnaliza ogólna (algorytm Earleya)\n" + general_verdict(s);
    return out;
}

std::string lr_parse_report_dot(const LrParseReport &r)
{
    // ordering=out makes Graphviz keep the edges of a node in the order they are written, so the
    // leaves read from left to right as in the sentence.
    std::string out = "digraph drzewo {\n  ordering=out;\n  node [fontname=\"Helvetica\"];\n";
    const lr::ParseTree &t = r.parse.tree;
    for (std::size_t i = 0; i < t.nodes.size(); ++i) {
        const auto &node = t.nodes[i];
        std::string label;
        for (char c : r.a->aug->name(node.symbol)) {
            if (c == '"' || c == '\\')
                label += '\\';
            label += c;
        }
        // Nodes are named by their index in the tree, so an edge can refer to a child that is
        // declared only later; DOT allows that.
        const std::string id = std::string("n").append(std::to_string(i));
        out += "    " + id + " [label=\"" + label + "\"" + (node.token >= 0 ? ", shape=box" : "") + "];\n";
        for (int32_t c : node.children)
            out += "    " + id + " -> n" + std::to_string(c) + ";\n";
        // An empty reduction gets an extra ε node. Its name is the parent's with "e" added, such
        // as n3e, which cannot clash with a name made of "n" and a number.
        if (node.token < 0 && node.children.empty())
            out += "    " + id + "e [label=\"ε\", shape=plaintext];\n    " + id + " -> " + id + "e;\n";
    }
    return out + "}\n";
}

namespace {

void lookahead(JsonWriter &w, const lr::Augmented &aug, int32_t index)
{
    if (index == 0)
        w.null();
    else
        w.string(aug.g->names[aug.terminal_of(index)]);
}

// Writes two keys into an object that the caller has already opened and will close.
void reduce_fields(JsonWriter &w, const lr::Augmented &aug, int32_t production)
{
    const lr::Production &p = aug.productions[production];
    w.key("lhs").string(aug.name(p.lhs)).key("alternative").integer(p.alternative);
}

// Needs both `aug` and the table, and at least one step, so it may be called only when has_parse()
// holds.
void lr_part(JsonWriter &w, const LrParseReport &r)
{
    const lr::Augmented &aug = *r.a->aug;
    const lr::Table &t = *r.a->table;
    w.begin_object().key("conflict_free").boolean(t.conflicts.empty()).key("steps").begin_array();
    for (const ParseStep &st : r.parse.steps) {
        w.begin_object().key("states").begin_array();
        for (int32_t x : st.states)
            w.integer(x);
        w.end_array().key("symbols").begin_array();
        for (int32_t x : st.symbols)
            w.string(aug.name(x));
        // The states and symbols may be just the top of the stack; "stack_depth" gives the full
        // depth, so a reader can tell when they are cut.
        w.end_array().key("stack_depth").integer(st.depth).key("position").integer(st.position);
        switch (st.type) {
        case ParseStep::Shift: w.key("action").string("shift").key("to").integer(st.value); break;
        case ParseStep::Reduce:
            w.key("action").string("reduce");
            reduce_fields(w, aug, st.value);
            break;
        case ParseStep::Accept: w.key("action").string("accept"); break;
        case ParseStep::Error: w.key("action").string("error"); break;
        case ParseStep::Conflict: w.key("action").string("conflict"); break;
        }
        w.end_object();
    }
    w.end_array();
    const ParseStep &last = r.parse.steps.back();
    w.key("result").string(last.type == ParseStep::Accept ? "accepted"
                           : last.type == ParseStep::Conflict ? "conflict" : "error");
    w.key("expected");
    // An empty array and null differ here: the first says that the parse failed where no symbol
    // could follow, the second that it did not end in an error.
    if (last.type == ParseStep::Error) {
        w.begin_array();
        for (int32_t x : r.parse.expected)
            lookahead(w, aug, x);
        w.end_array();
    } else {
        w.null();
    }
    w.key("conflict");
    if (last.type == ParseStep::Conflict) {
        w.begin_object().key("state").integer(last.states.back()).key("lookahead");
        lookahead(w, aug, t.cells[last.value].lookahead);
        w.end_object();
    } else {
        w.null();
    }
    w.key("tree");
    if (r.parse.accepted) {
        w.begin_object().key("root").integer(r.parse.tree.root).key("nodes").begin_array();
        for (const auto &n : r.parse.tree.nodes) {
            w.begin_object().key("symbol").string(aug.name(n.symbol));
            // A leaf carries the index of its token, any other node the alternative it was reduced
            // by. n.production is read only for a node without a token.
            if (n.token >= 0)
                w.key("token").integer(n.token);
            else
                w.key("alternative").integer(aug.productions[n.production].alternative);
            w.key("children").begin_array();
            // Children are indices into this same "nodes" array, so the order of the nodes must
            // stay as it is in the tree.
            for (int32_t c : n.children)
                w.integer(c);
            w.end_array().end_object();
        }
        w.end_array().end_object();
    } else {
        w.null();
    }
    w.end_object();
}

}  // namespace

// Reads r.a->kind and the first rule without a test, so it needs a finished analysis and a grammar
// with at least one rule.
std::string lr_parse_report_json(const LrParseReport &r)
{
    const SentenceReport &s = r.sentence;
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    w.begin_object().key("tokens").begin_array();
    for (const sentence::Token &t : s.tokens)
        w.begin_object().key("text").string(t.text).key("line").integer(t.line)
            .key("column").integer(t.column).end_object();
    w.end_array();
    w.key("grammar").string(s.corrected ? "corrected" : "input");
    w.key("corrected_changed").boolean(s.changed);
    w.key("epsilon").string_or_null(s.epsilon.empty() ? nullptr : &s.epsilon);
    w.key("start").string(s.g.names[s.g.rules[0].lhs]);
    w.key("kind").string(lr::kind_code(r.a->kind));
    w.key("lr");
    // Without a table the whole "lr" part is null, while the general parser's fields below are
    // still written.
    if (r.has_parse())
        lr_part(w, r);
    else
        w.null();
    w.key("derived").boolean(s.general.derived);
    w.key("productive").boolean(s.productive);
    w.key("ambiguous").boolean(s.general.ambiguous);
    w.key("stop");
    // The stopping place has a meaning only for a sentence that was not derived. It is a token
    // index, and the number of tokens stands for the end of input.
    if (s.general.derived)
        w.null();
    else
        w.integer(s.general.stop);
    w.end_object();
    out.put('\n');
    out.finish();
    return joined(parts);
}
