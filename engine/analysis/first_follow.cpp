// first_follow.cpp: compute_sets(), the FIRST and FOLLOW rows of every rule of the grammar store:
// direct entries from the first symbol of each alternative and from the one neighbour of each
// occurrence, then rule_count closure passes. Rebuilds FirstSets, FollowSets and NonterminalList;
// the driver calls it before and after the correction.
#include "engine/analysis/analysis.h"

#include <new>

#include "engine/analysis/closure.h"
#include "engine/analysis/follow_steps.h"
#include "engine/analysis/key_set.h"
#include "engine/analysis/reference_targets.h"
#include "engine/analysis/row_entries.h"
#include "engine/analysis/rule_nodes.h"
#include "engine/model/grammar_store.h"
#include "engine/model/nonterminal_index.h"
#include "engine/model/rule_index.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

// ==== preparation ====

static int32_t count_rules(GrammarNode *first)
{
    int32_t n = 0;
    for (GrammarNode *r = first; r; r = r->rule_next)
        ++n;
    return n;
}

// The left-hand symbol of each rule in order, from the rule index while it stands (so that
// the rules are not walked once more), else from RuleList.
template <class Visit>
static void for_each_lhs(GrammarNode *first, Visit visit)
{
    if (int32_t rules = indexed_rule_count(); rules >= 0) {
        for (int32_t pos = 0; pos < rules; ++pos)
            if (!visit(indexed_lhs_symbol(pos)))
                return;
    } else {
        for (GrammarNode *r = first; r; r = r->rule_next)
            if (!visit(lhs_symbol(r)))
                return;
    }
}

// Calls visit(rule, position) for each rule in order. The rules lie far apart in memory and
// each is a step along rule_next, so with the rule index standing they are taken from it
// instead, and the nodes of rules a little ahead are fetched while the current one is visited:
// a rule's node first, then its first alternative, then that one's first occurrence and the
// second alternative, then the second's first occurrence and the third, each step from nodes
// that the step before fetched.
template <class Visit>
static void for_each_rule(GrammarNode *first, Visit visit)
{
    GrammarNode *const *rules = indexed_rule_array();
    if (!rules) {
        int32_t position = 0;
        for (GrammarNode *r = first; r; r = r->rule_next)
            visit(r, position++);
        return;
    }
    constexpr int32_t AHEAD = 16;
    const int32_t count = indexed_rule_count();
    for (int32_t position = 0; position < count; ++position) {
        if (position + AHEAD < count)
            __builtin_prefetch(rules[position + AHEAD]);
        if (position + AHEAD / 2 < count)
            if (GrammarNode *alt = rules[position + AHEAD / 2]->alt_next)
                __builtin_prefetch(alt);
        if (position + AHEAD / 4 < count)
            if (GrammarNode *alt = rules[position + AHEAD / 4]->alt_next) {
                __builtin_prefetch(alt->seq_next);
                __builtin_prefetch(alt->alt_next);
            }
        if (position + AHEAD / 8 < count)
            if (GrammarNode *alt = rules[position + AHEAD / 8]->alt_next)
                if (GrammarNode *second = alt->alt_next) {
                    __builtin_prefetch(second->seq_next);
                    __builtin_prefetch(second->alt_next);
                }
        visit(rules[position], position);
    }
}

// One node per rule, in order, naming the report rows. True when the rule index stands and
// the list has a node for each of its rules (none failed for want of storage), so that the
// index's left-hand symbols are the list's symbols.
static bool rebuild_nonterminal_list(GrammarNode *first)
{
    free_nonterminal_list();
    GrammarNode *last = nullptr;
    int32_t made = 0;
    for_each_lhs(first, [&last, &made](int32_t symbol) {
        GrammarNode *before = last;
        append_occurrence(&last, symbol);
        made += last != before;
        if (!NonterminalList) {
            NonterminalList = last;
            note_nonterminal_list_start();
        }
        return true;
    });
    return made == indexed_rule_count();
}

