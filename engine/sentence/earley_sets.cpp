// earley_sets.cpp: Earley's recogniser. The sets S_0 .. S_n are built one after the other;
// each item is processed once, in the order it was added, by the rule its dot calls for
// (predict, complete, or the empty-word step of Aycock and Horspool), and scan moves the items
// waiting on t_j into S_{j+1}. Each way an item is reached is kept as a back link, the first
// two of them, for the counting and the trees (earley_trees.cpp).
#include <algorithm>
#include <chrono>

#include "engine/sentence/earley.h"

namespace sentence::earley {

// Builds the sets from [S' → • S, 0] in S_0; returns the final item [S' → S •, 0] of S_n, or
// NONE with `result` saying where the sentence stopped or which limit was reached.
int32_t Earley::recognise(GeneralResult &result)
{
    set_begin_.push_back(0);
    add(d_.alt_base[d_.start_alt], 0, nullptr);
    const int32_t n = static_cast<int32_t>(tok_.size());
    for (int32_t j = 0;; ++j) {
        for (int32_t x = set_begin_[j]; x < static_cast<int32_t>(items_.size()) && hit_ == LimitHit::None; ++x)
            process(x, j);
        if (hit_ != LimitHit::None) {
            result.limit = hit_;
            return NONE;
        }
        if (j == n)
            break;
        if (!scan(j)) {
            result.stop = j;
            expected_at(j, result.expected);
            return NONE;
        }
    }
    auto fin = in_set_.find(key(d_.alt_base[d_.start_alt] + 1, 0));
    if (fin == in_set_.end()) {
        result.stop = n;
        expected_at(n, result.expected);
    }
    return fin == in_set_.end() ? NONE : fin->second;
}

// What S_j could take next: the terminals that its items wait on, and the end of the sentence
// when S_j holds [S' → S •, 0]. Items that Leo's chains leave out are all completed ones, which
// wait on nothing.
void Earley::expected_at(int32_t j, std::vector<int32_t> &out) const
{
    const int32_t end = j + 1 < static_cast<int32_t>(set_begin_.size()) ? set_begin_[j + 1]
                                                                       : static_cast<int32_t>(items_.size());
    const int32_t fin = d_.alt_base[d_.start_alt] + 1;
    std::vector<bool> seen(d_.g.terminals.size(), false);
    bool at_end = false;
    for (int32_t x = set_begin_[j]; x < end; ++x) {
        const int32_t s = d_.dot_next[items_[x].dotted];
        if (items_[x].dotted == fin && items_[x].origin == 0)
            at_end = true;
        else if (s != NONE && !d_.nonterminal(s))
            seen[d_.g.terminal_pos[s]] = true;
    }
    if (at_end)
        out.push_back(textbook::END_MARKER);
    for (std::size_t p = 0; p < seen.size(); ++p)
        if (seen[p])
            out.push_back(d_.g.terminals[p]);
}

// Item x of S_j, by what stands after its dot:
//   nothing, [B → γ •, i] with i < j:  complete (below)
//   a nonterminal, [A → α • B β, i]:   x waits on B in S_j; the first item to wait on B in S_j
//                                      predicts B; and when B ⇒* ε, the dot moves over it at
//                                      once (Aycock and Horspool): [A → α B • β, i] in S_j
//   a terminal:                        nothing now; scan takes it
// A completed item over an empty span (i = j) completes nothing: the items waiting on its
// symbol in S_j already moved over it by the empty-word step, with an EMPTY link.
void Earley::process(int32_t x, int32_t j)
{
    const int32_t dotted = items_[x].dotted, origin = items_[x].origin;
    const int32_t s = d_.dot_next[dotted];
    if (s == NONE) {
        if (origin != j)  // an empty span reaches its parents through EMPTY links
            complete(x);
        return;
    }
    if (!d_.nonterminal(s))
        return;
    auto [it, fresh] = waiting_.try_emplace(key(j, s));
    items_[x].wait_next = it->second.head;
    it->second.head = x;
    ++it->second.count;
    if (fresh)
        predict(s, j);
    if (d_.eps_alt[s] != NONE) {
        Link l{EMPTY, x, s};
        add(dotted + 1, origin, &l);
    }
}

// Predict:  [A → α • B β, i] in S_j,  B → γ  ⟹  [B → • γ, j] in S_j, for every alternative γ
// of B. Called once per set and symbol, so the items it adds have no link.
void Earley::predict(int32_t s, int32_t j)
{
    const int32_t rule = d_.g.rule_of[s];
    const int32_t first = d_.rule_first_alt[rule];
    for (std::size_t a = 0; a < d_.g.rules[rule].alternatives.size(); ++a)
        add(d_.alt_base[first + static_cast<int32_t>(a)], j, nullptr);
}

// Scan:  [A → α • a β, i] in S_j,  a = t_j  ⟹  [A → α a • β, i] in S_{j+1}.
// Starts S_{j+1}; false when no item of S_j waits on t_j (the sentence stops at token j).
bool Earley::scan(int32_t j)
{
    in_set_.clear();
    symbol_in_set_.clear();
    const int32_t end = static_cast<int32_t>(items_.size());
    set_begin_.push_back(end);
    for (int32_t x = set_begin_[j]; x < end; ++x) {
        if (d_.dot_next[items_[x].dotted] == tok_[j]) {
            Link l{SCAN, x, j};
            add(items_[x].dotted + 1, items_[x].origin, &l);
        }
    }
    return static_cast<int32_t>(items_.size()) > end;
}

// Complete:  [B → γ •, i] in S_j,  [A → α • B β, k] in S_i  ⟹  [A → α B • β, k] in S_j.
// Only the first item to complete B over i..j moves the waiting items on; a later one is a
// second way to the same symbol node. When the items waiting on B in S_i form a Leo chain,
// the chain's top item is added instead, linked to the chain's record:
//   [B → γ •, i] in S_j, the Leo record of B in S_i with top [C → δ •, m]  ⟹  [C → δ •, m] in S_j.
void Earley::complete(int32_t x)
{
    const int32_t a = lhs_of(x), origin = items_[x].origin;
    if (a == NONE)
        return;
    auto [it, fresh] = symbol_in_set_.try_emplace(key(a, origin), static_cast<int32_t>(symbols_.size()));
    if (!fresh) {
        SymbolNode &node = symbols_[it->second];
        if (node.items < 2)
            node.item[node.items++] = x;
        return;
    }
    const int32_t node = it->second;
    symbols_.push_back(SymbolNode{{x, NONE}, 1});
    int32_t record = leo_record(origin, a);
    if (record >= 0) {
        Link l{LEO, record, node};
        add(leo_[record].top_dotted, leo_[record].top_origin, &l);
        return;
    }
    auto w = waiting_.find(key(origin, a));
    for (int32_t p = w == waiting_.end() ? NONE : w->second.head; p != NONE; p = items_[p].wait_next) {
        Link l{COMPLETE, p, node};
        add(items_[p].dotted + 1, items_[p].origin, &l);
    }
}

// The Leo record of B = s in S_m, made for the whole chain above it on first use: B has one
// item waiting on it in S_m, [A → α • B, k], and its dot is before its last symbol; the record
// above it is A's in S_k, if A has one, and the chain's top is the highest item so reached.
int32_t Earley::leo_record(int32_t m, int32_t s)
{
    std::vector<Waiting *> path;
    auto it = waiting_.find(key(m, s));
    int32_t above = NONE;
    while (it != waiting_.end()) {
        Waiting &w = it->second;
        if (w.leo != UNKNOWN) {
            above = w.leo == IN_PROGRESS ? NONE : w.leo;
            break;
        }
        if (w.count != 1 || d_.dot_next[items_[w.head].dotted + 1] != NONE) {
            w.leo = NONE;
            break;
        }
        w.leo = IN_PROGRESS;
        path.push_back(&w);
        int32_t a = lhs_of(w.head);
        it = a == NONE ? waiting_.end() : waiting_.find(key(items_[w.head].origin, a));
    }
    for (std::size_t i = path.size(); i-- > 0;) {
        const Item &p = items_[path[i]->head];
        LeoRecord r{path[i]->head, above, p.dotted + 1, p.origin};
        if (above >= 0) {
            r.top_dotted = leo_[above].top_dotted;
            r.top_origin = leo_[above].top_origin;
        }
        above = static_cast<int32_t>(leo_.size());
        leo_.push_back(r);
        path[i]->leo = above;
    }
    it = waiting_.find(key(m, s));
    return it == waiting_.end() || it->second.leo < 0 ? NONE : it->second.leo;
}

// A new item of the current set, or one more way to reach an item it holds (the first two
// are kept as links, the rest only counted).
void Earley::add(int32_t dotted, int32_t origin, const Link *link)
{
    if (over_limit())
        return;
    auto [it, fresh] = in_set_.try_emplace(key(dotted, origin), static_cast<int32_t>(items_.size()));
    if (!fresh) {
        Item &old = items_[it->second];
        if (!link)  // predicted once per set and symbol; nothing new
            return;
        if (old.links < 2) {
            old.link[old.links] = static_cast<int32_t>(links_.size());
            links_.push_back(*link);
        }
        old.links = std::min(old.links + 1, 2);
        return;
    }
    Item item{dotted, origin, {NONE, NONE}, link ? 1 : 0, NONE};
    if (link) {
        item.link[0] = static_cast<int32_t>(links_.size());
        links_.push_back(*link);
    }
    items_.push_back(item);
}

// The item limit is checked on every call and the clock once in 65536 calls: each call adds
// an item or a way to reach one.
bool Earley::over_limit()
{
    if (items_.size() >= limits_.max_items) {
        hit_ = LimitHit::Memory;
    } else if ((++calls_ & 0xffff) == 0) {
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin_;
        if (spent.count() > limits_.max_seconds)
            hit_ = LimitHit::Time;
    }
    return hit_ != LimitHit::None;
}

}  // namespace sentence::earley
