// general.cpp: the general parser's entry points, its phases in order, and the grammar as
// dotted alternatives with each symbol's empty derivations. The sets are built in
// earley_sets.cpp; derivations are counted and trees read in earley_trees.cpp (earley.h holds
// the records and the legend of the letters). An empty-word child is taken from the grammar
// (its canonical empty derivation), never from the sets.
#include "engine/sentence/general.h"

#include <algorithm>
#include <new>

#include "engine/sentence/earley.h"
#include "engine/textbook/structure.h"

namespace sentence {

bool start_is_productive(const textbook::Grammar &g)
{
    return !g.rules.empty() && !textbook::unproductive_rules(g)[0];
}

GeneralResult parse_general(const textbook::Grammar &g, const std::vector<int32_t> &sentence,
                            const Limits &limits)
{
    try {
        earley::Dotted d(g);
        earley::Earley e(d, sentence, limits);
        return e.run();
    } catch (const std::bad_alloc &) {
        GeneralResult r;
        r.limit = LimitHit::NoMemory;
        return r;
    }
}

namespace earley {

// The sets, then (when S_n holds [S' -> S ., 0]) the counts, one tree, and a second tree
// from the first place where a second choice exists.
GeneralResult Earley::run()
{
    GeneralResult result;
    const int32_t fin = recognise(result);
    if (fin == NONE)
        return result;
    result.derived = true;
    count_derivations();
    result.tree = TreeReader(*this, TreeReader::NO_TURN, NONE).read(fin);
    result.ambiguous = count_[fin] >= 2;
    TreeReader::TurnKind kind;
    int32_t id;
    if (result.ambiguous && TreeReader::find_turn(*this, fin, kind, id))
        result.second = TreeReader(*this, kind, id).read(fin);
    return result;
}

// ==== the grammar as dotted alternatives ====

Dotted::Dotted(const textbook::Grammar &grammar) : g(grammar)
{
    number_alternatives();
    empty_derivations();
}

void Dotted::number_alternatives()
{
    for (std::size_t r = 0; r < g.rules.size(); ++r) {
        rule_first_alt.push_back(static_cast<int32_t>(alt_rule.size()));
        for (std::size_t a = 0; a < g.rules[r].alternatives.size(); ++a) {
            alt_rule.push_back(static_cast<int32_t>(r));
            alt_index.push_back(static_cast<int32_t>(a));
        }
    }
    start_alt = static_cast<int32_t>(alt_rule.size());
    start_rhs.assign(1, g.rules[0].lhs);
    alt_rule.push_back(NONE);
    alt_index.push_back(0);
    for (int32_t k = 0; k <= start_alt; ++k) {
        const auto &seq = rhs(k);
        alt_base.push_back(static_cast<int32_t>(dot_alt.size()));
        alt_length.push_back(static_cast<int32_t>(seq.size()));
        for (std::size_t p = 0; p <= seq.size(); ++p) {
            dot_alt.push_back(k);
            dot_next.push_back(p < seq.size() ? seq[p] : NONE);
        }
    }
}

// Work list: an alternative of nonterminals only waits for each in turn; the one that makes
// its rule nullable first is the canonical empty derivation, so these never form a cycle.
// Counts then follow in that order: two alternatives deriving the empty word make "more".
void Dotted::empty_derivations()
{
    const std::size_t nsym = g.names.size();
    eps_alt.assign(nsym, NONE);
    other_eps.assign(nsym, NONE);
    eps_count.assign(nsym, 0);
    std::vector<int32_t> left(start_alt, 0), order;
    std::vector<std::vector<int32_t>> waiting(nsym);
    for (int32_t k = 0; k < start_alt; ++k) {
        const auto &seq = rhs(k);
        if (std::any_of(seq.begin(), seq.end(), [this](int32_t s) { return !nonterminal(s); }))
            left[k] = -1;  // a terminal: never empty
        else
            for (int32_t s : seq)
                ++left[k], waiting[s].push_back(k);
    }
    auto reached = [&](int32_t k) {
        int32_t a = lhs(k);
        if (eps_alt[a] == NONE) {
            eps_alt[a] = alt_index[k];
            order.push_back(a);
        } else if (other_eps[a] == NONE) {
            other_eps[a] = alt_index[k];
        }
    };
    for (int32_t k = 0; k < start_alt; ++k)
        if (left[k] == 0)
            reached(k);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int32_t k : waiting[order[i]])  // once per occurrence of the symbol in k
            if (--left[k] == 0)
                reached(k);
    count_empty_derivations(order);
}

// In the order the symbols became nullable, so that each canonical alternative's symbols
// are counted before it.
void Dotted::count_empty_derivations(const std::vector<int32_t> &order)
{
    for (int32_t a : order) {
        int prod = other_eps[a] != NONE ? 2 : 1;
        for (int32_t s : g.rules[g.rule_of[a]].alternatives[eps_alt[a]])
            prod = std::min(2, prod * eps_count[s]);
        eps_count[a] = static_cast<uint8_t>(prod);
    }
}

}  // namespace earley

}  // namespace sentence
