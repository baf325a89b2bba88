// lr.h: the bottom-up analysis of a plain grammar: the grammar reduced, augmented with a new
// start, the canonical LR(0) collection, LALR(1) lookaheads on it, the canonical LR(1)
// collection, the ACTION and GOTO tables of the four kinds with their conflicts, each conflict
// explained, and an LR parse of a sentence. Works on textbook::Grammar values only (the
// textbook analysis gives nullable, FIRST and FOLLOW); holds no process-wide state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/textbook/textbook.h"

namespace lr {

enum class Kind { Lr0, Slr1, Lalr1, Lr1 };
inline constexpr Kind kKinds[] = {Kind::Lr0, Kind::Slr1, Kind::Lalr1, Kind::Lr1};

const char *kind_code(Kind kind);  // "lr0", "slr1", "lalr1", "lr1"
const char *kind_name(Kind kind);  // "LR(0)", "SLR(1)", "LALR(1)", "LR(1)"
std::optional<Kind> kind_from_code(std::string_view code);

// ==== the reduced grammar (reduce.cpp) ====

struct Reduction {
    textbook::Grammar grammar;  // what remains; the input's symbol ids and names
    std::vector<int32_t> removed_nonterminals;  // symbol ids, in the input's rule order
    // Alternatives dropped from rules that remain: (input rule index, alternative index).
    std::vector<std::pair<int32_t, int32_t>> removed_alternatives;
    bool empty = false;  // the start symbol derives no terminal string: nothing remains
};

Reduction reduce(const textbook::Grammar &g);

// ==== the augmented grammar (augmented.cpp) ====

// One production: production 0 is S' → S, then every alternative of every rule in order.
struct Production {
    int32_t lhs;                   // symbol id (the augmented start for production 0)
    int32_t rule;                  // rule index in the grammar; -1 for production 0
    int32_t alternative;           // index within its rule; 0 for production 0
    std::span<const int32_t> rhs;  // symbol ids
};

// Lookaheads are numbered densely: 0 is the end of input ⊣, 1 + terminal_pos for a terminal.
struct Augmented {
    const textbook::Grammar *g = nullptr;  // the reduced grammar; outlives this
    textbook::Analysis a;                  // its textbook analysis
    int32_t start = 0;                     // the augmented start's id, g->names.size()
    std::string start_name;                // S' or a further prime: a name no symbol uses
    std::vector<int32_t> start_rhs;        // {the start symbol}
    std::vector<Production> productions;
    std::vector<int32_t> first_production;  // by rule index
    std::vector<int32_t> rank;              // by symbol id: order of first appearance
    std::vector<std::vector<int32_t>> first;   // by rule: FIRST as lookahead indexes, sorted
    std::vector<std::vector<int32_t>> follow;  // by rule: FOLLOW as lookahead indexes, sorted
    std::vector<int32_t> shortest_alternative;   // by rule: the alternative of a shortest
                                                 // terminal string that the rule derives
    std::vector<uint64_t> shortest_length;       // by rule: its length (saturated)

