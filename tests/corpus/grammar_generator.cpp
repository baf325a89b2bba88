// grammar_generator.cpp: seeded generator of grammar texts (see the header).
#include "tests/corpus/grammar_generator.h"

#include <vector>

#include "tests/corpus/rng.h"

namespace {

// Turns a seed into a grammar text: make_grammar() draws rule names and alternatives,
// write_grammar() spells them out with varied separators and line ends, and generate_grammar()
// then breaks or empties some of the results. One Rng travels by reference along this path, so
// adding, dropping or reordering a draw changes the draws after it and with them the text a seed
// stands for. Each count given to below() has to match the table it indexes, 15 for this one.
const char kSymbolChars[] = "+-*/(){}:=;[]<>";

std::string letters(Rng &rng, int length, bool capital)
{
    std::string s;
    for (int i = 0; i < length; ++i) {
        char base = (capital && i == 0) ? 'A' : (rng.chance(20) ? 'A' : 'a');
        s += static_cast<char>(base + rng.below(26));
    }
    return s;
}

std::string nonterminal_name(Rng &rng, int index)
{
    // One draw picks the kind: 55 % a letter from the rule's index (0 gives A, 27 gives B plus two
    // random letters), 33 % two to seven letters, 3 % 100 to 499 letters, 9 % a symbol character.
    int kind = rng.below(100);
    if (kind < 55)
        return std::string(1, static_cast<char>('A' + index % 26)) + (index >= 26 ? letters(rng, 2, false) : "");
    if (kind < 88)
        return letters(rng, 2 + rng.below(6), true);
    if (kind < 91)
        return letters(rng, 100 + rng.below(400), true);  // a long name
    return std::string(1, kSymbolChars[rng.below(15)]);  // a symbol character on the left side
}

std::string terminal(Rng &rng)
{
    if (rng.chance(40))
        return std::string(1, kSymbolChars[rng.below(15)]);
    return letters(rng, 1 + rng.below(3), false);
}

// Bytes that separate tokens without being any: spaces, tabs, digits, CR, "$", "'", Polish letters.
std::string separator(Rng &rng)
{
    static const char *const kOthers[] = {"\t", "  ", "1", "$", "'", "\xB9", "\xEA", "_", "\r", " \t "};
    return rng.chance(85) ? " " : kOthers[rng.below(10)];
}

struct Grammar {
    std::vector<std::string> names;                                   // left-hand sides
    std::vector<std::vector<std::vector<std::string>>> alternatives;  // per rule
};

Grammar make_grammar(Rng &rng)
{
    Grammar g;
    int rules = 1 + rng.below(rng.chance(10) ? 40 : 8);
    // The names are drawn before the alternatives so that a rule can refer to a later one. After
    // rule 0, about one in twenty repeats an earlier name, which gives a duplicate rule.
    for (int i = 0; i < rules; ++i)
        g.names.push_back(rng.chance(5) && i > 0 ? g.names[rng.below(i)] : nonterminal_name(rng, i));
    for (int i = 0; i < rules; ++i) {
        std::vector<std::vector<std::string>> alts;
        int count = 1 + rng.below(rng.chance(10) ? 12 : 4);
        for (int a = 0; a < count; ++a) {
            std::vector<std::string> seq;
            int length = 1 + rng.below(4);
            for (int k = 0; k < length; ++k) {
                // a > 0 keeps below() from dividing by zero. The first symbol of a later
                // alternative is shared in 30 % of cases, the rule's own name in 14 %, a random
                // rule's name in about 25 % and a terminal in about 31 %.
                if (k == 0 && a > 0 && rng.chance(30))
                    seq.push_back(alts[rng.below(a)][0]);  // a shared first symbol
                else if (k == 0 && rng.chance(20))
                    seq.push_back(g.names[i]);  // direct left recursion
                else if (rng.chance(45))
                    seq.push_back(g.names[rng.below(rules)]);  // cycles and references
                else
                    seq.push_back(terminal(rng));
            }
            alts.push_back(seq);
        }
        g.alternatives.push_back(alts);
    }
    return g;
}

// Joins two tokens; letters next to letters need a separator to stay two symbols.
void append_token(Rng &rng, std::string &out, const std::string &token)
{
    // A colon is kept apart from its neighbours, as ":" before "::=" would run into ":::=". Other
    // tokens touch in 15 % of cases.
    if (!out.empty() && (rng.chance(85) || out.back() == ':' || token[0] == ':'))
        out += separator(rng);
    out += token;
}

std::string write_grammar(Rng &rng, const Grammar &g)
{
    std::string line_end = rng.chance(50) ? "\r\n" : "\n";
    std::string out = rng.chance(10) ? "  " : "";
    for (std::size_t i = 0; i < g.names.size(); ++i) {
        std::string line;
        append_token(rng, line, g.names[i]);
        append_token(rng, line, "::=");
        for (std::size_t a = 0; a < g.alternatives[i].size(); ++a) {
            if (a)
                append_token(rng, line, "|");
            for (const std::string &s : g.alternatives[i][a])
                append_token(rng, line, s);
        }
        out += line;
        int ends = rng.chance(15) ? 2 + rng.below(3) : 1;
        if (i + 1 == g.names.size() && rng.chance(30))
            ends = 0;
        // Each line end has a 10 % chance of being the other kind, so one text can mix CR LF and
        // LF.
        for (int e = 0; e < ends; ++e)
            out += rng.chance(10) ? (line_end == "\n" ? "\r\n" : "\n") : line_end;
    }
    return out;
}

// Breaks a valid text so that the reader rejects it (or, now and then, still accepts it).
std::string mutate(Rng &rng, std::string text)
{
    static const char *const kInserts[] = {"|", "::=", "\n", "| |", "\n|", " ::= ", "::"};
    int kind = rng.below(5);
    // An empty text would make below() divide by zero, so it takes position 0.
    std::size_t at = text.empty() ? 0 : static_cast<std::size_t>(rng.below(static_cast<int>(text.size())));
    if (kind == 0)
        return text.insert(at, kInserts[rng.below(7)]);
    if (kind == 1)
        return text.erase(at, 1 + rng.below(6));
    if (kind == 2)
        return "\n" + text;
    if (kind == 3)
        return text + "X ::=" + (rng.chance(50) ? "\n" : " | a\n");
    // The count form of insert() also puts in a zero byte, which a C string could not carry.
    text.insert(at, 1, static_cast<char>(rng.below(256)));
    return text;
}

}  // namespace

std::string generate_grammar(uint64_t seed)
{
    // The multiplier is odd, so different seeds give different states; the + 1 makes seed 0 start
    // from state 1.
    Rng rng{seed * 0x2545F4914F6CDD1Dull + 1};
    std::string text = write_grammar(rng, make_grammar(rng));
    if (rng.chance(25))
        text = mutate(rng, text);
    if (rng.chance(2))
        text.clear();
    return text;
}