// Two rules with the same left-hand symbol (two without one count as the same, too). With the
// rule index standing, a rule repeats a symbol exactly when the index names an earlier rule as
// the first with it (every rule with a left-hand side then has a symbol in the index's range);
// else the symbols seen are kept in a set, and each rule is compared with every later one when
// there is no storage for that.
static bool has_duplicate_rule(GrammarNode *first)
{
    if (int32_t rules = indexed_rule_count(); rules >= 0) {
        int32_t without = 0;
        for (int32_t pos = 0; pos < rules; ++pos) {
            int32_t symbol = indexed_lhs_symbol(pos);
            if (symbol < 0 ? ++without > 1 : position_of_symbol(first, symbol) != pos)
                return true;
        }
        return false;
    }
    try {
        KeySet seen;
        bool twice = false;
        for_each_lhs(first, [&](int32_t symbol) {
            twice = !seen.insert(static_cast<uint32_t>(symbol));
            return !twice;
        });
        return twice;
    } catch (const std::bad_alloc &) {
        for (GrammarNode *r = first; r; r = r->rule_next)
            for (GrammarNode *q = r->rule_next; q; q = q->rule_next)
                if (lhs_symbol(q) == lhs_symbol(r))
                    return true;
        return false;
    }
}

// Position of the first rule whose left-hand side heads an earlier rule too, or false: the
// first rule that a symbol heads stands elsewhere. The rules are indexed for the question.
bool later_duplicate(int32_t &index)
{
    GrammarNode *first = first_rule();
    index_rules(first);
    index = 0;
    GrammarNode *r = first;
    while (r && (!r->seq_next || rule_index_of_symbol(first, lhs_symbol(r)) == index)) {
        r = r->rule_next;
        ++index;
    }
    drop_rule_index();
    return r != nullptr;
}

// ==== direct entries ====

// The first symbol of each alternative: a terminal stands for itself, another rule's symbol
// for a reference to that rule's row; the rule's own symbol adds nothing.
// `first` is the first rule, so one look-up names both the row and the rule of a symbol.
static void add_first_entries(GrammarNode *first, GrammarNode *rule, int32_t j, RowEntries &made,
                              ReferenceTargets &targets)
{
    const int32_t own = lhs_symbol(rule);
    for (GrammarNode *a = rule->alt_next; a; a = a->alt_next) {
        if (!a->seq_next)
            continue;
        int32_t f = first_symbol(a);
        GrammarNode *target;
        if (int32_t k = position_of_symbol(first, f, &target); k >= 0) {
            if (f != own && !made.has_rule(j, k))
                made.add_rule(FirstSets, j, target, k, targets);
        } else if (!made.has_symbol(j, f)) {
            made.add_symbol(FirstSets, j, f);
        }
    }
}

// The terminals of the FIRST row `source` that row k lacks, without references and without "$".
// "$" is looked up only once an entry gets past the first two tests. A second pass over the
// same FIRST row for the same row k is left out: every symbol of it is then in row k or is
// "$", so it would add nothing, and "$" would already have been looked up if ever.
static void add_first_row_of(int32_t source, int32_t k, RowEntries &made)
{
    if (!made.first_time(k, source))
        return;
    for (SetEntry *e = FirstSets[source]; e; e = e->next) {
        if (e->symbol < 0 || made.has_symbol(k, e->symbol))
            continue;
        if (e->symbol == made.empty_symbol())
            continue;
        made.add_symbol(FollowSets, k, e->symbol);
    }
}

// What follows one occurrence of a rule's symbol f (row k) inside an alternative of rule s
// (row i, left-hand symbol own): the next symbol, or the next nonterminal's FIRST row, or at
// the end a reference to s's row.
static FollowStep follow_step(GrammarNode *first, int32_t own, int32_t i, GrammarNode *occurrence,
                              int32_t k)
{
    int32_t f = occurrence->symbol;
    if (!occurrence->seq_next)
        return FollowStep{k, f != own ? STEP_REFERENCE : -1, i};
    int32_t g = occurrence->seq_next->symbol;
    if (int32_t row = position_of_symbol(first, g); row >= 0)
        return FollowStep{k, STEP_FIRST_ROW, row};
    return FollowStep{k, STEP_SYMBOL, g};
}

static void take_follow_step(GrammarNode *const *rules, const FollowStep &step, RowEntries &made,
                             ReferenceTargets &targets)
{
    int32_t k = step.row;
    if (step.kind == STEP_REFERENCE && !made.has_rule(k, step.value))
        made.add_rule(FollowSets, k, rules[static_cast<std::size_t>(step.value)], step.value, targets);
    else if (step.kind == STEP_FIRST_ROW)
        add_first_row_of(step.value, k, made);
    else if (step.kind == STEP_SYMBOL && !made.has_symbol(k, step.value))
        made.add_symbol(FollowSets, k, step.value);
}

