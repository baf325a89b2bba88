// earley_trees.cpp: the derivations of the finished sets counted up to two, and one or two
// trees read along the back links. Nothing here adds an item: the sets are whole.
#include <algorithm>
#include <utility>

#include "engine/sentence/earley.h"

namespace sentence::earley {

// ==== counting ====

uint8_t Earley::symbol_count(int32_t node) const
{
    return symbols_[node].items >= 2 ? 2 : count_[symbols_[node].item[0]];
}

// The derivations of the records' penultimate items from `record` up to the chain's top.
uint8_t Earley::chain_count(int32_t record)
{
    std::vector<int32_t> path;
    for (int32_t r = record; r != NONE && chain_count_[r] == 0; r = leo_[r].next)
        path.push_back(r);
    for (std::size_t i = path.size(); i-- > 0;) {
        const LeoRecord &r = leo_[path[i]];
        int above = r.next == NONE ? 1 : chain_count_[r.next];
        chain_count_[path[i]] = static_cast<uint8_t>(std::min(2, above * count_[r.penult]));
    }
    return chain_count_[record];
}

uint8_t Earley::link_count(const Link &l)
{
    int n = 1;
    switch (l.kind) {
    case SCAN: n = count_[l.pred]; break;
    case COMPLETE: n = count_[l.pred] * symbol_count(l.child); break;
    case EMPTY: n = count_[l.pred] * d_.eps_count[l.child]; break;
    case LEO: n = chain_count(l.pred) * symbol_count(l.child); break;
    }
    return static_cast<uint8_t>(std::min(n, 2));
}

// In the order of making: an item's first link names only what was made before it, and an
// item or node reached two ways has two derivations at least (each of its parts has one).
void Earley::count_derivations()
{
    count_.assign(items_.size(), 0);
    chain_count_.assign(leo_.size(), 0);
    for (std::size_t x = 0; x < items_.size(); ++x) {
        const Item &it = items_[x];
        count_[x] = it.links == 0 ? 1 : it.links >= 2 ? 2 : link_count(links_[it.link[0]]);
    }
}

// ==== trees ====

bool TreeReader::turn(TurnKind kind, int32_t id)
{
    if (kind != kind_ || id != id_)
        return false;
    kind_ = NO_TURN;
    return true;
}

int32_t TreeReader::node(int32_t symbol, int32_t token)
{
    tree_.nodes.push_back(Tree::Node{symbol, token, -1, {}});
    return static_cast<int32_t>(tree_.nodes.size() - 1);
}

int32_t TreeReader::later(TaskKind kind, int32_t symbol, int32_t id, int32_t level)
{
    int32_t n = node(symbol, -1);
    tasks_.push_back(Task{kind, n, id, level});
    return n;
}

// The child at the top of level `level`: the level below it, or the chain's base.
int32_t TreeReader::chain_child(int32_t symbol, int32_t chain, int32_t level)
{
    if (level == 0)
        return later(SYMBOL, symbol, chains_[chain].base);
    return later(CHAIN, symbol, chain, level - 1);
}

// Walks the links from a completed item back to its dot's start, children right to left;
// returns the alternative's index.
int32_t TreeReader::walk(int32_t item, std::vector<int32_t> &rev)
{
    const int32_t alt = d_.dot_alt[e_.items_[item].dotted];
    for (int32_t cur = item; e_.items_[cur].links > 0;) {
        const Item &it = e_.items_[cur];
        const Link &l = e_.links_[it.link[it.links >= 2 && turn(TURN_ITEM, cur) ? 1 : 0]];
        const int32_t symbol = d_.rhs(alt)[it.dotted - d_.alt_base[alt] - 1];
        cur = l.pred;
        if (l.kind == SCAN) {
            rev.push_back(node(symbol, l.child));
        } else if (l.kind == COMPLETE) {
            rev.push_back(later(SYMBOL, symbol, l.child));
        } else if (l.kind == EMPTY) {
            rev.push_back(later(EMPTY_WORD, symbol, symbol));
        } else {
            Chain c{{}, l.child};
            for (int32_t r = l.pred; r != NONE; r = e_.leo_[r].next)
                c.records.push_back(r);
            chains_.push_back(std::move(c));
            const int32_t top = static_cast<int32_t>(chains_.back().records.size()) - 1;
            rev.push_back(chain_child(symbol, static_cast<int32_t>(chains_.size()) - 1, top));
            cur = e_.leo_[chains_.back().records[top]].penult;
        }
    }
    return d_.alt_index[alt];
}

void TreeReader::run(const Task &t)
{
    std::vector<int32_t> rev;
    int32_t alternative = -1;
    if (t.kind == ITEM) {
        alternative = walk(t.id, rev);
    } else if (t.kind == SYMBOL) {
        const SymbolNode &s = e_.symbols_[t.id];
        alternative = walk(s.item[s.items >= 2 && turn(TURN_SYMBOL, t.id) ? 1 : 0], rev);
    } else if (t.kind == EMPTY_WORD) {
        const bool other = d_.other_eps[t.id] != NONE && turn(TURN_EMPTY, t.id);
        alternative = other ? d_.other_eps[t.id] : d_.eps_alt[t.id];
        const auto &seq = d_.g.rules[d_.g.rule_of[t.id]].alternatives[alternative];
        for (std::size_t i = seq.size(); i-- > 0;)
            rev.push_back(later(EMPTY_WORD, seq[i], seq[i]));
    } else {
        const int32_t penult = e_.leo_[chains_[t.id].records[t.level]].penult;
        rev.push_back(chain_child(d_.dot_next[e_.items_[penult].dotted], t.id, t.level));
        std::vector<int32_t> more;
        alternative = walk(penult, more);
        rev.insert(rev.end(), more.begin(), more.end());
    }
    Tree::Node &n = tree_.nodes[t.node];
    n.alternative = alternative;
    n.children.assign(rev.rbegin(), rev.rend());
}

// The final item S' ::= S . has one child, the start symbol's node, which becomes the root;
// the node of S' is dropped.
Tree TreeReader::read(int32_t final_item)
{
    tasks_.push_back(Task{ITEM, node(NONE, -1), final_item});
    while (!tasks_.empty()) {
        Task t = tasks_.back();
        tasks_.pop_back();
        run(t);
    }
    tree_.root = tree_.nodes[0].children.at(0) - 1;
    tree_.nodes.erase(tree_.nodes.begin());
    for (Tree::Node &n : tree_.nodes)
        for (int32_t &c : n.children)
            --c;
    return std::move(tree_);
}

// One step of the way down: the place's second choice (TURN_*), or the part below it with two
// derivations or more, or NO_TURN with `at` negative when there is none.
TreeReader::TurnKind TreeReader::step(Earley &e, Place &at, int32_t &id)
{
    if (at == AT_ITEM) {
        const Item &it = e.items_[id];
        if (it.links >= 2)
            return TURN_ITEM;
        if (it.links == 0)
            return at = AT_NONE, NO_TURN;
        const Link &l = e.links_[it.link[0]];
        if (l.kind == SCAN || (l.kind != LEO && e.count_[l.pred] >= 2))
            id = l.pred;
        else if (l.kind == COMPLETE || (l.kind == LEO && e.symbol_count(l.child) >= 2))
            at = AT_SYMBOL, id = l.child;
        else if (l.kind == EMPTY)
            at = AT_EMPTY, id = l.child;
        else
            at = AT_CHAIN, id = l.pred;
    } else if (at == AT_SYMBOL) {
        if (e.symbols_[id].items >= 2)
            return TURN_SYMBOL;
        at = AT_ITEM, id = e.symbols_[id].item[0];
    } else if (at == AT_CHAIN) {
        const LeoRecord &r = e.leo_[id];
        if (e.count_[r.penult] >= 2)
            at = AT_ITEM, id = r.penult;
        else if (r.next == NONE)
            at = AT_NONE;
        else
            id = r.next;
    } else {
        return step_empty(e.d_, at, id);
    }
    return NO_TURN;
}

// Within an empty derivation: a second alternative, or a part with two derivations itself.
TreeReader::TurnKind TreeReader::step_empty(const Dotted &d, Place &at, int32_t &id)
{
    if (d.other_eps[id] != NONE)
        return TURN_EMPTY;
    for (int32_t s : d.g.rules[d.g.rule_of[id]].alternatives[d.eps_alt[id]])
        if (d.eps_count[s] >= 2) {
            id = s;
            return NO_TURN;
        }
    at = AT_NONE;
    return NO_TURN;
}

// Goes down from the final item through parts with two derivations or more, along first
// links (which never close a cycle), to the first place with a second choice.
bool TreeReader::find_turn(Earley &e, int32_t final_item, TurnKind &kind, int32_t &id)
{
    Place at = AT_ITEM;
    id = final_item;
    while (at != AT_NONE) {
        kind = step(e, at, id);
        if (kind != NO_TURN)
            return true;
    }
    return false;
}

}  // namespace sentence::earley