    int32_t lookahead_count() const { return 1 + static_cast<int32_t>(g->terminals.size()); }
    bool nonterminal(int32_t symbol) const { return symbol == start || g->rule_of[symbol] >= 0; }
    int32_t lookahead_of(int32_t terminal) const { return 1 + g->terminal_pos[terminal]; }
    // The terminal id of a lookahead index, or textbook::END_MARKER for 0.
    int32_t terminal_of(int32_t lookahead) const
    {
        return lookahead == 0 ? textbook::END_MARKER : g->terminals[lookahead - 1];
    }
    const std::string &name(int32_t symbol) const
    {
        return symbol == start ? start_name : g->names[symbol];
    }
};

// `reduced` must not be empty (Reduction::empty).
std::unique_ptr<Augmented> augment(const textbook::Grammar &reduced);

// Appends to `out` a shortest terminal string that `symbol` derives, up to `room` terminals
// in all; false when it was cut there.
bool append_shortest(const Augmented &aug, int32_t symbol, std::vector<int32_t> &out,
                     std::size_t room);

// ==== the memory bound (budget.cpp) ====

// The bytes of the analysis's principal arrays, charged as they grow: past the limit the next
// charge throws std::bad_alloc, so that a grammar whose automaton would not fit in the memory
// the run may take stops with the no-memory message instead of being killed by the system.
class Budget {
public:
    explicit Budget(std::size_t max_bytes) : max_(max_bytes) {}
    void charge(std::size_t bytes);
    std::size_t used() const { return used_; }

private:
    std::size_t used_ = 0;
    std::size_t max_;
};

// ==== item sets (collection.cpp, canonical.cpp) ====

struct Item {
    int32_t production;
    int32_t dot;
    bool operator==(const Item &) const = default;
    auto operator<=>(const Item &) const = default;
};

struct Transition {
    int32_t symbol;
    int32_t to;
};

// A state of a collection. An LR(0) state holds its items; an LR(1) state names the LR(0)
// state with its items (its core) and holds lookaheads for them.
struct State {
    std::vector<Item> kernel;          // LR(0): sorted; LR(1): empty, see `core`
    std::vector<int32_t> closure;      // LR(0): rules whose initial items the closure adds
    std::vector<Transition> transitions;  // in order of the symbols' first appearance
    int32_t core = 0;                  // LR(0) state with the items (itself for LR(0))
    int32_t parent = -1;               // the state it was first reached from (breadth first)
    int32_t via = -1;                  // and the symbol it was reached by
};

// Interned sets of lookahead indexes, so that equal sets share one id.
class SetPool {
public:
    Budget *budget = nullptr;  // charged for each new set
    int32_t intern(std::vector<int32_t> &&set);  // `set` sorted, without repeats
    const std::vector<int32_t> &operator[](int32_t id) const { return sets_[id]; }
    int32_t empty_set();
    std::size_t size() const { return sets_.size(); }

private:
    struct Hash {
        std::size_t operator()(const std::vector<int32_t> &v) const;
    };
    std::vector<std::vector<int32_t>> sets_;
    std::unordered_map<std::vector<int32_t>, int32_t, Hash> ids_;
};

// Lookaheads of every item of every state: by state, by kernel item and by closure nonterminal
// (all the initial items of one nonterminal in one state share their lookaheads).
struct Lookaheads {
    SetPool pool;
    std::vector<std::vector<int32_t>> kernel;   // set ids
    std::vector<std::vector<int32_t>> closure;  // set ids
};

struct Collection {
    std::vector<State> states;  // states[0] holds S' → · S
    Lookaheads la;              // LR(1) only
    bool beyond_limit = false;  // LR(1): stopped at the limit on states; the states are partial
};

// The canonical LR(0) collection, states numbered breadth first.
Collection lr0_collection(const Augmented &aug, Budget &budget);

// The state that `s` goes to on `symbol` (its transitions are ordered by rank), or -1.
int32_t goto_state(const Augmented &aug, const State &s, int32_t symbol);

// `into` ∪= `from`, both sorted without repeats; `tmp` is scratch room (set_pool.cpp).
void unite(std::vector<int32_t> &into, const std::vector<int32_t> &from, std::vector<int32_t> &tmp);

// The LALR(1) lookaheads on the LR(0) collection (lalr.cpp).
Lookaheads lalr_lookaheads(const Augmented &aug, const Collection &lr0, Budget &budget);

// The canonical LR(1) collection over the LR(0) one; stops past `max_states` states.
Collection lr1_collection(const Augmented &aug, const Collection &lr0, std::size_t max_states,
                          Budget &budget);

// ==== tables (tables.cpp) ====

struct Action {
    enum Type : int32_t { Shift, Reduce, Accept } type;
    int32_t value;  // Shift: the state; Reduce: the production; Accept: 0
    bool operator==(const Action &) const = default;
};

// A cell's conflict kinds: a shift (or accept, which bison writes as shifting its end token)
// beside a reduction is shift-reduce; two reductions are reduce-reduce; a cell can be both.
struct ConflictKinds {
    bool shift_reduce = false;
    int32_t reductions = 0;  // reduce-reduce when 2 or more
};
ConflictKinds conflict_kinds(std::span<const Action> actions);

// One non-empty ACTION cell; its actions are table.actions[first .. first + count).
struct Cell {
    int32_t lookahead;  // lookahead index
    int32_t first;
    int32_t count;
};

struct Table {
    Kind kind;
    const Collection *states = nullptr;       // the collection the table is over
    const Lookaheads *lookaheads = nullptr;   // lalr1 and lr1; null for lr0 and slr1
    std::vector<Action> actions;
    std::vector<Cell> cells;                  // state after state, by lookahead index
    std::vector<int32_t> state_cells;         // by state: its first cell; one more at the end
    // LR(0) only, by state: the production reduced on every lookahead where the state does
    // nothing else, or -1; such a state has no cells of its own, so that the table stays
    // linear in size however many terminals there are.
    std::vector<int32_t> every;
    std::vector<int32_t> conflicts;           // indexes of cells with more than one action
    int32_t shift_reduce = 0;                 // cells with a shift (or accept) and a reduction
    int32_t reduce_reduce = 0;                // cells with two reductions or more

