// sentence_json.cpp: the sentence report as one JSON document, written with nlohmann::json.
// Trees are flat lists of nodes with their children's indexes, so that no depth of a tree
// makes the writer recurse.
#include <nlohmann/json.hpp>

#include "driver/sentence_report.h"

using Json = nlohmann::ordered_json;
using sentence::Action;
using textbook::END_MARKER;

namespace {

Json symbol(const textbook::Grammar &g, int32_t s)
{
    return s == END_MARKER ? Json(nullptr) : Json(g.names[s]);
}

Json symbols(const textbook::Grammar &g, const std::vector<int32_t> &ids)
{
    Json out = Json::array();
    for (int32_t s : ids)
        out.push_back(symbol(g, s));
    return out;
}

Json conflicts(const SentenceReport &r)
{
    Json out = Json::array();
    for (const textbook::Conflict &c : r.a.conflicts)
        out.push_back({{"nonterminal", r.g.names[r.g.rules[c.rule].lhs]},
                       {"lookahead", symbol(r.g, c.lookahead)},
                       {"alternatives", c.alternatives},
                       {"kind", c.first_follow ? "first-follow" : "first-first"}});
    return out;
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
    return "";
}

Json step(const SentenceReport &r, const sentence::Step &s)
{
    Json out = {{"stack", symbols(r.g, s.top)}, {"stack_depth", s.depth},
                {"position", s.position}, {"action", action_name(s.action)}};
    if (s.action == Action::Expand || s.action == Action::Conflict)
        out["nonterminal"] = r.g.names[s.symbol];
    if (s.action == Action::Expand)
        out["alternative"] = s.alternative;
    if (s.action == Action::Match)
        out["terminal"] = r.g.names[s.symbol];
    return out;
}

Json predictive(const SentenceReport &r)
{
    Json steps = Json::array();
    for (const sentence::Step &s : r.predictive.steps)
        steps.push_back(step(r, s));
    const Action last = r.predictive.steps.empty() ? Action::Error : r.predictive.steps.back().action;
    return {{"steps", std::move(steps)},
            {"result", last == Action::Accept ? "accepted" : last == Action::Conflict ? "conflict" : "error"},
            {"expected", last == Action::Error ? symbols(r.g, r.predictive.expected) : Json(nullptr)},
            {"conflict", last == Action::Conflict ? Json(r.predictive.conflict) : Json(nullptr)}};
}

Json tree(const SentenceReport &r, const sentence::Tree &t, bool present)
{
    if (!present)
        return nullptr;
    Json nodes = Json::array();
    for (const auto &n : t.nodes) {
        Json node = {{"symbol", r.g.names[n.symbol]}};
        if (n.token >= 0)
            node["token"] = n.token;
        else
            node["alternative"] = n.alternative;
        node["children"] = n.children;
        nodes.push_back(std::move(node));
    }
    return {{"root", t.root}, {"nodes", std::move(nodes)}};
}

}  // namespace

std::string sentence_report_json(const SentenceReport &r)
{
    Json tokens = Json::array();
    for (const sentence::Token &t : r.tokens)
        tokens.push_back({{"text", t.text}, {"line", t.line}, {"column", t.column}});
    Json stop = nullptr;
    if (!r.general.derived)
        stop = r.general.stop;
    Json doc = {{"tokens", std::move(tokens)},
                {"grammar", r.corrected ? "corrected" : "input"},
                {"corrected_changed", r.changed},
                {"epsilon", r.epsilon.empty() ? Json(nullptr) : Json(r.epsilon)},
                {"start", r.g.names[r.g.rules[0].lhs]},
                {"ll1", r.a.ll1()},
                {"conflicts", conflicts(r)},
                {"predictive", predictive(r)},
                {"derived", r.general.derived},
                {"productive", r.productive},
                {"ambiguous", r.general.ambiguous},
                {"stop", stop},
                {"tree", tree(r, r.general.tree, r.general.derived)},
                {"second_tree", tree(r, r.general.second, r.general.ambiguous)}};
    return doc.dump() + "\n";
}
