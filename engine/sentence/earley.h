// earley.h: the records of the general parser, shared by its three files and by nothing else:
// the grammar as dotted alternatives (general.cpp), the sets and their back links
// (earley_sets.cpp), and the counting of derivations and reading of trees (earley_trees.cpp).
//
// Legend of the letters the comments use, as in the papers of Earley, Aycock and Horspool,
// and Leo:
//   t_0 … t_{n-1}   the sentence's tokens; n its length
//   S_j             the set of items after j tokens (S_0 before the first)
//   [A → α • β, i]  an item: an alternative A → αβ with its dot after α, begun in S_i (the
//                   item's origin); `Item::dotted` is the alternative with its dot,
//                   `Item::origin` is i
//   A, B, C         nonterminals; a a terminal; α, β, γ, δ strings of symbols; ε the empty word
//   S' → S          the start alternative added above the grammar; [S' → S •, 0] in S_n
//                   means the sentence is derived
//   Leo record      the top of a deterministic chain of completions (one item waiting on the
//                   symbol, its dot before its last symbol), so that a right recursion of
//                   depth d costs one item per set, not d
#pragma once
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/sentence/general.h"

namespace sentence::earley {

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
    const std::vector<int32_t> &rhs(int32_t alt) const
    {
        return alt == start_alt ? start_rhs : g.rules[alt_rule[alt]].alternatives[alt_index[alt]];
    }
    int32_t lhs(int32_t alt) const { return alt == start_alt ? NONE : g.rules[alt_rule[alt]].lhs; }
    void number_alternatives();
    void empty_derivations();
    void count_empty_derivations(const std::vector<int32_t> &order);
};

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

    // earley_sets.cpp: the recogniser
    int32_t recognise(GeneralResult &result);
    void expected_at(int32_t j, std::vector<int32_t> &out) const;
    bool over_limit();
    void add(int32_t dotted, int32_t origin, const Link *link);
    void process(int32_t x, int32_t j);
    void predict(int32_t s, int32_t j);
    bool scan(int32_t j);
    void complete(int32_t x);
    int32_t leo_record(int32_t m, int32_t s);

    // earley_trees.cpp: derivations counted up to two
    void count_derivations();
    uint8_t symbol_count(int32_t node) const;
    uint8_t link_count(const Link &l);
    uint8_t chain_count(int32_t record);
    friend class TreeReader;
};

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

}  // namespace sentence::earley
