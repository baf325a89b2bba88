// sentence_report.cpp: the sentence report gathered from one grammar, and its Polish text: the
// predictive parse as a table (or the conflict that stops it), the general parser's verdict and
// the derivation trees as indented text; the trees also as Graphviz DOT.
#include "driver/sentence_report.h"

#include <algorithm>

using sentence::Action;
using sentence::Step;
using textbook::END_MARKER;

SentenceReport build_sentence_report(const textbook::Grammar &g, bool corrected, bool changed,
                                     const std::string &epsilon, std::string_view text,
                                     const sentence::Limits &limits)
{
    SentenceReport r;
    r.g = epsilon.empty() ? g : textbook::with_epsilon(g, epsilon);
    r.corrected = corrected;
    r.changed = changed;
    // A name that is no terminal of the grammar (a rule's name, say) reads as nothing: the
    // report does not claim an empty word that changes nothing.
    const auto named = std::find(g.names.begin(), g.names.end(), epsilon);
    if (named != g.names.end() && g.terminal_pos[named - g.names.begin()] >= 0)
        r.epsilon = epsilon;
    r.tokens = sentence::tokenize(text);
    r.terminals = sentence::terminal_ids(r.g, r.tokens, r.unknown);
    if (r.unknown >= 0)
        return r;
    r.productive = sentence::start_is_productive(r.g);
    r.a = textbook::analyse(r.g);
    r.left = textbook::left_recursion(r.g, r.a.nullable);
    r.predictive = sentence::parse_predictive(r.g, r.a, r.terminals);
    r.general = sentence::parse_general(r.g, r.terminals, limits);
    return r;
}

