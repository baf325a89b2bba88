// gen.cpp: qel-bench-gen, writes one benchmark grammar to standard output.
//   qel-bench-gen FAMILY RULES     the grammar text
//   qel-bench-gen --jikespg FAMILY RULES   the same grammar as input of Debian's jikespg
//   qel-bench-gen --list           the families, one a line: name, output growth, description
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/families.h"

// A letter and a number ("N12"), written in two appends: GCC 12 warns about the one `+` of a
// literal and a temporary (-Wrestrict, a false alarm of its own).
static std::string numbered(char letter, std::size_t n)
{
    std::string name(1, letter);
    name += std::to_string(n);
    return name;
}

// The same grammar as jikespg's input: every symbol renamed (N1.. for left sides, T1.. for the
// rest, so that no name of a family meets jikespg's own syntax), one production a line. The
// families write one rule a line, symbols apart, alternatives apart with "|".
static std::string jikespg_grammar(const std::string &text)
{
    std::map<std::string, std::string> nonterminals, terminals;
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() < 2 || w[1] != "::=")
            continue;
        nonterminals.emplace(w[0], numbered('N', nonterminals.size() + 1));
        lines.push_back(std::move(w));
    }
    for (const auto &w : lines)
        for (std::size_t i = 2; i < w.size(); ++i)
            if (w[i] != "|" && !nonterminals.count(w[i]))
                terminals.emplace(w[i], numbered('T', terminals.size() + 1));
    std::string out = "%Options la=1\n%Terminals\n";
    for (const auto &[name, renamed] : terminals)
        out += "  " + renamed + "\n";
    out += "%Rules\n";
    for (const auto &w : lines) {
        std::string production = nonterminals[w[0]] + " ::=";
        bool empty = true;
        for (std::size_t i = 2; i <= w.size(); ++i) {
            if (i == w.size() || w[i] == "|") {
                out += production + (empty ? " %empty\n" : "\n");
                production = nonterminals[w[0]] + " ::=";
                empty = true;
                continue;
            }
            production += " " + (nonterminals.count(w[i]) ? nonterminals[w[i]] : terminals[w[i]]);
            empty = false;
        }
    }
    return out + "%End\n";
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const GrammarFamily &f : grammar_families())
            std::printf("%s\t%s\t%s\n", f.name, f.linear_output ? "linear" : "faster", f.description);
        return 0;
    }
    const bool jikespg = argc == 4 && std::string(argv[1]) == "--jikespg";
    const int at = jikespg ? 2 : 1;
    const GrammarFamily *family = argc == at + 2 ? find_family(argv[at]) : nullptr;
    int rules = argc == at + 2 ? std::atoi(argv[at + 1]) : 0;
    if (!family || rules < 1) {
        std::fprintf(stderr, "usage: qel-bench-gen [--jikespg] FAMILY RULES | --list\n");
        return 2;
    }
    std::string text = family->generate(rules);
    if (jikespg)
        text = jikespg_grammar(text);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
