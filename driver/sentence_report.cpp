// sentence_report.cpp: the sentence report gathered from one grammar, and its Polish text: the
// predictive parse as a table (or the conflict that stops it), the general parser's verdict and
// the derivation trees as indented text; the trees also as Graphviz DOT.
#include "driver/sentence_report.h"

#include "driver/textbook_report.h"
#include "engine/textbook/graph.h"

#include <algorithm>
#include <unordered_set>

#include "engine/reader/byte_classes.h"

using sentence::Action;
using sentence::Step;
using textbook::END_MARKER;

// The characters that tokenize() passes over without a blank's reason: a letter beyond ASCII,
// a digit, "|", a control byte. A byte that starts no UTF-8 character is named by its code.
static void skipped_characters(std::string_view text, SentenceReport &r)
{
    auto blank = [](unsigned char b) {
        return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\v' || b == '\f';
    };
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (is_symbol_letter(b) || is_symbol_character(b) || blank(b)) {
            ++i;
            continue;
        }
        std::size_t n = 1;  // the length of the character that b starts
        if (b >= 0xC2 && b < 0xE0)
            n = 2;
        else if (b >= 0xE0 && b < 0xF0)
            n = 3;
        else if (b >= 0xF0 && b < 0xF5)
            n = 4;
        bool valid = b < 0x80 || n > 1;
        for (std::size_t k = 1; valid && k < n; ++k)
            valid = i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && n > 2) {  // no overlong form, no surrogate, nothing past U+10FFFF
            const auto second = static_cast<unsigned char>(text[i + 1]);
            valid = !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second >= 0xA0) &&
                    !(b == 0xF0 && second < 0x90) && !(b == 0xF4 && second >= 0x90);
        }
        std::string shown;
        if (!valid || b < 0x20 || b == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            shown = std::string("bajt 0x") + hex[b >> 4] + hex[b & 15];
            n = 1;
        } else {
            shown = "„" + std::string(text.substr(i, n)) + "”";
        }
        i += n;
        if (!seen.insert(shown).second)
            continue;
        if (r.skipped.size() == SHOWN_SKIPPED) {
            r.more_skipped = true;
            return;
        }
        r.skipped.push_back(std::move(shown));
    }
}

// A nonterminal of a tree that derives itself alone (A ⇒⁺ A: an alternative of A is B with
// the rest deriving the empty word, and so on back to A), or -1. Such a node can be repeated
// in the tree without end, so the sentence has infinitely many trees.
static int32_t self_deriving_node(const SentenceReport &r, const sentence::Tree &t)
{
    const textbook::Grammar &g = r.g;
    textbook::ListBuilder unit;
    for (std::size_t k = 0; k < g.rules.size(); ++k)
        for (const auto &alt : g.rules[k].alternatives) {
            std::size_t solid = 0;  // symbols that do not derive the empty word
            int32_t last_solid = -1;
            for (int32_t s : alt)
                if (g.rule_of[s] < 0 || !r.a.nullable[g.rule_of[s]]) {
                    ++solid;
                    last_solid = s;
                }
            if (solid == 1 && g.rule_of[last_solid] >= 0)
                unit.add(static_cast<int32_t>(k), g.rule_of[last_solid]);
            if (solid == 0)
                for (int32_t s : alt)
                    unit.add(static_cast<int32_t>(k), g.rule_of[s]);
        }
    const textbook::Edges edges = unit.build(static_cast<int32_t>(g.rules.size()));
    int32_t count = 0;
    const std::vector<int32_t> comp = textbook::components(edges, count);
    std::vector<int32_t> size(count, 0);
    for (int32_t c : comp)
        ++size[c];
    for (const auto &node : t.nodes) {
        const int32_t k = node.token < 0 ? g.rule_of[node.symbol] : -1;
        if (k >= 0 && (size[comp[k]] > 1 || std::binary_search(edges[k].begin(), edges[k].end(), k)))
            return node.symbol;
    }
    return -1;
}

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
    skipped_characters(text, r);
    r.terminals = sentence::terminal_ids(r.g, r.tokens, r.unknown);
    if (r.unknown >= 0)
        return r;
    r.productive = sentence::start_is_productive(r.g);
    r.a = textbook::analyse(r.g);
    r.left = textbook::left_recursion(r.g, r.a.nullable);
    r.predictive = sentence::parse_predictive(r.g, r.a, r.terminals);
    r.general = sentence::parse_general(r.g, r.terminals, limits);
    if (r.general.ambiguous) {
        r.self_deriving = self_deriving_node(r, r.general.tree);
        if (r.self_deriving < 0)
            r.self_deriving = self_deriving_node(r, r.general.second);
    }
    return r;
}

