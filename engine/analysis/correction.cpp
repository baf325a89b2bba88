// correction.cpp: correct_grammar(), the in-place rewrite of the grammar store: direct left
// recursion removed, then a first symbol shared by alternatives of one rule factored out, one
// symbol deep. Makes its nodes with new_node() (registered) and holds the alternatives being
// moved on NodeStack. Called by the driver between the two computations of the sets.
#include "engine/analysis/analysis.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/analysis/rule_nodes.h"
#include "engine/analysis/start_groups.h"
#include "engine/model/grammar_store.h"
#include "engine/model/rule_order.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_table.h"

// ==== building blocks ====

static void unlink_alternative(GrammarNode *alt)
{
    alt->alt_prev->alt_next = alt->alt_next;
    if (alt->alt_next)
        alt->alt_next->alt_prev = alt->alt_prev;
    alt->alt_next = nullptr;
}

static void append_alternative(GrammarNode *rule, GrammarNode *alt)
{
    GrammarNode *last = rule;
    while (last->alt_next)
        last = last->alt_next;
    last->alt_next = alt;
    alt->alt_prev = last;
    alt->alt_next = nullptr;
}

// Puts `alt` directly after `last`, the end of a rule's chain; returns the new end.
static GrammarNode *append_after(GrammarNode *last, GrammarNode *alt)
{
    last->alt_next = alt;
    alt->alt_prev = last;
    alt->alt_next = nullptr;
    return alt;
}

static void insert_rule_after(GrammarNode *at, GrammarNode *rule)
{
    rule->rule_prev = at;
    rule->rule_next = at->rule_next;
    if (at->rule_next)
        at->rule_next->rule_prev = rule;
    at->rule_next = rule;
}

// Appends an occurrence of `symbol` at the end of an alternative's sequence.
static void append_to_sequence(GrammarNode *alt, int32_t symbol)
{
    GrammarNode *occurrence = new_node(KIND_OCCURRENCE, symbol);
    if (!occurrence)
        return;
    GrammarNode *last = alt;
    while (last->seq_next)
        last = last->seq_next;
    last->seq_next = occurrence;
    occurrence->seq_prev = last;
}

// A new alternative whose sequence is the chain starting at `seq`; null when either is missing.
static GrammarNode *new_alternative(GrammarNode *seq)
{
    if (!seq)
        return nullptr;
    GrammarNode *alt = new_node(KIND_ALTERNATIVE, -1);
    if (!alt)
        return nullptr;
    alt->seq_next = seq;
    seq->seq_prev = alt;
    return alt;
}

// An alternative holding one occurrence of "$", which is interned here when first needed.
static GrammarNode *empty_alternative()
{
    int32_t empty = intern_symbol(EMPTY_SYMBOL);
    return new_alternative(empty >= 0 ? new_node(KIND_OCCURRENCE, empty) : nullptr);
}

// Twice the room for a name of which n bytes are used, at most `limit`; null, with the old
// room released, when there is no storage.
static char *grow_name(char *name, std::size_t n, std::size_t &size, std::size_t limit)
{
    std::size_t bigger = std::min(limit, 2 * size);
    auto *room = static_cast<char *>(model_alloc(bigger));
    if (room)
        std::memcpy(room, name, n);
    model_free(name);
    size = bigger;
    return room;
}

// Names taken stay taken since no symbol is removed, so the next search starts past them.
ModelVector<uint32_t> primes_taken;

// The count noted for `base`; 0 when none is.
static std::size_t primes_noted(int32_t base)
{
    auto slot = static_cast<std::size_t>(base);
    return slot < primes_taken.size() ? primes_taken[slot] : 0;
}

// Notes `primes` for `base` (a symbol, never negative); without storage nothing is noted and
// the next search for the base starts from the base name again.
static void note_primes(int32_t base, std::size_t primes)
{
    auto slot = static_cast<std::size_t>(base);
    try {
        if (slot >= primes_taken.size())
            primes_taken.resize(std::max({slot + 1, 2 * primes_taken.size(),
                                          static_cast<std::size_t>(symbol_count())}));
    } catch (const std::bad_alloc &) {
        return;
    }
    primes_taken[slot] = static_cast<uint32_t>(primes);
}

