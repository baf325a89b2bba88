// first_follow.cpp: compute_sets(), the FIRST and FOLLOW rows of every rule of the grammar store:
// direct entries from the first symbol of each alternative and from the one neighbour of each
// occurrence, then rule_count closure passes. Rebuilds FirstSets, FollowSets and NonterminalList;
// the driver calls it before and after the correction.
#include "engine/analysis/analysis.h"

#include <unordered_set>

#include "engine/analysis/rule_nodes.h"
#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

// ==== preparation ====

// current_rule back to the first rule: along seq_prev, then alt_prev, then rule_prev.
static GrammarNode *rewind_current_rule()
{
    GrammarNode *r = current_rule;
    while (r->seq_prev)
        r = r->seq_prev;
    while (r->alt_prev)
        r = r->alt_prev;
    while (r->rule_prev)
        r = r->rule_prev;
    current_rule = r;
    return r;
}

static int32_t count_rules(GrammarNode *first)
{
    int32_t n = 0;
    for (GrammarNode *r = first; r; r = r->rule_next)
        ++n;
    return n;
}

// One node per rule, in order, naming the report rows.
static void rebuild_nonterminal_list(GrammarNode *first)
{
    free_nonterminal_list();
    GrammarNode *last = nullptr;
    for (GrammarNode *r = first; r; r = r->rule_next) {
        append_occurrence(&last, lhs_symbol(r));
        if (!NonterminalList)
            NonterminalList = last;
    }
}

// Two rules with the same left-hand symbol (two without one count as the same, too).
static bool has_duplicate_rule(GrammarNode *first)
{
    std::unordered_set<int32_t> seen;
    for (GrammarNode *r = first; r; r = r->rule_next)
        if (!seen.insert(lhs_symbol(r)).second)
            return true;
    return false;
}

// ==== direct entries ====

// The first symbol of each alternative: a terminal stands for itself, another rule's symbol
// for a reference to that rule's row; the rule's own symbol adds nothing.
static void add_first_entries(GrammarNode *rule, SetEntry **row)
{
    for (GrammarNode *a = rule->alt_next; a; a = a->alt_next) {
        if (!a->seq_next)
            continue;
        int32_t f = first_symbol(a);
        if (is_rule_symbol(f)) {
            GrammarNode *named = find_rule(f);
            if (f != lhs_symbol(rule) && !set_has_rule(*row, named))
                set_add_rule(named, row);
        } else if (!set_has_symbol(*row, f)) {
            set_add_symbol(f, row);
        }
    }
}

// The terminals of the FIRST row of g that `row` lacks, without references and without "$".
// "$" is looked up only once an entry gets past the first two tests.
static void add_first_row_of(GrammarNode *first, int32_t g, SetEntry **row)
{
    for (SetEntry *e = FirstSets[rule_index_of_symbol(first, g)]; e; e = e->next) {
        if (e->symbol < 0 || set_has_symbol(*row, e->symbol))
            continue;
        if (e->symbol == intern_symbol(EMPTY_SYMBOL))
            continue;
        set_add_symbol(e->symbol, row);
    }
}

// What follows one occurrence of a rule's symbol f inside an alternative of rule s: the next
// symbol, or the next nonterminal's FIRST row, or at the end a reference to s's row.
static void add_follow_entry(GrammarNode *first, GrammarNode *s, GrammarNode *occurrence)
{
    int32_t f = occurrence->symbol;
    SetEntry **row = &FollowSets[rule_index_of_symbol(first, f)];
    if (!occurrence->seq_next) {
        if (f != lhs_symbol(s) && !set_has_rule(*row, s))
            set_add_rule(s, row);
        return;
    }
    int32_t g = occurrence->seq_next->symbol;
    if (rules_have_symbol(first, g))
        add_first_row_of(first, g, row);
    else if (!set_has_symbol(*row, g))
        set_add_symbol(g, row);
}

static void add_follow_entries(GrammarNode *first)
{
    for (GrammarNode *s = first; s; s = s->rule_next)
        for (GrammarNode *a = s->alt_next; a; a = a->alt_next)
            for (GrammarNode *o = a->seq_next; o; o = o->seq_next)
                if (rules_have_symbol(first, o->symbol))
                    add_follow_entry(first, s, o);
}

// ==== closure ====

// Copies of a row's entries, rule null and the same symbol, as a chain head..tail; false, with
// nothing made, when storage runs out.
static bool copy_row(const SetEntry *row, SetEntry **head, SetEntry **tail)
{
    *head = *tail = nullptr;
    for (const SetEntry *e = row; e; e = e->next) {
        SetEntry *copy = new_entry(nullptr, e->symbol);
        if (!copy) {
            for (SetEntry *c = *head, *next; c; c = next) {
                next = c->next;
                free_entry(c);
            }
            *head = *tail = nullptr;
            return false;
        }
        copy->prev = *tail;
        if (*tail)
            (*tail)->next = copy;
        else
            *head = copy;
        *tail = copy;
    }
    return true;
}

// Puts the chain head..tail (possibly empty) where `entry` stands in *row and releases `entry`.
static void replace_entry(SetEntry **row, SetEntry *entry, SetEntry *head, SetEntry *tail)
{
    SetEntry *before = entry->prev;
    SetEntry *after = entry->next;
    if (head) {
        head->prev = before;
        tail->next = after;
    }
    if (before)
        before->next = head ? head : after;
    else
        *row = head ? head : after;
    if (after)
        after->prev = head ? tail : before;
    free_entry(entry);
}

// Resolves the first reference of row j when the row it names is resolved: copies in its place,
// or for an empty row nothing (FIRST) or an empty entry (FOLLOW).
static void resolve_first_reference(SetEntry **rows, int32_t j, GrammarNode *first,
                                    bool keep_empty_entry)
{
    if (set_is_resolved(rows[j]))
        return;
    SetEntry *ref = set_first_reference(rows[j]);
    int32_t k = rule_position(first, ref->rule);
    if (k < 0 || k >= rule_count || !set_is_resolved(rows[k]))
        return;
    SetEntry *head = nullptr, *tail = nullptr;
    if (rows[k] && !copy_row(rows[k], &head, &tail))
        return;
    if (!rows[k] && keep_empty_entry)
        ref->rule = nullptr;
    else
        replace_entry(&rows[j], ref, head, tail);
}

// rule_count passes over the rows in order; a row changed earlier in a pass is seen later in it.
static void close_rows(SetEntry **rows, GrammarNode *first, bool keep_empty_entry)
{
    for (int32_t pass = 0; pass < rule_count; ++pass)
        for (int32_t j = 0; j < rule_count; ++j)
            resolve_first_reference(rows, j, first, keep_empty_entry);
}

// ==== the computation ====

int compute_sets()
{
    if (!current_rule)
        return -1;
    GrammarNode *first = rewind_current_rule();
    free_sets();
    if (make_sets(count_rules(first)) != 0)
        return -1;  // no storage for the rows; storage_failed tells the driver
    rebuild_nonterminal_list(first);
    if (has_duplicate_rule(first))
        return 1;
    index_rules(first);
    int32_t j = 0;
    for (GrammarNode *r = first; r; r = r->rule_next, ++j)
        add_first_entries(r, &FirstSets[j]);
    close_rows(FirstSets, first, false);
    add_follow_entries(first);
    close_rows(FollowSets, first, true);
    drop_rule_index();
    grammar_corrected = 0;
    return 0;
}