namespace {

// ==== pieces of text ====

std::string symbol(const textbook::Grammar &g, int32_t s)
{
    return s == END_MARKER ? "⊣" : g.names[s];
}

// "E → E + T", appended to `out`.
void append_alternative(std::string &out, const textbook::Grammar &g, int32_t rule, int32_t alt)
{
    out += g.names[g.rules[rule].lhs];
    out += " →";
    const auto &seq = g.rules[rule].alternatives[alt];
    for (int32_t s : seq) {
        out += ' ';
        out += g.names[s];
    }
    if (seq.empty())
        out += " ε";
}

std::string alternative(const textbook::Grammar &g, int32_t rule, int32_t alt)
{
    std::string out;
    append_alternative(out, g, rule, alt);
    return out;
}

// Characters, not bytes: the columns line up for ε, ⊣ and →.
std::size_t width(std::string_view s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A position in the sentence: a token's line and column, or the place just after the last.
std::pair<int32_t, int32_t> place(const SentenceReport &r, int32_t token)
{
    if (token < static_cast<int32_t>(r.tokens.size()))
        return {r.tokens[token].line, r.tokens[token].column};
    if (r.tokens.empty())
        return {1, 1};
    const sentence::Token &t = r.tokens.back();
    return {t.line, t.column + static_cast<int32_t>(t.text.size())};
}

// "2:5", as an error line's position reads.
std::string position(const SentenceReport &r, int32_t token)
{
    const auto [line, column] = place(r, token);
    return std::to_string(line) + ":" + std::to_string(column);
}

// "wiersz 2, kolumna 5" as the report says it, or "w wierszu 2, kolumnie 5".
std::string position_words(const SentenceReport &r, int32_t token, bool in = false)
{
    const auto [line, column] = place(r, token);
    return (in ? "w wierszu " : "wiersz ") + std::to_string(line) + (in ? ", kolumnie " : ", kolumna ") +
           std::to_string(column);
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

// The cells are appended straight to the report: no string is made per cell.

// The widths of the cells, known before they are written: each symbol's name measured once,
// and the rest of the input read from one string of all the tokens with a blank behind each.
class StepCells {
public:
    explicit StepCells(const SentenceReport &r) : r_(r)
    {
        name_width_.reserve(r.g.names.size());
        for (const std::string &name : r.g.names)
            name_width_.push_back(width(name));
        token_at_.reserve(r.tokens.size() + 1);
        token_chars_.reserve(r.tokens.size() + 1);
        std::size_t chars = 0;
        for (const sentence::Token &t : r.tokens) {
            token_at_.push_back(tokens_.size());
            token_chars_.push_back(chars);
            tokens_ += t.text;
            tokens_ += ' ';
            chars += width(t.text) + 1;
        }
        token_at_.push_back(tokens_.size());
        token_chars_.push_back(chars);
    }

    std::size_t stack_width(const Step &s) const
    {
        std::size_t w = s.top.empty() ? 0 : s.top.size() - 1;
        for (int32_t x : s.top)
            w += x == END_MARKER ? 1 : name_width_[x];
        return w + (static_cast<std::size_t>(s.depth) > s.top.size() ? 2 : 0);
    }
    void append_stack(std::string &out, const Step &s) const
    {
        for (std::size_t i = 0; i < s.top.size(); ++i) {
            if (i)
                out += ' ';
            if (s.top[i] == END_MARKER)
                out += "⊣";
            else
                out += r_.g.names[s.top[i]];
        }
        if (static_cast<std::size_t>(s.depth) > s.top.size())
            out += " …";
    }

    // The tokens from the step's position on, at most SHOWN_STACK of them, then "⊣" (after
    // "… " when some were left out).
    std::size_t input_width(const Step &s) const
    {
        const std::size_t from = static_cast<std::size_t>(s.position), end = input_end(s);
        return token_chars_[end] - token_chars_[from] + (end < r_.tokens.size() ? 3 : 1);
    }
    void append_input(std::string &out, const Step &s) const
    {
        const std::size_t from = static_cast<std::size_t>(s.position), end = input_end(s);
        out.append(tokens_, token_at_[from], token_at_[end] - token_at_[from]);
        out += end < r_.tokens.size() ? "… ⊣" : "⊣";
    }

private:
    std::size_t input_end(const Step &s) const
    {
        return std::min(r_.tokens.size(), static_cast<std::size_t>(s.position) + sentence::SHOWN_STACK);
    }

    const SentenceReport &r_;
    std::vector<std::size_t> name_width_;   // by symbol id: its name's width in characters
    std::string tokens_;                    // every token followed by a blank
    std::vector<std::size_t> token_at_;     // by token (and one past the last): its place in tokens_
    std::vector<std::size_t> token_chars_;  // the same in characters
};

void append_action_cell(std::string &out, const SentenceReport &r, const Step &s)
{
    switch (s.action) {
    case Action::Expand: append_alternative(out, r.g, r.g.rule_of[s.symbol], s.alternative); return;
    case Action::Match:
        out += "dopasowanie ";
        out += r.g.names[s.symbol];
        return;
    case Action::Accept: out += "akceptacja"; return;
    case Action::Error: out += "błąd"; return;
    case Action::Conflict: out += "konflikt"; return;
    }
}

// The steps up to SHOWN_STEPS (all when `whole`), then one line with how many were left out.
// The two padded columns' widths are measured first, without writing the cells.
void step_table(const SentenceReport &r, bool whole, std::string &out)
{
    const std::size_t total = r.predictive.steps.size();
    const std::size_t shown = whole ? total : std::min(total, SHOWN_STEPS);
    const StepCells cells(r);
    std::size_t w[2] = {width("Stos"), width("Wejście")};
    for (std::size_t i = 0; i < shown; ++i) {
        const Step &s = r.predictive.steps[i];
        w[0] = std::max(w[0], cells.stack_width(s));
        w[1] = std::max(w[1], cells.input_width(s));
    }
    auto pad = [&](std::size_t written, std::size_t column) { out.append(w[column] - written + 2, ' '); };
    out += "Stos";
    pad(width("Stos"), 0);
    out += "Wejście";
    pad(width("Wejście"), 1);
    out += "Akcja\n";
    for (std::size_t i = 0; i < shown; ++i) {
        const Step &s = r.predictive.steps[i];
        cells.append_stack(out, s);
        pad(cells.stack_width(s), 0);
        cells.append_input(out, s);
        pad(cells.input_width(s), 1);
        append_action_cell(out, r, s);
        out += '\n';
    }
    if (shown < total)
        out += "… pominięto kroków: " + std::to_string(total - shown) + " (z " + std::to_string(total) +
               "); wszystkie pokazuje opcja --steps all\n";
}

// "oczekiwano: „(”, „a”, ⊣" with the symbols allowed there, quoted as the unexpected one is;
// none allows nothing.
std::string expected_text(const SentenceReport &r, const std::vector<int32_t> &expected)
{
    std::string out;
    for (int32_t s : expected)
        out += (out.empty() ? "" : ", ") + (s == END_MARKER ? std::string("⊣") : "„" + r.g.names[s] + "”");
    return out.empty() ? "żaden symbol nie może tu wystąpić" : "oczekiwano: " + out;
}

std::string expected_text(const SentenceReport &r)
{
    return expected_text(r, r.predictive.expected);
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
        return "Wynik: błąd " + position_words(r, last.position, true) + ": " +
               unexpected(r, last.position) + "; " + expected_text(r) + ".\n";
    }
}

void predictive_part(const SentenceReport &r, bool whole, std::string &out)
{
    out += "\nAnaliza predykcyjna LL(1)\n";
    if (!r.a.ll1()) {
        out += "Gramatyka nie jest LL(1) (konfliktów: " + std::to_string(r.a.conflicts.size()) + ").\n";
        if (!r.left.empty()) {
            out += "Rekursja lewostronna:";
            for (std::size_t i = 0; i < r.left.size(); ++i)
                out += (i ? "; " : " ") + cycle_text(r.g, r.left[i]);
            out += "\n";
        }
    }
    step_table(r, whole, out);
    out += predictive_verdict(r);
}

// ==== trees ====

constexpr std::size_t DEEPEST_INDENT = 40;  // levels drawn by indentation; deeper ones numbered

// The tree in preorder, up to SHOWN_NODES nodes unless `whole`, then a line with how many
// were left out.
void tree_text(const SentenceReport &r, const sentence::Tree &t, bool whole, std::string &out)
{
    std::vector<std::pair<int32_t, std::size_t>> todo{{t.root, 0}};  // node, depth
    std::size_t drawn = 0;
    while (!todo.empty()) {
        if (!whole && drawn == SHOWN_NODES) {
            out += "… pominięto węzłów drzewa: " + std::to_string(t.nodes.size() - drawn) + " (z " +
                   std::to_string(t.nodes.size()) + "); całe drzewo pokazuje opcja --steps all\n";
            return;
        }
        ++drawn;
        auto [n, depth] = todo.back();
        todo.pop_back();
        const auto &node = t.nodes[n];
        out.append(2 * std::min(depth, DEEPEST_INDENT), ' ');
        if (depth > DEEPEST_INDENT) {
            out += '[';
            out += std::to_string(depth);
            out += "] ";
        }
        out += r.g.names[node.symbol];
        out += '\n';
        if (node.token < 0 && node.children.empty()) {
            out.append(2 * std::min(depth + 1, DEEPEST_INDENT), ' ');
            out += "ε\n";
        }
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
    return "Gramatyka nie wyprowadza zdania: " + unexpected(r, r.general.stop) + " " +
           position_words(r, r.general.stop, true) + "; żadne wyprowadzenie nie sięga dalej; " +
           expected_text(r, r.general.expected) + ".\n";
}


// The first node, in preorder, where two trees of one sentence part: "E (wiersz 1, kolumna 1):
// w pierwszym drzewie E → E + T, w drugim E → T". Both derive the same tokens, so nodes that
// take the same alternative have children that pair off.
std::string first_difference(const SentenceReport &r, const sentence::Tree &a, const sentence::Tree &b)
{
    std::vector<std::pair<int32_t, int32_t>> todo{{a.root, b.root}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        const auto &p = a.nodes[x], &q = b.nodes[y];
        if (p.token >= 0 || q.token >= 0)
            continue;
        if (p.symbol != q.symbol || p.alternative != q.alternative ||
            p.children.size() != q.children.size()) {
            // The node's first token: its leftmost leaf, when it covers one.
            int32_t at = x;
            while (a.nodes[at].token < 0 && !a.nodes[at].children.empty())
                at = a.nodes[at].children.front();
            const int32_t rule = r.g.rule_of[p.symbol];
            std::string out = r.g.names[p.symbol];
            if (a.nodes[at].token >= 0)
                out += " (" + position_words(r, a.nodes[at].token) + ")";
            return out + ": w pierwszym drzewie " + alternative(r.g, rule, p.alternative) +
                   ", w drugim " + alternative(r.g, r.g.rule_of[q.symbol], q.alternative);
        }
        for (std::size_t i = p.children.size(); i-- > 0;)
            todo.emplace_back(p.children[i], q.children[i]);
    }
    return "";
}

void general_part(const SentenceReport &r, bool whole, std::string &out)
{
    out += "\nAnaliza ogólna (algorytm Earleya)\n" + general_verdict(r);
    if (!r.general.derived)
        return;
    out += "Drzewo wyprowadzenia:\n";
    tree_text(r, r.general.tree, whole, out);
    if (r.general.ambiguous) {
        const int32_t cycle = r.self_deriving;
        if (cycle >= 0)
            out += "Zdanie ma nieskończenie wiele drzew wyprowadzenia: symbol " + r.g.names[cycle] +
                   " wyprowadza sam siebie (" + r.g.names[cycle] + " ⇒⁺ " + r.g.names[cycle] +
                   "), więc w drzewie można go powtarzać bez końca (gramatyka jest niejednoznaczna).\n";
        else
            out += "Zdanie ma więcej niż jedno drzewo wyprowadzenia (gramatyka jest niejednoznaczna).\n";
        const std::string where = first_difference(r, r.general.tree, r.general.second);
        if (!where.empty())
            out += "Drzewa różnią się najpierw w węźle " + where + ".\n";
        out += "Drugie drzewo:\n";
        tree_text(r, r.general.second, whole, out);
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

// The sentence as its tokens were written: a blank between two only where the sentence had
// something between them; at most SHOWN_SENTENCE characters.
static std::string echo(const SentenceReport &r)
{
    std::string out;
    std::size_t chars = 0, total = 0;
    for (std::size_t i = 0; i < r.tokens.size(); ++i) {
        const sentence::Token &t = r.tokens[i];
        const bool apart = i > 0 && (t.line != r.tokens[i - 1].line ||
                                     t.column != r.tokens[i - 1].column +
                                                     static_cast<int32_t>(r.tokens[i - 1].text.size()));
        const std::size_t n = t.text.size() + (apart ? 1 : 0);
        total += n;
        if (chars + n <= SHOWN_SENTENCE) {
            out += apart ? " " + t.text : t.text;
            chars += n;
        }
    }
    if (total > chars)
        out += " … (pokazano znaków: " + std::to_string(chars) + " z " + std::to_string(total) + ")";
    return out;
}

// The rules of the grammar that parses, when it is the corrected one: its trees use them.
static void grammar_rules(const SentenceReport &r, std::string &out)
{
    out += "Reguły gramatyki poprawionej:\n";
    for (std::size_t k = 0; k < r.g.rules.size(); ++k) {
        const auto &rule = r.g.rules[k];
        out += "  " + r.g.names[rule.lhs] + " ::=";
        for (std::size_t i = 0; i < rule.alternatives.size(); ++i) {
            out += i ? " |" : "";
            for (int32_t s : rule.alternatives[i])
                out += " " + r.g.names[s];
            if (rule.alternatives[i].empty())
                out += " ε";
        }
        out += rule.alternatives.empty() ? " (bez alternatyw)\n" : "\n";
    }
}

std::string sentence_report_text(const SentenceReport &r, bool whole)
{
    std::string out = "Zdanie: ";
    out += r.tokens.empty() ? "(puste)\n" : echo(r) + "\n";
    out += sentence_skipped_line(r);
    out += r.corrected ? "Gramatyka: poprawiona\n"
                       : r.changed ? "Gramatyka: wejściowa\n"
                                   : "Gramatyka: wejściowa (poprawka niczego nie zmieniła)\n";
    if (r.corrected)
        grammar_rules(r, out);
    if (!r.epsilon.empty())
        out += "Słowo puste (ε): " + r.epsilon + "\n";
    predictive_part(r, whole, out);
    general_part(r, whole, out);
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

std::string sentence_skipped_line(const SentenceReport &r)
{
    if (r.skipped.empty())
        return "";
    std::string out = "Pominięto znaki, które nie są symbolami ani odstępami:";
    for (std::size_t i = 0; i < r.skipped.size(); ++i)
        out += (i ? ", " : " ") + r.skipped[i];
    return out + (r.more_skipped ? ", …\n" : "\n");
}

std::string sentence_limit_text(sentence::LimitHit hit, const sentence::Limits &limits)
{
    if (hit == sentence::LimitHit::Time)
        return "przekroczono limit czasu analizy ogólnej (" +
               std::to_string(static_cast<long>(limits.max_seconds)) + " s)";
    return "przekroczono limit pamięci analizy ogólnej (" + std::to_string(limits.max_items) +
           " sytuacji Earleya)";
}

std::string sentence_predictive_verdict(const SentenceReport &r)
{
    return predictive_verdict(r);
}

std::string sentence_general_verdict(const SentenceReport &r)
{
    return general_verdict(r);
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
    return position(r, r.general.stop) + ": zdanie nie jest wyprowadzalne: " +
           unexpected(r, r.general.stop) + "; " + expected_text(r, r.general.expected);
}
