// general.cpp: Earley's recogniser over dotted alternatives, with back links from which the
// derivations are counted up to two and one or two trees are read. An empty-word child is
// taken from the grammar (its canonical empty derivation), never from the sets.
#include "engine/sentence/general.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <unordered_map>

#include "engine/textbook/structure.h"

namespace sentence {

namespace {

constexpr int32_t NONE = -1;
constexpr int32_t UNKNOWN = -2;
constexpr int32_t IN_PROGRESS = -3;

// ==== the grammar as dotted alternatives ====

// The alternatives numbered through all rules, one more for the start: S' ::= S.
struct Dotted {
    const textbook::Grammar &g;
    std::vector<int32_t> alt_rule, alt_index, alt_base, alt_length;  // by alternative
    std::vector<int32_t> rule_first_alt;                             // by rule
    std::vector<int32_t> dot_alt, dot_next;                          // by dotted position
    std::vector<int32_t> eps_alt;     // by symbol: the alternative of its canonical empty
                                      // derivation, -1 when it derives no empty word
    std::vector<int32_t> other_eps;   // by symbol: another alternative deriving it, or -1
    std::vector<uint8_t> eps_count;   // by symbol: empty derivations, 0, 1 or 2 for "more"
    int32_t start_alt;                // S' ::= S
    std::vector<int32_t> start_rhs;   // its right side

    explicit Dotted(const textbook::Grammar &grammar);
    bool nonterminal(int32_t s) const { return s >= 0 && g.rule_of[s] >= 0; }
    const std::vector<int32_t> &rhs(int32_t alt) const;
    int32_t lhs(int32_t alt) const { return alt == start_alt ? NONE : g.rules[alt_rule[alt]].lhs; }
    void number_alternatives();
    void empty_derivations();
    void count_empty_derivations(const std::vector<int32_t> &order);
};

const std::vector<int32_t> &Dotted::rhs(int32_t alt) const
{
    return alt == start_alt ? start_rhs : g.rules[alt_rule[alt]].alternatives[alt_index[alt]];
}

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

// ==== the sets ====

enum LinkKind : int32_t { SCAN, COMPLETE, EMPTY, LEO };

// How an item was reached from the item before its dot moved.
struct Link {
    LinkKind kind;
    int32_t pred;   // SCAN, COMPLETE, EMPTY: the item before; LEO: the Leo record
    int32_t child;  // SCAN: token index; COMPLETE, LEO: symbol node; EMPTY: the symbol
};

struct Item {
    int32_t dotted;       // dotted position
    int32_t origin;       // set where the alternative began
    int32_t link[2];      // the first two ways it was reached
    int32_t links;        // ways counted up to 2; 0 for a predicted item
    int32_t wait_next;    // next item of its set waiting on the same symbol
};

// A nonterminal completed over one span: the completed items, the first two kept.
struct SymbolNode {
    int32_t item[2];
    int32_t items;  // counted up to 2
};

// The items of one set that wait on one nonterminal, and its Leo record once known.
struct Waiting {
    int32_t head = NONE;
    int32_t count = 0;
    int32_t leo = UNKNOWN;
};

// The top of a deterministic chain of completions: the one item waiting on the symbol, whose
// symbol is its last, and the record above it.
struct LeoRecord {
    int32_t penult;      // the item waiting
    int32_t next;        // the record of its rule's symbol in its origin's set, or NONE
    int32_t top_dotted;  // the item that the chain completes at its top
    int32_t top_origin;
};

class Earley {
public:
    Earley(const Dotted &d, const std::vector<int32_t> &sentence, const Limits &limits)
        : d_(d), tok_(sentence), limits_(limits), begin_(std::chrono::steady_clock::now()) {}
    GeneralResult run();

private:
    const Dotted &d_;
    const std::vector<int32_t> &tok_;
    Limits limits_;
    std::chrono::steady_clock::time_point begin_;
    LimitHit hit_ = LimitHit::None;
    std::size_t calls_ = 0;  // calls of add(), for the clock

    std::vector<Item> items_;
    std::vector<Link> links_;
    std::vector<SymbolNode> symbols_;
    std::vector<LeoRecord> leo_;
    std::vector<int32_t> set_begin_;                      // first item of each set
    std::unordered_map<uint64_t, int32_t> in_set_;        // (dotted, origin) -> item, this set
    std::unordered_map<uint64_t, int32_t> symbol_in_set_; // (symbol, origin) -> node, this set
    std::unordered_map<uint64_t, Waiting> waiting_;       // (set, symbol) -> waiting items
    std::vector<uint8_t> count_;                          // by item, once the sets are built
    std::vector<uint8_t> chain_count_;                    // by Leo record, 0 until known