// The rule's name with "'" appended, and once more while the name is taken; interned. Each
// name taken blocks one count of "'", so the table's size bounds the count. -1 without storage.
static int32_t new_name_from(const GrammarNode *rule)
{
    int32_t base_symbol = lhs_symbol(rule);
    const char *base = symbol_name(base_symbol);
    if (!base)
        return -1;
    std::size_t base_length = symbol_length(base_symbol);
    std::size_t primes = primes_noted(base_symbol);
    std::size_t n = base_length + primes;
    std::size_t limit = base_length + static_cast<std::size_t>(symbol_count()) + 2;
    std::size_t size = std::min(limit, n + 8);
    auto *name = static_cast<char *>(model_alloc(size));
    if (!name)
        return -1;
    std::memcpy(name, base, base_length);
    std::memset(name + base_length, '\'', primes);
    // Interning tells whether the name was taken; a taken name is passed over unless the
    // limit is reached, where the name is taken as it is.
    int32_t symbol;
    bool added;
    do {
        if (n + 2 > size && !(name = grow_name(name, n, size, limit)))
            return -1;
        name[n++] = '\'';
        name[n] = '\0';
        symbol = intern_symbol_of_length(name, n, &added);
    } while (symbol >= 0 && !added && n + 1 < limit);
    model_free(name);
    if (symbol < 0)
        return -1;
    note_primes(base_symbol, n - base_length);
    return symbol;
}

// A new rule, with its left-hand side named from `from`, not yet in RuleList; null without
// storage (whatever was made stays registered and unlinked).
static GrammarNode *make_rule(const GrammarNode *from)
{
    int32_t symbol = new_name_from(from);
    if (symbol < 0)
        return nullptr;
    GrammarNode *rule = new_node(KIND_RULE, -1);
    GrammarNode *lhs = rule ? new_node(KIND_OCCURRENCE, symbol) : nullptr;
    if (!lhs)
        return nullptr;
    rule->seq_next = lhs;
    lhs->seq_prev = rule;
    return rule;
}

// Pops `count` alternatives, the last pushed first, onto the end of the rule's chain.
static void put_back(GrammarNode *rule, int count)
{
    for (int i = 0; i < count; ++i)
        append_alternative(rule, stack_pop());
}

// ==== step 1: direct left recursion ====

// Unlinks the alternatives that begin with the rule's own symbol and pushes them on NodeStack;
// one that is the symbol alone derives nothing and is dropped. The number pushed.
static int take_left_recursive(GrammarNode *rule)
{
    int32_t own = lhs_symbol(rule);
    int pushed = 0;
    for (GrammarNode *a = rule->alt_next, *next; a && own >= 0; a = next) {
        next = a->alt_next;
        if (first_symbol(a) != own)
            continue;
        if (!a->seq_next->seq_next) {
            unlink_alternative(a);
        } else if (stack_push(a)) {
            unlink_alternative(a);
            ++pushed;
        } else {
            continue;  // no storage: it stays with the rule
        }
        grammar_corrected = 1;
    }
    return pushed;
}

// A α1 … αn  =>  α1 … αn A': the leading occurrence moves to the end and names A'.
static void rotate_to_end(GrammarNode *alt, int32_t symbol)
{
    GrammarNode *lead = alt->seq_next;
    GrammarNode *last = lead->seq_next;
    alt->seq_next = last;
    last->seq_prev = alt;
    while (last->seq_next)
        last = last->seq_next;
    last->seq_next = lead;
    lead->seq_prev = last;
    lead->seq_next = nullptr;
    lead->symbol = symbol;
}

// A ::= A α1 | β1 | A α2 | β2   =>   A ::= β1 A' | β2 A' ;  A' ::= α2 A' | α1 A' | $
static void remove_left_recursion(GrammarNode *rule)
{
    int pushed = take_left_recursive(rule);
    if (pushed == 0)
        return;
    GrammarNode *tail = make_rule(rule);
    if (!tail) {
        put_back(rule, pushed);
        return;
    }
    insert_rule_after(rule, tail);
    GrammarNode *last = tail;
    for (int i = 0; i < pushed; ++i) {
        GrammarNode *alt = stack_pop();
        rotate_to_end(alt, lhs_symbol(tail));
        last = append_after(last, alt);
    }
    if (GrammarNode *empty = empty_alternative())
        append_after(last, empty);
    for (GrammarNode *a = rule->alt_next; a; a = a->alt_next)
        append_to_sequence(a, lhs_symbol(tail));
}

// The walk skips the rules that it makes: each goes directly after the rule it was made for.
static void remove_all_left_recursion(GrammarNode *first)
{
    for (GrammarNode *r = first, *next; r; r = next) {
        next = r->rule_next;
        if (r->alt_next)
            remove_left_recursion(r);
    }
}

// ==== step 2: common first symbol ====

// Pushes q on NodeStack and unlinks it; false, with q left where it is, without storage.
static bool take_alternative(GrammarNode *q)
{
    if (!stack_push(q))
        return false;
    unlink_alternative(q);
    grammar_corrected = 1;
    return true;
}