// One walk over the rules, their alternatives and their symbols: the FIRST rows' direct entries,
// and a FOLLOW step for each occurrence of a rule's symbol.
static void add_first_entries_noting_steps(GrammarNode *first, ReferenceTargets &targets,
                                           FollowSteps &steps)
{
    RowEntries made;
    for_each_rule(first, [&](GrammarNode *s, int32_t i) {
        add_first_entries(first, s, i, made, targets);
        const int32_t own = lhs_symbol(s);
        for (GrammarNode *a = s->alt_next; a; a = a->alt_next)
            for (GrammarNode *o = a->seq_next; o; o = o->seq_next)
                if (int32_t k = position_of_symbol(first, o->symbol); k >= 0)
                    steps.note(follow_step(first, own, i, o, k));
    });
}

static void add_follow_entries(GrammarNode *first, FollowSteps &steps, ReferenceTargets &targets)
{
    ModelVector<GrammarNode *> listed;  // by position, when there is no rule index
    GrammarNode *const *rules = indexed_rule_array();
    if (!rules) {
        for (GrammarNode *s = first; s; s = s->rule_next)
            listed.push_back(s);
        rules = listed.data();
    }
    ModelVector<FollowStep> by_row = steps.by_row();
    RowEntries made;
    for (const FollowStep &step : by_row)
        take_follow_step(rules, step, made, targets);
}

// ==== closure ====

// rule_count passes; in each pass, each row j from 0 on in turn: an unresolved row whose first
// reference names a resolved row has that reference replaced by copies of the named row's
// entries, or, when that row is empty, removed (FIRST) or left as an empty entry (FOLLOW). A row
// changed earlier in a pass is seen later in it. Only the rows where a visit can change
// something are due (closure.cpp says why the rows end as the full passes leave them).
static void close_rows(SetEntry **rows, GrammarNode *first, bool keep_empty_entry,
                       const ReferenceTargets &targets)
{
    Closure closure(rows, first, keep_empty_entry, targets);
    for (int32_t pass = 0; pass < rule_count && closure.row_due(); ++pass) {
        while (closure.row_due())
            closure.visit(closure.take_due_row());
        closure.next_pass();
    }
}

// ==== the computation ====

// The preparation in order: no rule, -1; current_rule back to the first rule; the old rows
// released; rule_count rows each, empty; NonterminalList rebuilt; two rules with one left-hand
// symbol, 1. Then the FIRST direct entries and closure, the FOLLOW direct entries (their steps
// noted in the same walk over the grammar) and closure. The rule index stands meanwhile.
int compute_sets()
{
    if (!current_rule)
        return -1;
    GrammarNode *first = current_rule = first_rule();
    free_sets();
    index_rules(first);
    int32_t rules = indexed_rule_count();
    if (make_sets(rules >= 0 ? rules : count_rules(first)) != 0) {
        drop_rule_index();
        return -1;  // no storage for the rows; storage_failed tells the driver
    }
    bool rows_named_by_index = rebuild_nonterminal_list(first);
    if (has_duplicate_rule(first)) {
        drop_rule_index();
        return 1;
    }
    // Each index lives only as long as its phase needs it, so that the FOLLOW closure, the
    // computation's largest moment, holds none of the FIRST phase's. The closures append to no
    // row (they link their copies in where the reference stood), so each phase's row-end notes
    // go before its closure (10^6 rules: 16 MB less at the FIRST closure's peak). That leaves
    // free blocks in the heap's middle and at its top once the closure's arrays go, which the
    // give-back below returns where the process lets it (model_set_give_back()).
    try {
        FollowSteps steps;
        {
            ReferenceTargets first_targets(rule_count);
            add_first_entries_noting_steps(first, first_targets, steps);
            rows_complete(FirstSets);
            close_rows(FirstSets, first, false, first_targets);
        }
        rows_filling(FollowSets);
        ReferenceTargets follow_targets(rule_count);
        add_follow_entries(first, steps, follow_targets);  // takes the steps' storage
        rows_complete(FollowSets);
        close_rows(FollowSets, first, true, follow_targets);
    } catch (const std::bad_alloc &) {
        storage_failed = 1;  // no storage for an index: the rows stay as far as they got
    }
    // The report's row names: the rule index's left-hand symbols, from which the list was made,
    // are taken over, so that the list is not walked again; else the list is walked once the
    // closures' storage is given back.
    if (rows_named_by_index)
        index_nonterminal_symbols(indexed_lhs);
    drop_rule_index();
    model_give_back_free_storage();  // the indexes' pages, before the report's text is made
    if (!rows_named_by_index)
        index_nonterminal_list();
    grammar_corrected = 0;
    return 0;
}

