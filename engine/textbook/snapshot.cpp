// snapshot.cpp: the copies of the grammar store and of Qel's rows. The only file of
// engine/textbook that reads the model.
#include "engine/textbook/snapshot.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

namespace textbook {

namespace {

// ==== the grammar ====

bool is_empty_word(int32_t symbol)
{
    return std::string_view(symbol_name(symbol), symbol_length(symbol)) == EMPTY_SYMBOL;
}

// id_of's mark of a symbol met in an alternative and found to be the empty word.
constexpr int32_t kEmptyWord = -2;

// The dense id of a symbol-table index not yet given one.
[[gnu::noinline]] int32_t new_id(Grammar &g, std::vector<int32_t> &id_of, int32_t symbol)
{
    id_of[symbol] = static_cast<int32_t>(g.names.size());
    g.names.emplace_back(symbol_name(symbol), symbol_length(symbol));
    return id_of[symbol];
}

// The dense id of a symbol-table index, given one on first sight.
int32_t dense_id(Grammar &g, std::vector<int32_t> &id_of, int32_t symbol)
{
    return id_of[symbol] >= 0 ? id_of[symbol] : new_id(g, id_of, symbol);
}

// Rules from the first rule on: left sides first (so a nonterminal's id is below every
// terminal's), then the alternatives with the empty word left out. Also gives, by
// symbol-table index, the id of each symbol copied (-1 for the others, kEmptyWord for the
// empty word) and the index of the empty word (-1 when the table lacks it).
Grammar snapshot_grammar_ids(std::vector<int32_t> &id_of, int32_t &empty_symbol)
{
    Grammar g;
    id_of.assign(static_cast<std::size_t>(std::max(symbol_count(), 0)), -1);
    g.names.reserve(id_of.size());
    empty_symbol = -1;
    int32_t empty_left_side = -1;  // a left side that is the empty word's symbol, if any
    for (GrammarNode *r = first_rule(); r; r = r->rule_next)
        if (r->seq_next) {
            if (is_empty_word(r->seq_next->symbol))
                empty_left_side = r->seq_next->symbol;
            g.rules.push_back(Rule{dense_id(g, id_of, r->seq_next->symbol), {}});
        }
    g.rule_of.assign(g.names.size(), -1);
    for (std::size_t i = g.rules.size(); i-- > 0;)
        g.rule_of[g.rules[i].lhs] = static_cast<int32_t>(i);  // the first rule of a symbol wins
    // Each alternative and each rule's list of them is gathered in `seq` and `alts` first and
    // then copied once, at its size: most are short, and growing them costs more than the copy.
    // A symbol is looked at once for being the empty word, when an alternative first holds it
    // (a left side's ids are given before: that one is told by empty_left_side).
    std::size_t i = 0;
    std::vector<int32_t> seq;
    std::vector<std::vector<int32_t>> alts;
    for (GrammarNode *r = first_rule(); r; r = r->rule_next) {
        if (!r->seq_next)
            continue;
        alts.clear();
        for (GrammarNode *alt = r->alt_next; alt; alt = alt->alt_next) {
            seq.clear();
            for (GrammarNode *occ = alt->seq_next; occ; occ = occ->seq_next) {
                const int32_t symbol = occ->symbol;
                int32_t id = id_of[symbol];
                if (id == -1) {
                    if (is_empty_word(symbol))
                        id = id_of[symbol] = kEmptyWord;
                    else
                        id = new_id(g, id_of, symbol);
                } else if (symbol == empty_left_side) {
                    id = kEmptyWord;
                }
                if (id == kEmptyWord)
                    empty_symbol = symbol;
                else
                    seq.push_back(id);
            }
            alts.emplace_back(seq.begin(), seq.end());
        }
        g.rules[i].alternatives.reserve(alts.size());
        std::move(alts.begin(), alts.end(), std::back_inserter(g.rules[i].alternatives));
        ++i;
    }
    g.rule_of.resize(g.names.size(), -1);
    number_terminals(g);
    return g;
}

// ==== Qel's rows ====

// The terminal ids of a row, each once; `empty` set when the row shows the empty word. `id_of`
// maps symbol-table indexes to ids (-1: the empty word or unknown); `seen` is all false on
// entry and on return. The ids are gathered in `ids` and returned in a copy of their size.
std::vector<int32_t> row_ids(const SetEntry *row, const std::vector<int32_t> &id_of,
                             int32_t empty_symbol, std::vector<bool> &seen, bool &empty,
                             std::vector<int32_t> &ids)
{
    ids.clear();
    for (const SetEntry *e = row; e; e = e->next) {
        if (e->rule || e->symbol < 0 || e->symbol >= static_cast<int32_t>(id_of.size()))
            continue;
        int32_t id = id_of[e->symbol];
        if (e->symbol == empty_symbol)
            empty = true;
        else if (id >= 0 && !seen[id]) {
            seen[id] = true;
            ids.push_back(id);
        }
    }
    for (int32_t id : ids)
        seen[id] = false;
    return std::vector<int32_t>(ids.begin(), ids.end());
}

// The lines of the rows as compute_sets() left them, for the grammar copied with `id_of`.
QelLines copy_lines(const Grammar &g, const std::vector<int32_t> &id_of, int32_t empty_symbol)
{
    QelLines q;
    const std::size_t n = g.rules.size();
    q.first.resize(n);
    q.follow.resize(n);
    q.first_empty.assign(n, false);
    std::vector<bool> seen(g.names.size(), false);
    std::vector<int32_t> ids;
    for (std::size_t r = 0; r < n; ++r) {
        bool empty = false, ignored = false;
        if (FirstSets && static_cast<int32_t>(r) < rule_count)
            q.first[r] = row_ids(FirstSets[r], id_of, empty_symbol, seen, empty, ids);
        if (FollowSets && static_cast<int32_t>(r) < follow_count)
            q.follow[r] = row_ids(FollowSets[r], id_of, empty_symbol, seen, ignored, ids);
        q.first_empty[r] = empty;
    }
    return q;
}

}  // namespace

Grammar snapshot_grammar()
{
    std::vector<int32_t> id_of;
    int32_t empty_symbol = -1;
    return snapshot_grammar_ids(id_of, empty_symbol);
}

Snapshot take_snapshot()
{
    Snapshot s;
    std::vector<int32_t> id_of;
    int32_t empty_symbol = -1;
    s.grammar = snapshot_grammar_ids(id_of, empty_symbol);
    s.lines = copy_lines(s.grammar, id_of, empty_symbol);
    return s;
}

}  // namespace textbook