    std::span<const Cell> cells_of(int32_t state) const
    {
        return std::span(cells).subspan(state_cells[state],
                                        state_cells[state + 1] - state_cells[state]);
    }
    std::span<const Action> actions_of(const Cell &c) const
    {
        return std::span(actions).subspan(c.first, c.count);
    }
    // The actions of `state` on `lookahead` (none: an error).
    std::vector<Action> actions_at(int32_t state, int32_t lookahead) const;
};

// `states` is `lr0` or the LR(1) collection over it.
Table build_table(Kind kind, const Augmented &aug, const Collection &lr0,
                  const Collection &states, const Lookaheads *lookaheads, Budget &budget);

// The items of a state of `states` (LR(0) or LR(1)), kernel then closure, each with its
// lookahead set id (-1 without lookaheads).
struct ItemView {
    Item item;
    int32_t lookaheads;
    bool kernel;
};
std::vector<ItemView> state_items(const Augmented &aug, const Collection &lr0,
                                  const Collection &states, const Lookaheads *la, int32_t state);

// ==== the whole analysis (analysis.cpp) ====

// How a state is reached: the same for every conflict of the state.
struct Witness {
    std::vector<int32_t> prefix;   // symbols on a shortest path from state 0
    std::vector<int32_t> example;  // terminals: each symbol of the prefix as a shortest string
    bool example_cut = false;      // the example was cut at its room (a few thousand terminals)
};

// One conflict explained.
struct Explanation {
    int32_t cell;                  // index in the table's cells
    int32_t state;
    std::shared_ptr<const Witness> witness;  // the state's, shared by its conflicts
    std::vector<Item> reasons;     // by action of the cell: the item that asks for it
    int8_t in_lr1 = -1;            // lalr1: 1 canonical LR(1) has it too, 0 merging made it,
                                   // -1 unknown (LR(1) beyond its limit) or not lalr1
};

struct Summary {
    Kind kind;
    bool known;  // false: LR(1) beyond its limit
    int32_t states;
    int32_t conflicts;
    int32_t shift_reduce;
    int32_t reduce_reduce;
};

struct Analysis {
    Analysis() = default;
    Analysis(const Analysis &) = delete;
    Analysis &operator=(const Analysis &) = delete;
    Kind kind = Kind::Lr0;
    Reduction reduction;
    std::unique_ptr<Augmented> aug;  // null when the reduction left nothing
    Collection lr0;
    Lookaheads lalr;
    Collection lr1;
    std::optional<Table> table;       // of `kind`; absent when nothing remains or lr1 beyond
    std::vector<Explanation> explanations;  // by conflict of `table`
    std::vector<Summary> summary;     // the four kinds in order
    const Collection &states() const { return kind == Kind::Lr1 ? lr1 : lr0; }
    const Lookaheads *lookaheads() const
    {
        return kind == Kind::Lr1 ? &lr1.la : kind == Kind::Lalr1 ? &lalr : nullptr;
    }
    // The strongest kind whose table is conflict-free, or nothing.
    std::optional<Kind> strongest() const;
};

// ==== the LR parse of a sentence (parse.cpp) ====

constexpr std::size_t SHOWN_STACK = 16;  // stack entries kept per step, from the top

struct ParseStep {
    enum Type { Shift, Reduce, Accept, Error, Conflict } type;
    std::vector<int32_t> states;   // the stack's top states, bottom to top, at most SHOWN_STACK
    std::vector<int32_t> symbols;  // the symbols below each shown state but the bottom one
                                   // (one fewer than `states` when the whole stack is shown)
    int32_t depth;                 // states on the stack
    int32_t position;              // index of the next token; the token count at ⊣
    int32_t value;                 // Shift: the state; Reduce: the production; Conflict: the cell
};

struct ParseTree {
    struct Node {
        int32_t symbol;
        int32_t token;        // a terminal's token index; -1 for a nonterminal
        int32_t production;   // a nonterminal's production; -1 for a leaf
        std::vector<int32_t> children;
    };
    std::vector<Node> nodes;
    int32_t root = -1;
};

struct ParseResult {
    std::vector<ParseStep> steps;
    bool accepted = false;
    int32_t error_position = -1;    // on an error or a conflict: the token index (count at ⊣)
    std::vector<int32_t> expected;  // on an error: the lookahead indexes the state accepts
    ParseTree tree;                 // accepted: built by the reductions
};

// Runs `table` on `sentence` (terminal ids of the grammar the analysis was made of; a terminal
// the reduced grammar lost is met as an error), up to accept, the first error or the first cell
// in conflict.
ParseResult parse(const Augmented &aug, const Table &table, const std::vector<int32_t> &sentence);

struct Limits {
    std::size_t max_lr1_states = 200000;
    std::size_t max_bytes = SIZE_MAX;  // of the principal arrays (see Budget)
};

// Held by pointer: the tables and the augmented grammar refer to its members.
std::unique_ptr<Analysis> analyse(const textbook::Grammar &g, Kind kind,
                                  const Limits &limits = Limits{});

}  // namespace lr