// Unlinks the alternatives after r that begin with r's first symbol and pushes them on
// NodeStack, in order. The number pushed. The rule's grouping by first symbol names them
// directly; without it the rest of the chain is walked.
static int take_same_start(GrammarNode *r)
{
    int pushed = 0;
    auto take = [&pushed](GrammarNode *q) {
        bool taken = take_alternative(q);
        pushed += taken;
        return taken;
    };
    if (take_same_start_grouped(r, take))
        return pushed;
    int32_t y = first_symbol(r);
    for (GrammarNode *q = r->alt_next, *next; q; q = next) {
        next = q->alt_next;
        if (first_symbol(q) == y)
            take(q);
    }
    return pushed;
}

// r = Y ρ0 becomes Y N, and N gets ρ0 as its first alternative, or "$" when ρ0 is empty.
// Returns the end of N's chain.
static GrammarNode *split_off_rest(GrammarNode *r, GrammarNode *n)
{
    GrammarNode *y = r->seq_next;
    GrammarNode *link = new_node(KIND_OCCURRENCE, lhs_symbol(n));
    if (!link)
        return n;
    GrammarNode *rest = y->seq_next;
    GrammarNode *first_alt = rest ? new_alternative(rest) : empty_alternative();
    if (!first_alt)
        return n;
    y->seq_next = link;
    link->seq_prev = y;
    return append_after(n, first_alt);
}

// Y ρ becomes ρ; Y alone becomes "$".
static void drop_first_symbol(GrammarNode *alt)
{
    GrammarNode *y = alt->seq_next;
    if (y->seq_next) {
        alt->seq_next = y->seq_next;
        y->seq_next->seq_prev = alt;
        y->seq_next = nullptr;
        return;
    }
    int32_t empty = intern_symbol(EMPTY_SYMBOL);
    if (empty >= 0)
        y->symbol = empty;
}

// A ::= Y ρ0 | Z σ | Y ρ1 | Y ρ2   =>   A ::= Y N | Z σ ;  N ::= ρ0 | ρ2 | ρ1
// The `moved` alternatives are on NodeStack; N goes directly after p. Returns the new p.
static GrammarNode *factor_alternative(GrammarNode *rule, GrammarNode *r, int moved,
                                       GrammarNode *p)
{
    bool held = stack_push(r->seq_next);
    GrammarNode *n = make_rule(rule);
    if (n)
        insert_rule_after(p, n);
    if (held)
        stack_pop();
    if (!n) {
        put_back(rule, moved);
        return p;
    }
    GrammarNode *last = split_off_rest(r, n);
    for (int i = 0; i < moved; ++i) {
        GrammarNode *alt = stack_pop();
        drop_first_symbol(alt);
        last = append_after(last, alt);
    }
    return n;
}

// Whether the rule has at least `count` alternatives.
static bool has_alternatives(const GrammarNode *rule, int count)
{
    for (const GrammarNode *a = rule->alt_next; a; a = a->alt_next)
        if (--count <= 0)
            return true;
    return false;
}

// From this many alternatives on, a rule's alternatives are grouped by first symbol; below it
// the walk over the few later alternatives costs less than building the groups.
constexpr int kGroupedFrom = 16;

// Factors each alternative of the rule in turn; the rule after which the next new one goes.
// A long rule's alternatives are grouped by first symbol first; a failed factoring puts the
// taken ones back at the chain's end, which the grouping does not follow, so the walk takes over.
static GrammarNode *factor_rule(GrammarNode *rule)
{
    GrammarNode *p = rule;
    bool grouped = has_alternatives(rule, kGroupedFrom) && group_starts(rule);
    for (GrammarNode *r = rule->alt_next; r; r = r->alt_next)
        if (int moved = take_same_start(r)) {
            GrammarNode *n = factor_alternative(rule, r, moved, p);
            if (n == p)
                ungroup_starts();
            p = n;
        }
    if (grouped)
        ungroup_starts();
    return p;
}

// Visits step 1's rules, but not the ones made here, which stand directly after their rule.
// Every rule of the result is noted in order for the next rule index (rule_order.h): the rules
// visited and, after each, the ones made for it.
static void factor_all_rules(GrammarNode *first)
{
    restart_rule_order();
    for (GrammarNode *r = first; r; r = r->rule_next) {
        note_rule(r);
        if (!r->alt_next)
            continue;
        GrammarNode *last = factor_rule(r);
        for (GrammarNode *made = r; made != last;) {
            made = made->rule_next;
            note_rule(made);
        }
        r = last;
    }
}

int correct_grammar()
{
    GrammarNode *first = first_rule();
    if (!first)
        return -1;
    remove_all_left_recursion(first);
    factor_all_rules(first);
    ModelVector<uint32_t>().swap(primes_taken);
    drop_start_groups();
    return -1;
}
