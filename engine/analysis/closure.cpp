// closure.cpp: the visit of one row in a closure pass, and the bookkeeping that makes the passes
// visit only the rows where something can happen.
//
// The closure makes rule_count passes over the rows in order, and in each pass resolves the
// first reference of a row when the row it names is resolved; a row changed earlier in a pass
// is seen later in it. Rather than visit every row in every pass, the rows are visited in the
// same order only when something can happen to them: a row whose first reference names an
// unresolved row waits for that row, and is due in the same pass if it comes after that row,
// or in the next one if before; a row that has just resolved a reference is due again in the
// next pass. Every other visit of the passes would change nothing, so the rows end as those
// passes leave them, and once no row is due the remaining passes would change nothing either.
//
// The copies that replace a reference leave out every symbol that the row already holds before
// that reference (or earlier in the same copy), empty entries included, so a reference to an
// empty FOLLOW row leaves no second empty entry either. A copy left out is never the first
// entry of its symbol in the row, so every row keeps the order in which its symbols first
// appear, its reference entries, and whether it is empty; and that is all that anything reads
// of a row: the report shows each symbol once at its first position, the FOLLOW entries take
// the symbols of a FIRST row each once, asking first whether the row holds it and only then
// whether it is "$" (so "$" is looked up at the same moment), and copies of a row show the same
// first appearances as copies of the full row would. Without this a row's length could double
// at each step along a chain of rows (Fi ::= Fi-1 | Fi-2).

#include "engine/analysis/closure.h"

#include <new>


// Position of the row that a reference names, from its note when the note names that rule;
// -1 when the rule is not in RuleList.
int32_t Closure::named_row(const SetEntry *ref, int32_t note) const
{
    if (note >= 0 && indexed_rule(targets_.target(note)) == ref->rule)
        return targets_.target(note);
    int32_t k = rule_position(first_, ref->rule);
    return k < rule_count ? k : -1;
}

// Whether row j holds `symbol` before its first reference; the marks answer for row j only
// after mark_row(j).
bool Closure::before_ref(int32_t j, int32_t symbol) const
{
    if (long_[j])
        return symbols_.contains(key(j, symbol));
    std::size_t slot = mark_slot(symbol);
    return slot < marks_.size() && marks_[slot] == stamp_;
}

// The entry of `symbol` now stands before row j's first reference. A symbol without a mark
// (an index that ran out of storage) makes the row count as long at once.
[[gnu::always_inline]] inline void Closure::take(int32_t j, int32_t symbol)
{
    ++before_length_[j];
    std::size_t slot = mark_slot(symbol);
    if (long_[j])
        symbols_.insert(key(j, symbol));
    else if (slot >= marks_.size())
        before_length_[j] = SHORT + 1;
    else if (marked_row_ == j)
        marks_[slot] = stamp_;
}

void Closure::mark_row(int32_t j)
{
    if (long_[j] || marked_row_ == j)
        return;
    ++stamp_;
    marked_row_ = j;
    for (const SetEntry *e = rows_[j]; e != first_ref_[j]; e = e->next)
        marks_[mark_slot(e->symbol)] = stamp_;
}

// A row whose part before its first reference has grown long moves to the key set.
void Closure::settle(int32_t j)
{
    if (long_[j] || before_length_[j] <= SHORT)
        return;
    for (const SetEntry *e = rows_[j]; e != first_ref_[j]; e = e->next)
        symbols_.insert(key(j, e->symbol));
    long_[j] = 1;
    if (marked_row_ == j)
        marked_row_ = -1;
}

// Walks row j from e to its next reference entry, which it returns (null at the end), taking
// the symbols on the way.
SetEntry *Closure::walk_to_reference(int32_t j, SetEntry *e)
{
    for (; e && !e->rule; e = e->next)
        take(j, e->symbol);
    return e;
}

// Puts in place of `ref` copies of row k's entries whose symbols row j does not hold before
// it, or, for an empty row k, nothing (FIRST) or an empty entry (FOLLOW). The reference entry
// itself becomes the first copy (one entry fewer to make and release, and the copy stays where
// the row's entries lie); the others are made and linked after it. False, with the row as it
// was, when storage runs out.
bool Closure::resolve(int32_t j, SetEntry *ref, int32_t k)
{
    if (!rows_[k] && keep_empty_entry_ && !before_ref(j, -1)) {
        ref->rule = nullptr;
        return true;
    }
    bool first_taken = false;  // ref is to hold the first copy, of first_symbol
    int32_t first_symbol = -1;
    SetEntry *head = nullptr, *tail = nullptr;
    long copies = 0;
    for (const SetEntry *e = rows_[k]; e; e = e->next) {
        if (before_ref(j, e->symbol))
            continue;
        if (!first_taken) {
            first_taken = true;
            first_symbol = e->symbol;
            take(j, e->symbol);
            continue;
        }
        SetEntry *copy = nullptr;
        try {
            copy = new_entry(nullptr, e->symbol);
            if (copy)
                take(j, e->symbol);
        } catch (const std::bad_alloc &) {
            free_entry(copy);
            copy = nullptr;
        }
        if (!copy) {
            for (SetEntry *c = head, *next; c; c = next) {
                next = c->next;
                free_entry(c);
            }
            return false;
        }
        copy->prev = tail;
        (tail ? tail->next : head) = copy;
        tail = copy;
        ++copies;
    }
    if (!first_taken) {  // nothing to copy: the reference goes
        set_replace_entry(&rows_[j], ref, nullptr, nullptr, 0);
        return true;
    }
    ref->rule = nullptr;
    ref->symbol = first_symbol;
    if (head)
        set_insert_after(&rows_[j], ref, head, tail, copies);
    return true;
}

void Closure::wait_for(int32_t j, int32_t k)
{
    waiting_next_[j] = waiting_head_[k];
    waiting_head_[k] = j;
}

// Row k is resolved: each row waiting for it is due, later in this pass or in the next one.
void Closure::wake(int32_t k)
{
    for (int32_t w = waiting_head_[k], next; w >= 0; w = next) {
        next = waiting_next_[w];
        if (w > k)
            due_now_.add(w);
        else
            due_next_.push_back(w);
    }
    waiting_head_[k] = -1;
}

// One visit of row j in a pass: its first reference is resolved if the row it names is.
void Closure::visit(int32_t j)
{
    SetEntry *ref = first_ref_[j];
    int32_t k = named_row(ref, note_[j]);
    if (k < 0)
        return;  // names no row: stays for good
    if (first_ref_[k])
        return wait_for(j, k);
    SetEntry *after = ref->next;
    mark_row(j);
    bool whole_row_empty = !rows_[k] && keep_empty_entry_ && !before_ref(j, -1);
    if (!resolve(j, ref, k)) {
        stopped_ = true;
        return;
    }
    first_ref_[j] = walk_to_reference(j, whole_row_empty ? ref : after);
    note_[j] = targets_.next(note_[j]);
    settle(j);
    if (!first_ref_[j])
        return wake(j);
    int32_t next = named_row(first_ref_[j], note_[j]);
    if (next >= 0 && first_ref_[next])
        wait_for(j, next);
    else if (next >= 0)
        due_next_.push_back(j);
}

// Every row's part before its first reference is taken; the rows with a reference are due in
// the first pass.
void Closure::start()
{
    for (int32_t j = 0; j < rule_count; ++j) {
        first_ref_[j] = walk_to_reference(j, rows_[j]);
        note_[j] = targets_.first(j);
        settle(j);
        if (first_ref_[j])
            due_now_.add_sorted(j);
    }
}