    static uint64_t key(int64_t a, int64_t b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }
    int32_t lhs_of(int32_t item) const { return d_.lhs(d_.dot_alt[items_[item].dotted]); }
    bool over_limit();
    void add(int32_t dotted, int32_t origin, const Link *link);
    void process(int32_t x, int32_t j);
    void complete(int32_t x);
    void predict(int32_t s, int32_t j);
    int32_t leo_record(int32_t m, int32_t s);
    bool scan(int32_t j);
    int32_t recognise(GeneralResult &result);
    void count_derivations();
    uint8_t symbol_count(int32_t node) const;
    uint8_t link_count(const Link &l);
    uint8_t chain_count(int32_t record);
    friend class TreeReader;
};

// The clock is read once in 65536 calls: each call adds an item or a way to reach one.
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

// A new item of the current set, or one more way to reach an item it holds.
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

void Earley::predict(int32_t s, int32_t j)
{
    const int32_t rule = d_.g.rule_of[s];
    const int32_t first = d_.rule_first_alt[rule];
    for (std::size_t a = 0; a < d_.g.rules[rule].alternatives.size(); ++a)
        add(d_.alt_base[first + static_cast<int32_t>(a)], j, nullptr);
}

// Item x completes its symbol over origin..j: the first completion of that span moves on the
// items waiting in the origin's set, or jumps to the top of their Leo chain.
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

// The Leo record of symbol s in set m, made for the whole chain above it on first use.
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

// Moves the items of set j that wait on token j into set j+1; false when none does.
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

// Reads a tree along the first links; the turn names one item, symbol node or empty
// derivation where the second choice is taken, once, which gives a second tree.
class TreeReader {
public:
    enum TurnKind { NO_TURN, TURN_ITEM, TURN_SYMBOL, TURN_EMPTY };
    TreeReader(Earley &e, TurnKind kind, int32_t id) : e_(e), d_(e.d_), kind_(kind), id_(id) {}
    Tree read(int32_t final_item);
    static bool find_turn(Earley &e, int32_t final_item, TurnKind &kind, int32_t &id);

private:
    enum Place { AT_ITEM, AT_SYMBOL, AT_EMPTY, AT_CHAIN, AT_NONE };
    static TurnKind step(Earley &e, Place &at, int32_t &id);
    static TurnKind step_empty(const Dotted &d, Place &at, int32_t &id);

private:
    enum TaskKind { ITEM, SYMBOL, EMPTY_WORD, CHAIN };
    // A tree node still to fill: from a completed item, a symbol node, the symbol's empty
    // derivation, or level `level` of a Leo chain (its completions are not in the sets).
    struct Task {
        TaskKind kind;
        int32_t node;
        int32_t id;         // item, symbol node, symbol or chain
        int32_t level = 0;  // CHAIN: the record whose penultimate item is completed
    };
    struct Chain {
        std::vector<int32_t> records;  // from the bottom up
        int32_t base;                  // symbol node completed at the bottom
    };
    Earley &e_;
    const Dotted &d_;
    TurnKind kind_;
    int32_t id_;
    Tree tree_;
    std::vector<Task> tasks_;
    std::vector<Chain> chains_;

    bool turn(TurnKind kind, int32_t id);
    int32_t node(int32_t symbol, int32_t token);
    int32_t later(TaskKind kind, int32_t symbol, int32_t id, int32_t level = 0);
    int32_t chain_child(int32_t symbol, int32_t chain, int32_t level);
    int32_t walk(int32_t item, std::vector<int32_t> &rev);
    void run(const Task &t);
};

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

// Builds the sets; the final item S' ::= S . of the last set, or NONE with `result` saying
// where the sentence stopped or which limit was reached.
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
            return NONE;
        }
    }
    auto fin = in_set_.find(key(d_.alt_base[d_.start_alt] + 1, 0));
    if (fin == in_set_.end())
        result.stop = n;
    return fin == in_set_.end() ? NONE : fin->second;
}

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

}  // namespace

bool start_is_productive(const textbook::Grammar &g)
{
    return !g.rules.empty() && !textbook::unproductive_rules(g)[0];
}

GeneralResult parse_general(const textbook::Grammar &g, const std::vector<int32_t> &sentence,
                            const Limits &limits)
{
    try {
        Dotted d(g);
        Earley e(d, sentence, limits);
        return e.run();
    } catch (const std::bad_alloc &) {
        GeneralResult r;
        r.limit = LimitHit::NoMemory;
        return r;
    }
}

}  // namespace sentence
