// generated.cpp: generated grammars read and corrected, and random sentences of them.
#include "tests/sentence/generated.h"

#include <algorithm>
#include <cstdio>

#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/reader/reader.h"
#include "engine/textbook/snapshot.h"

namespace qeltest {

// The grammar of `text` as read and as corrected; false when the text is rejected.
bool read_both(const std::string &text, textbook::Grammar &input, textbook::Grammar &corrected)
{
    reset_grammar();
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    scanner_restart(f);
    const bool ok = parse_grammar() == 0 && compute_sets() == 0;
    if (ok) {
        input = textbook::snapshot_grammar();
        correct_grammar();
        corrected = textbook::snapshot_grammar();
    }
    reset_grammar();
    std::fclose(f);
    return ok;
}

// Least derivation height of each rule's symbol; -1 for an unproductive one.
std::vector<int> heights(const textbook::Grammar &g)
{
    std::vector<int> h(g.names.size(), -1);
    for (int32_t t : g.terminals)
        h[t] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto &rule : g.rules)
            for (const auto &alt : rule.alternatives) {
                int most = 0;
                for (int32_t s : alt)
                    most = h[s] < 0 || most < 0 ? -1 : std::max(most, h[s]);
                if (most >= 0 && (h[rule.lhs] < 0 || most + 1 < h[rule.lhs]))
                    h[rule.lhs] = most + 1, changed = true;
            }
    }
    return h;
}

// A sentence by random leftmost derivation: free choices while shallow and short, then the
// alternatives that end soonest.
std::vector<int32_t> derive(const textbook::Grammar &g, const std::vector<int> &h, Rng &rng)
{
    std::vector<int32_t> out;
    std::vector<std::pair<int32_t, int>> stack{{g.rules[0].lhs, 0}};  // symbol, depth
    while (!stack.empty()) {
        auto [s, depth] = stack.back();
        stack.pop_back();
        if (g.rule_of[s] < 0) {
            out.push_back(s);
            continue;
        }
        const auto &alts = g.rules[g.rule_of[s]].alternatives;
        std::vector<std::size_t> fit;
        for (std::size_t a = 0; a < alts.size(); ++a) {
            int most = 0;
            for (int32_t x : alts[a])
                most = h[x] < 0 || most < 0 ? -1 : std::max(most, h[x]);
            if (most >= 0 && (depth < 6 && out.size() < 30 ? true : most + 1 == h[s]))
                fit.push_back(a);
        }
        const auto &alt = alts[fit[static_cast<std::size_t>(rng.below(static_cast<int>(fit.size())))]];
        for (std::size_t i = alt.size(); i-- > 0;)
            stack.emplace_back(alt[i], depth + 1);
    }
    return out;
}

// One token dropped, added or replaced.
std::vector<int32_t> mutate(const textbook::Grammar &g, std::vector<int32_t> s, Rng &rng)
{
    const int32_t t = g.terminals[static_cast<std::size_t>(rng.below(static_cast<int>(g.terminals.size())))];
    const auto at = s.begin() + rng.below(static_cast<int>(s.size()) + 1);
    const int kind = s.empty() ? 1 : rng.below(3);
    if (kind == 0)
        s.erase(at == s.end() ? at - 1 : at);
    else if (kind == 1)
        s.insert(at, t);
    else
        *(at == s.end() ? at - 1 : at) = t;
    return s;
}

}  // namespace qeltest
