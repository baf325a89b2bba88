// sentence_json.cpp: the sentence report as one JSON document, written while it is made with
// the streaming JsonWriter, keys in reading order. Trees are flat lists of nodes with their
// children's indexes, so that no depth of a tree makes the writer recurse.
#include "driver/conflicts_json.h"
#include "driver/json_writer.h"
#include "driver/sentence_report.h"

using sentence::Action;
using textbook::END_MARKER;

namespace {

// END_MARKER is tested before the lookup because it is no index into g.names; null also keeps the
// end of the input apart from a terminal of whatever spelling.
void symbol(JsonWriter &w, const textbook::Grammar &g, int32_t s)
{
    if (s == END_MARKER)
        w.null();
    else
        w.string(g.names[s]);
}

void symbols(JsonWriter &w, const textbook::Grammar &g, const std::vector<int32_t> &ids)
{
    w.begin_array();
    for (int32_t s : ids)
        symbol(w, g, s);
    w.end_array();
}

const char *action_name(Action a)
{
    switch (a) {
    case Action::Expand: return "expand";
    case Action::Match: return "match";
    case Action::Accept: return "accept";
    case Action::Error: return "error";
    case Action::Conflict: return "conflict";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "";
}

// Only the part of the stack kept in s.top is written, so a stack_depth greater than the length of
// "stack" tells the reader that the rest was cut off.
void step(JsonWriter &w, const SentenceReport &r, const sentence::Step &s)
{
    w.begin_object().key("stack");
    symbols(w, r.g, s.top);
    w.key("stack_depth").integer(s.depth);
    w.key("position").integer(s.position);
    w.key("action").string(action_name(s.action));
    // s.symbol is a nonterminal for Expand and Conflict and a terminal for Match; for Accept and
    // Error it is not looked up at all, and neither key appears.
    if (s.action == Action::Expand || s.action == Action::Conflict)
        w.key("nonterminal").string(r.g.names[s.symbol]);
    if (s.action == Action::Expand)
        w.key("alternative").integer(s.alternative);
    if (s.action == Action::Match)
        w.key("terminal").string(r.g.names[s.symbol]);
    w.end_object();
}

void predictive(JsonWriter &w, const SentenceReport &r)
{
    w.begin_object().key("steps").begin_array();
    for (const sentence::Step &s : r.predictive.steps)
        step(w, r, s);
    w.end_array();
    // back() needs a non-empty list, so a report without steps counts as an error.
    const Action last = r.predictive.steps.empty() ? Action::Error : r.predictive.steps.back().action;
    w.key("result").string(last == Action::Accept     ? "accepted"
                           : last == Action::Conflict ? "conflict"
                                                      : "error");
    // "expected" and "conflict" are written for every result, with null where they do not apply,
    // so the set of keys stays the same.
    w.key("expected");
    if (last == Action::Error)
        symbols(w, r.g, r.predictive.expected);
    else
        w.null();
    w.key("conflict");
    // An index from 0 into r.a.conflicts.
    if (last == Action::Conflict)
        w.integer(r.predictive.conflict);
    else
        w.null();
    w.end_object();
}

// Nodes go out in the order of t.nodes, so "root" and "children" are positions in the "nodes"
// array: children [1,2] name its second and third entries.
void tree(JsonWriter &w, const SentenceReport &r, const sentence::Tree &t, bool present)
{
    if (!present) {
        w.null();
        return;
    }
    w.begin_object().key("root").integer(t.root).key("nodes").begin_array();
    for (const auto &n : t.nodes) {
        w.begin_object().key("symbol").string(r.g.names[n.symbol]);
        // A token of 0 or more marks a leaf and indexes "tokens"; otherwise the node is a
        // nonterminal, and one with no children took an empty alternative.
        if (n.token >= 0)
            w.key("token").integer(n.token);
        else
            w.key("alternative").integer(n.alternative);
        w.key("children").begin_array();
        for (int32_t child : n.children)
            w.integer(child);
        w.end_array().end_object();
    }
    w.end_array().end_object();
}

}  // namespace

std::vector<std::string> sentence_report_json(const SentenceReport &r)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    w.begin_object().key("tokens").begin_array();
    for (const sentence::Token &t : r.tokens)
        w.begin_object()
            .key("text").string(t.text)
            .key("line").integer(t.line)
            .key("column").integer(t.column)
            .end_object();
    w.end_array();
    w.key("grammar").string(r.corrected ? "corrected" : "input");
    w.key("corrected_changed").boolean(r.changed);
    w.key("epsilon");
    if (r.epsilon.empty())
        w.null();
    else
        w.string(r.epsilon);
    // The start symbol is the left side of the first rule, so the grammar must have at least one.
    w.key("start").string(r.g.names[r.g.rules[0].lhs]);
    w.key("ll1").boolean(r.a.ll1());
    w.key("conflicts");
    write_conflicts(w, r.g, JsonNames(r.g.names), r.a, ConflictKeys::Reading);
    w.key("predictive");
    predictive(w, r);
    w.key("derived").boolean(r.general.derived);
    w.key("productive").boolean(r.productive);
    w.key("ambiguous").boolean(r.general.ambiguous);
    // self_deriving is a symbol id or -1, and it is searched for only in ambiguous sentences.
    w.key("infinitely_many").boolean(r.self_deriving >= 0);
    w.key("stop");
    // The token where the general parser stopped, counted from 0; with three tokens, 3 means that
    // the sentence ended too early.
    if (r.general.derived)
        w.null();
    else
        w.integer(r.general.stop);
    w.key("stop_expected");
    // An unproductive start symbol derives no string of terminals, so no symbol could have helped
    // and null is written, though "stop" still holds a number.
    if (r.general.derived || !r.productive)
        w.null();
    else
        symbols(w, r.g, r.general.expected);
    w.key("tree");
    tree(w, r, r.general.tree, r.general.derived);
    w.key("second_tree");
    tree(w, r, r.general.second, r.general.ambiguous);
    w.end_object();
    out.put('\n');
    // The writer's text reaches `parts` through `out`, so this comes after the last write and
    // before the return.
    out.finish();
    return parts;
}
