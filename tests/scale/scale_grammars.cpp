// scale_grammars.cpp: seeded generator of larger grammar texts (see the header). Each case is
// one of a few shapes, each with its sizes and its mix of references drawn from the seed.
#include "tests/scale/scale_grammars.h"

#include <algorithm>
#include <vector>

#include "tests/corpus/rng.h"

namespace {

using Alternative = std::vector<std::string>;

// A grammar before it is written: one left-hand side and its alternatives per rule.
struct Grammar {
    std::vector<std::string> names;                     // left-hand sides, in order
    std::vector<std::vector<Alternative>> alternatives;  // the alternatives of each rule
};

std::string letters(int index)
{
    std::string s;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), static_cast<char>('a' + (n - 1) % 26));
    return s;
}

const char kSymbolChars[] = "+-*/(){}:=;[]<>";

std::string terminal(Rng &rng, int pool)
{
    int k = rng.below(pool);
    return k < 15 ? std::string(1, kSymbolChars[k]) : "t" + letters(k);
}

// Names in a shuffled order of rules, so that references point both ways along RuleList.
Grammar empty_grammar(Rng &rng, int rules, const char *base)
{
    Grammar g;
    for (int i = 0; i < rules; ++i)
        g.names.push_back(base + letters(i));
    if (rng.chance(50))
        for (int i = rules - 1; i > 0; --i)
            std::swap(g.names[i], g.names[rng.below(i + 1)]);
    g.alternatives.resize(rules);
    return g;
}

// Dense random rules: left recursion, shared first symbols, near and far references.
Grammar dense(Rng &rng)
{
    int rules = rng.between(30, 150), pool = rng.chance(50) ? 6 : 300;
    int wide = rng.chance(20) ? 30 : 10;
    Grammar g = empty_grammar(rng, rules, rng.chance(20) ? "LongRuleNameOfTheGrammarQ" : "N");
    for (int i = 0; i < rules; ++i) {
        int count = rng.between(1, wide);
        for (int a = 0; a < count; ++a) {
            Alternative alt;
            int length = rng.between(1, 6);
            for (int k = 0; k < length; ++k) {
                int kind = rng.below(100);
                if (k == 0 && a > 0 && kind < 25)
                    alt.push_back(g.alternatives[i][rng.below(a)][0]);
                else if (k == 0 && kind < 35)
                    alt.push_back(g.names[i]);
                else if (kind < 60)
                    alt.push_back(g.names[std::clamp(i + rng.between(-3, 3), 0, rules - 1)]);
                else if (kind < 70)
                    alt.push_back(g.names[rng.below(rules)]);
                else
                    alt.push_back(terminal(rng, pool));
            }
            g.alternatives[i].push_back(alt);
        }
    }
    return g;
}

// Rule i names rule i+1 first (or i-1), and in short chains rule i+2 as well: rows are copied
// into rows along the chain, with terminals of their own, in an order that may need more
// passes than there are. Short chains naming two rules give rows of Fibonacci length.
Grammar chains(Rng &rng)
{
    bool two = rng.chance(50);
    int rules = rng.between(10, two ? 26 : 500), pool = rng.between(2, 40);
    Grammar g = empty_grammar(rng, rules, "C");
    int step = rng.chance(50) ? 1 : -1;
    for (int i = 0; i < rules; ++i) {
        for (int d = 1; d <= (two ? 2 : 1); ++d) {
            int j = i + step * d;
            if (j >= 0 && j < rules)
                g.alternatives[i].push_back({g.names[j], terminal(rng, pool)});
        }
        g.alternatives[i].push_back({terminal(rng, pool)});
        if (rng.chance(30))
            g.alternatives[i].push_back({g.names[i], terminal(rng, pool)});
    }
    return g;
}

// A few rules with many alternatives in groups that share first symbols, some left-recursive:
// each is factored into many new rules, named with ever more "'".
Grammar factored(Rng &rng)
{
    int rules = rng.between(2, 12);
    Grammar g = empty_grammar(rng, rules, "F");
    for (int i = 0; i < rules; ++i) {
        int count = rng.between(10, 120);
        for (int a = 0; a < count; ++a) {
            Alternative alt;
            if (rng.chance(15))
                alt.push_back(g.names[i]);
            alt.push_back(rng.chance(30) ? g.names[rng.below(rules)] : terminal(rng, 25));
            for (int k = rng.below(3); k > 0; --k)
                alt.push_back(terminal(rng, 25));
            g.alternatives[i].push_back(alt);
        }
    }
    return g;
}

std::string write_grammar(Rng &rng, const Grammar &g)
{
    std::string line_end = rng.chance(50) ? "\r\n" : "\n", out;
    for (std::size_t i = 0; i < g.names.size(); ++i) {
        out += g.names[i] + " ::=";
        for (std::size_t a = 0; a < g.alternatives[i].size(); ++a) {
            if (a)
                out += " |";
            for (const std::string &s : g.alternatives[i][a])
                out += " " + s;
        }
        out += line_end;
    }
    return out;
}

}  // namespace

std::string generate_scale_grammar(uint64_t seed)
{
    Rng rng{seed * 0x9E3779B97F4A7C15ull + 7};
    int shape = rng.below(10);
    Grammar g = shape < 5 ? dense(rng) : shape < 8 ? chains(rng) : factored(rng);
    if (rng.chance(4) && g.names.size() > 1)
        g.names[1 + rng.below(static_cast<int>(g.names.size()) - 1)] = g.names[0];  // duplicate
    return write_grammar(rng, g);
}