namespace {

// ==== pieces of text ====

std::string symbol(const textbook::Grammar &g, int32_t s)
{
    return s == END_MARKER ? "⊣" : g.names[s];
}

std::string alternative(const textbook::Grammar &g, int32_t rule, int32_t alt)
{
    std::string out = g.names[g.rules[rule].lhs] + " →";
    const auto &seq = g.rules[rule].alternatives[alt];
    for (int32_t s : seq)
        out += " " + g.names[s];
    return seq.empty() ? out + " ε" : out;
}

std::string list(const textbook::Grammar &g, const std::vector<int32_t> &ids)
{
    std::string out;
    for (int32_t s : ids) {
        if (!out.empty())
            out += ", ";
        out += symbol(g, s);
    }
    return out;
}

// Characters, not bytes: the columns line up for ε, ⊣ and →.
std::size_t width(const std::string &s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A position in the sentence: a token's line and column, or the place just after the last.
std::string position(const SentenceReport &r, int32_t token)
{
    if (token < static_cast<int32_t>(r.tokens.size())) {
        const sentence::Token &t = r.tokens[token];
        return std::to_string(t.line) + ":" + std::to_string(t.column);
    }
    if (r.tokens.empty())
        return "1:1";
    const sentence::Token &t = r.tokens.back();
    return std::to_string(t.line) + ":" + std::to_string(t.column + static_cast<int32_t>(t.text.size()));
}

std::string token_name(const SentenceReport &r, int32_t token)
{
    return "„" + r.tokens[token].text + "”";
}

// The token where a parse stopped, as the messages name it.
std::string unexpected(const SentenceReport &r, int32_t token)
{
    return token < static_cast<int32_t>(r.tokens.size()) ? "nieoczekiwany symbol " + token_name(r, token)
                                                         : "nieoczekiwany koniec zdania (⊣)";
}

std::string conflict_text(const SentenceReport &r, const textbook::Conflict &c)
{
    std::string out = r.g.names[r.g.rules[c.rule].lhs] + " przy " + symbol(r.g, c.lookahead) +
                      ": alternatywy";
    for (std::size_t i = 0; i < c.alternatives.size(); ++i)
        out += (i ? ", " : " ") + std::to_string(c.alternatives[i] + 1) + " (" +
               alternative(r.g, c.rule, c.alternatives[i]) + ")";
    return out + (c.first_follow ? ", konflikt FIRST/FOLLOW" : ", konflikt FIRST/FIRST");
}

// ==== the step table ====

std::string stack_cell(const SentenceReport &r, const Step &s)
{
    std::string out;
    for (int32_t x : s.top) {
        if (!out.empty())
            out += ' ';
        out += symbol(r.g, x);
    }
    return static_cast<std::size_t>(s.depth) > s.top.size() ? out + " …" : out;
}

std::string input_cell(const SentenceReport &r, const Step &s)
{
    std::string out;
    const std::size_t end = std::min(r.tokens.size(), static_cast<std::size_t>(s.position) + sentence::SHOWN_STACK);
    for (std::size_t i = static_cast<std::size_t>(s.position); i < end; ++i)
        out += r.tokens[i].text + " ";
    return out + (end < r.tokens.size() ? "… ⊣" : "⊣");
}

std::string action_cell(const SentenceReport &r, const Step &s)
{
    switch (s.action) {
    case Action::Expand: return alternative(r.g, r.g.rule_of[s.symbol], s.alternative);
    case Action::Match: return "dopasowanie " + r.g.names[s.symbol];
    case Action::Accept: return "akceptacja";
    case Action::Error: return "błąd";
    case Action::Conflict: return "konflikt";
    }
    return "";
}

void step_table(const SentenceReport &r, std::string &out)
{
    std::vector<std::string> cells{"Stos", "Wejście", "Akcja"};
    for (const Step &s : r.predictive.steps) {
        cells.push_back(stack_cell(r, s));
        cells.push_back(input_cell(r, s));
        cells.push_back(action_cell(r, s));
    }
    std::size_t w[2] = {0, 0};
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (i % 3 < 2)
            w[i % 3] = std::max(w[i % 3], width(cells[i]));
    for (std::size_t i = 0; i < cells.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k)
            out += k < 2 ? cells[i + k] + std::string(w[k] - width(cells[i + k]) + 2, ' ')
                         : cells[i + k] + "\n";
}

// "oczekiwano: …" with the tokens that the table allows there; an empty row allows none.
std::string expected_text(const SentenceReport &r)
{
    const std::string tokens = list(r.g, r.predictive.expected);
    return tokens.empty() ? "żaden symbol nie może tu wystąpić" : "oczekiwano: " + tokens;
}

// The verdict of the predictive parse after its table.
std::string predictive_verdict(const SentenceReport &r)
{
    const Step &last = r.predictive.steps.back();
    switch (last.action) {
    case Action::Accept: return "Wynik: zdanie zaakceptowane.\n";
    case Action::Conflict:
        return "Wynik: analizator predykcyjny zatrzymał się na konflikcie " +
               conflict_text(r, r.a.conflicts[r.predictive.conflict]) + ".\n";
    default:
        return "Wynik: błąd w miejscu " + position(r, last.position) + ": " +
               unexpected(r, last.position) + "; " + expected_text(r) + ".\n";
    }
}

void predictive_part(const SentenceReport &r, std::string &out)
{
    out += "\nAnaliza predykcyjna LL(1)\n";
    if (!r.a.ll1()) {
        out += "Gramatyka nie jest LL(1) (konfliktów: " + std::to_string(r.a.conflicts.size()) + ").\n";
        if (!r.left.empty()) {
            out += "Rekursja lewostronna:";
            for (std::size_t i = 0; i < r.left.size(); ++i) {
                out += i ? "; " : " ";
                for (std::size_t k = 0; k < r.left[i].cycle.size(); ++k)
                    out += (k ? " → " : "") + r.g.names[r.g.rules[r.left[i].cycle[k]].lhs];
            }
            out += "\n";
        }
    }
    step_table(r, out);
    out += predictive_verdict(r);
}

// ==== trees ====

constexpr std::size_t DEEPEST_INDENT = 40;  // levels drawn by indentation; deeper ones numbered

void tree_text(const SentenceReport &r, const sentence::Tree &t, std::string &out)
{
    std::vector<std::pair<int32_t, std::size_t>> todo{{t.root, 0}};  // node, depth
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        const auto &node = t.nodes[n];
        out += std::string(2 * std::min(depth, DEEPEST_INDENT), ' ');
        if (depth > DEEPEST_INDENT) {
            out += '[';
            out += std::to_string(depth);
            out += "] ";
        }
        out += r.g.names[node.symbol] + "\n";
        if (node.token < 0 && node.children.empty())
            out += std::string(2 * std::min(depth + 1, DEEPEST_INDENT), ' ') + "ε\n";
        for (std::size_t i = node.children.size(); i-- > 0;)
            todo.emplace_back(node.children[i], depth + 1);
    }
}

std::string general_verdict(const SentenceReport &r)
{
    if (r.general.derived)
        return "Gramatyka wyprowadza zdanie.\n";
    if (!r.productive)
        return "Gramatyka nie wyprowadza żadnego zdania: symbol startowy " + r.g.names[r.g.rules[0].lhs] +
               " nie daje żadnego ciągu terminali.\n";
    return "Gramatyka nie wyprowadza zdania: " + unexpected(r, r.general.stop) + " w miejscu " +
           position(r, r.general.stop) + "; żadne wyprowadzenie nie sięga dalej.\n";
}

void general_part(const SentenceReport &r, std::string &out)
{
    out += "\nAnaliza ogólna (algorytm Earleya)\n" + general_verdict(r);
    if (!r.general.derived)
        return;
    out += "Drzewo wyprowadzenia:\n";
    tree_text(r, r.general.tree, out);
    if (r.general.ambiguous) {
        out += "Zdanie ma więcej niż jedno drzewo wyprowadzenia (gramatyka jest niejednoznaczna).\n"
               "Drugie drzewo:\n";
        tree_text(r, r.general.second, out);
    }
}

std::string dot_label(const std::string &s)
{
    std::string out = "\"";
    for (char c : s)
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

void tree_dot(const SentenceReport &r, const sentence::Tree &t, const std::string &prefix, std::string &out)
{
    for (std::size_t i = 0; i < t.nodes.size(); ++i) {
        const auto &node = t.nodes[i];
        const std::string id = prefix + std::to_string(i);
        out += "    " + id + " [label=" + dot_label(r.g.names[node.symbol]) +
               (node.token >= 0 ? ", shape=box" : "") + "];\n";
        for (int32_t c : node.children)
            out += "    " + id + " -> " + prefix + std::to_string(c) + ";\n";
        if (node.token < 0 && node.children.empty())
            out += "    " + id + "e [label=\"ε\", shape=plaintext];\n    " + id + " -> " + id + "e;\n";
    }
}

}  // namespace

std::string sentence_report_text(const SentenceReport &r)
{
    std::string out = "Zdanie:";
    for (const sentence::Token &t : r.tokens)
        out += " " + t.text;
    out += r.tokens.empty() ? " (puste)\n" : "\n";
    out += r.corrected ? "Gramatyka: poprawiona\n"
                       : r.changed ? "Gramatyka: wejściowa\n"
                                   : "Gramatyka: wejściowa (poprawka niczego nie zmieniła)\n";
    if (!r.epsilon.empty())
        out += "Słowo puste (ε): " + r.epsilon + "\n";
    predictive_part(r, out);
    general_part(r, out);
    return out;
}

// One digraph; a second tree, when there is one, beside the first in a cluster of its own.
std::string sentence_report_dot(const SentenceReport &r)
{
    std::string out = "digraph drzewo {\n  ordering=out;\n  node [fontname=\"Helvetica\"];\n";
    if (!r.general.ambiguous) {
        tree_dot(r, r.general.tree, "n", out);
    } else {
        out += "  subgraph cluster_1 {\n    label=\"drzewo 1\";\n";
        tree_dot(r, r.general.tree, "a", out);
        out += "  }\n  subgraph cluster_2 {\n    label=\"drzewo 2\";\n";
        tree_dot(r, r.general.second, "b", out);
        out += "  }\n";
    }
    return out + "}\n";
}

std::string sentence_failure(const SentenceReport &r)
{
    if (r.unknown >= 0)
        return position(r, r.unknown) + ": " + token_name(r, r.unknown) +
               " nie jest symbolem terminalnym gramatyki";
    if (r.general.derived)
        return "";
    if (!r.productive)
        return position(r, 0) + ": gramatyka nie wyprowadza żadnego zdania (symbol startowy " +
               r.g.names[r.g.rules[0].lhs] + " nie daje żadnego ciągu terminali)";
    if (r.a.ll1() && !r.predictive.steps.empty()) {
        const int32_t at = r.predictive.steps.back().position;
        return position(r, at) + ": zdanie nie jest wyprowadzalne: " + unexpected(r, at) +
               "; " + expected_text(r);
    }
    return position(r, r.general.stop) + ": zdanie nie jest wyprowadzalne: " + unexpected(r, r.general.stop);
}
