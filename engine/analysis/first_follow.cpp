// first_follow.cpp: compute_sets(), the FIRST and FOLLOW rows of every rule of the grammar store:
// direct entries from the first symbol of each alternative and from the one neighbour of each
// occurrence, then rule_count closure passes. Rebuilds FirstSets, FollowSets and NonterminalList;
// the driver calls it before and after the correction.
#include "engine/analysis/analysis.h"

#include <algorithm>
#include <functional>
#include <new>
#include <queue>

#include "engine/analysis/key_set.h"
#include "engine/analysis/rule_nodes.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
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
// instead, and the nodes of rules a little ahead (then their first alternatives) are fetched
// while the current one is visited.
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
        visit(rules[position], position);
    }
}

// One node per rule, in order, naming the report rows.
static void rebuild_nonterminal_list(GrammarNode *first)
{
    free_nonterminal_list();
    GrammarNode *last = nullptr;
    for_each_lhs(first, [&last](int32_t symbol) {
        append_occurrence(&last, symbol);
        if (!NonterminalList)
            NonterminalList = last;
        return true;
    });
}

// Two rules with the same left-hand symbol (two without one count as the same, too); each rule
// compared with every later one when there is no storage for the set of symbols seen.
static bool has_duplicate_rule(GrammarNode *first)
{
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

// ==== direct entries ====

// The rows that each row's reference entries name, in the order of those entries, noted as the
// entries are made, so that the closure need not look up the rule of each reference it meets.
class ReferenceTargets {
public:
    explicit ReferenceTargets(int32_t rows) : head_(rows, -1), tail_(rows, -1) {}
    void add(int32_t row, int32_t target)
    {
        auto note = static_cast<int32_t>(target_.size());
        target_.push_back(target);
        next_.push_back(-1);
        (tail_[row] >= 0 ? next_[tail_[row]] : head_[row]) = note;
        tail_[row] = note;
    }
    int32_t first(int32_t row) const { return head_[row]; }       // the row's first note; -1: none
    int32_t target(int32_t note) const { return target_[note]; }  // the row that a note names
    int32_t next(int32_t note) const { return note < 0 ? -1 : next_[note]; }

private:
    ModelVector<int32_t> head_;    // by row: its first note, -1 for none
    ModelVector<int32_t> tail_;    // by row: its last note, -1 for none
    ModelVector<int32_t> target_;  // by note: the row named
    ModelVector<int32_t> next_;    // by note: the row's next note, -1 at the end
};

// The symbols of the rows' direct entries that have no mark in RowEntries, so that the question
// set_has_symbol() would answer by walking a row takes one lookup: keys of row and symbol.
class DirectEntries {
public:
    bool has_symbol(int32_t row, int32_t symbol) const
    {
        return symbol != -1 && keys_.contains(key(row, KEY_SYMBOL, symbol));
    }
    void add_symbol(SetEntry **rows, int32_t row, int32_t symbol)
    {
        if (set_add_symbol(symbol, &rows[row]) == 0)
            keys_.insert(key(row, KEY_SYMBOL, symbol));
    }
    // The index of "$", interned on the first call; once it is known, a call of intern_symbol
    // would only return it again.
    int32_t empty_symbol()
    {
        if (empty_ < 0)
            empty_ = intern_symbol(EMPTY_SYMBOL);
        return empty_;
    }

private:
    enum : uint64_t { KEY_SYMBOL = 0 };
    static uint64_t key(int32_t row, uint64_t kind, int32_t value)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(row)) << 34 | kind << 32 |
               static_cast<uint32_t>(value);
    }
    KeySet keys_;       // the keys of the entries made so far
    int32_t empty_ = -1;  // the index of "$" once interned here
};

// The same questions for rows made one at a time, each whole before the next: marks by symbol,
// by referenced rule's position and by added FIRST row hold the number of the row that has
// them, plus one; a symbol without a mark (interned after the marks were made) goes to a key set.
class RowEntries {
public:
    RowEntries()
        : symbol_row_(static_cast<std::size_t>(symbol_count()), 0), rule_row_(rule_count, 0),
          done_row_(rule_count, 0)
    {
    }
    bool has_symbol(int32_t row, int32_t symbol) const
    {
        if (marked(symbol))
            return symbol_row_[symbol] == row + 1;
        return symbol != -1 && others_.has_symbol(row, symbol);
    }
    bool has_rule(int32_t row, int32_t rule) const { return rule_row_[rule] == row + 1; }
    void add_symbol(SetEntry **rows, int32_t row, int32_t symbol)
    {
        if (!marked(symbol))
            others_.add_symbol(rows, row, symbol);
        else if (set_add_symbol(symbol, &rows[row]) == 0)
            symbol_row_[symbol] = row + 1;
    }
    void add_rule(SetEntry **rows, int32_t row, GrammarNode *rule, int32_t position,
                  ReferenceTargets &targets)
    {
        if (set_add_rule(rule, &rows[row]) != 0)
            return;
        rule_row_[position] = row + 1;
        targets.add(row, position);
    }
    // True the first time only, for one row and one rule's FIRST row.
    bool first_time(int32_t row, int32_t first_row)
    {
        if (done_row_[first_row] == row + 1)
            return false;
        done_row_[first_row] = row + 1;
        return true;
    }
    int32_t empty_symbol() { return others_.empty_symbol(); }

private:
    bool marked(int32_t symbol) const { return static_cast<std::size_t>(symbol) < symbol_row_.size(); }
    ModelVector<int32_t> symbol_row_;  // by symbol: the row (plus one) that holds it, 0 for none
    ModelVector<int32_t> rule_row_;    // by rule position: the row (plus one) that refers to it
    ModelVector<int32_t> done_row_;    // by rule position: the row (plus one) given its FIRST row
    DirectEntries others_;             // entries for symbols without a mark
};

// One step of the FOLLOW direct entries, noted in the order of the occurrences so that the
// steps can then be taken row by row. Each step reads and changes its own row only (and
// interns "$", the same symbol whenever that happens), so every row ends as it would.
struct FollowStep {
    int32_t row;    // the FOLLOW row that the step adds to
    int32_t kind;   // STEP_REFERENCE, STEP_FIRST_ROW or STEP_SYMBOL
    int32_t value;  // the rule position referred to, the rule whose FIRST row, or the symbol
};
enum { STEP_REFERENCE, STEP_FIRST_ROW, STEP_SYMBOL };

// The first symbol of each alternative: a terminal stands for itself, another rule's symbol
// for a reference to that rule's row; the rule's own symbol adds nothing.
static void add_first_entries(GrammarNode *first, GrammarNode *rule, int32_t j, RowEntries &made,
                              ReferenceTargets &targets)
{
    for (GrammarNode *a = rule->alt_next; a; a = a->alt_next) {
        if (!a->seq_next)
            continue;
        int32_t f = first_symbol(a);
        if (is_rule_symbol(f)) {
            int32_t k = rule_index_of_symbol(first, f);
            if (f != lhs_symbol(rule) && !made.has_rule(j, k))
                made.add_rule(FirstSets, j, find_rule(f), k, targets);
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

// What follows one occurrence of a rule's symbol f inside an alternative of rule s (row i):
// the next symbol, or the next nonterminal's FIRST row, or at the end a reference to s's row.
static FollowStep follow_step(GrammarNode *first, GrammarNode *s, int32_t i, GrammarNode *occurrence)
{
    int32_t f = occurrence->symbol;
    int32_t k = rule_index_of_symbol(first, f);
    if (!occurrence->seq_next)
        return FollowStep{k, f != lhs_symbol(s) ? STEP_REFERENCE : -1, i};
    int32_t g = occurrence->seq_next->symbol;
    if (rules_have_symbol(first, g))
        return FollowStep{k, STEP_FIRST_ROW, rule_index_of_symbol(first, g)};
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

// The FOLLOW steps of the whole grammar, noted in the order of the occurrences together with
// the number of steps of each row, then placed row by row into one array of their exact size.
// A step depends on the grammar alone, so the steps are noted in the walk that makes the FIRST
// rows' direct entries and taken once the FIRST rows are closed.
class FollowSteps {
public:
    FollowSteps() : start_(static_cast<std::size_t>(rule_count) + 1, 0) {}
    void note(const FollowStep &step)
    {
        noted_.push_back(step);
        ++start_[static_cast<std::size_t>(step.row) + 1];
    }
    // The steps row by row, in the order of the occurrences within each row.
    ModelVector<FollowStep> by_row()
    {
        for (std::size_t r = 1; r < start_.size(); ++r)
            start_[r] += start_[r - 1];
        ModelVector<FollowStep> placed(noted_.size());
        for (const FollowStep &step : noted_)
            placed[start_[static_cast<std::size_t>(step.row)]++] = step;
        ModelVector<FollowStep>().swap(noted_);
        return placed;
    }

private:
    ModelVector<FollowStep> noted_;   // in the order of the occurrences
    ModelVector<std::size_t> start_;  // by row + 1: its count of steps, then where its steps go
};

// One walk over the rules, their alternatives and their symbols: the FIRST rows' direct entries,
// and a FOLLOW step for each occurrence of a rule's symbol.
static void add_first_entries_noting_steps(GrammarNode *first, ReferenceTargets &targets,
                                           FollowSteps &steps)
{
    RowEntries made;
    for_each_rule(first, [&](GrammarNode *s, int32_t i) {
        add_first_entries(first, s, i, made, targets);
        for (GrammarNode *a = s->alt_next; a; a = a->alt_next)
            for (GrammarNode *o = a->seq_next; o; o = o->seq_next)
                if (rules_have_symbol(first, o->symbol))
                    steps.note(follow_step(first, s, i, o));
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

static void replace_entry(SetEntry **row, SetEntry *entry, SetEntry *head, SetEntry *tail);

// The rows due in the current pass, taken in increasing order: those due when the pass begins
// from a sorted array, those that become due during it (always after the row being visited)
// from a heap, so that only the latter pay for the heap.
class DueRows {
public:
    bool empty() const { return next_ == sorted_.size() && woken_.empty(); }
    void add_sorted(int32_t j) { sorted_.push_back(j); }  // before the first pass, in order
    void add(int32_t j) { woken_.push(j); }               // during a pass
    int32_t take()
    {
        if (woken_.empty() || (next_ < sorted_.size() && sorted_[next_] <= woken_.top()))
            return sorted_[next_++];
        int32_t j = woken_.top();
        woken_.pop();
        return j;
    }
    // The next pass begins with `rows`, given in any order; `rows` is left empty.
    void begin_pass(ModelVector<int32_t> &rows)
    {
        std::sort(rows.begin(), rows.end());
        sorted_.swap(rows);
        rows.clear();
        next_ = 0;
    }

private:
    ModelVector<int32_t> sorted_;  // due when the pass began, in increasing order
    std::size_t next_ = 0;         // the first of them not yet taken
    std::priority_queue<int32_t, ModelVector<int32_t>, std::greater<int32_t>> woken_;
};

// The state of one closure beside its rows. What a row holds before its first reference is
// asked of marks by symbol, set afresh for the row being visited, while that part of the row is
// short; once it has grown long, of a key set of (row, symbol) kept for the rest of the closure.
class Closure {
public:
    Closure(SetEntry **rows, GrammarNode *first, bool keep_empty_entry,
            const ReferenceTargets &targets)
        : rows_(rows), first_(first), keep_empty_entry_(keep_empty_entry), targets_(targets),
          first_ref_(rule_count, nullptr), note_(rule_count, -1), waiting_head_(rule_count, -1),
          waiting_next_(rule_count, -1), marks_(static_cast<std::size_t>(symbol_count()) + 1, 0),
          before_length_(rule_count, 0), long_(rule_count, 0)
    {
    }
    void run();

private:
    static constexpr int32_t SHORT = 32;  // the longest part before a reference kept in marks

    int32_t named_row(const SetEntry *ref, int32_t note) const;
    SetEntry *walk_to_reference(int32_t j, SetEntry *e);
    bool resolve(int32_t j, SetEntry *ref, int32_t k);
    void visit(int32_t j);
    void wait_for(int32_t j, int32_t k);
    void wake(int32_t k);
    bool before_ref(int32_t j, int32_t symbol) const;
    void take(int32_t j, int32_t symbol);
    void mark_row(int32_t j);
    void settle(int32_t j);
    static uint64_t key(int32_t j, int32_t symbol)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(j)) << 32 | static_cast<uint32_t>(symbol);
    }
    // Slot of a symbol (or -1 for an empty entry) among the marks; past the end for any other.
    std::size_t mark_slot(int32_t symbol) const
    {
        return symbol >= -1 ? static_cast<std::size_t>(symbol) + 1 : marks_.size();
    }

    SetEntry **rows_;                     // FirstSets or FollowSets
    GrammarNode *first_;                  // the first rule, where positions count from
    bool keep_empty_entry_;               // FOLLOW: a reference to an empty row becomes an empty entry
    const ReferenceTargets &targets_;     // the rows that the reference entries name, noted
    ModelVector<SetEntry *> first_ref_;  // each row's first reference entry; null when resolved
    ModelVector<int32_t> note_;          // each row's note for its first reference entry
    ModelVector<int32_t> waiting_head_;  // the first row waiting for row k to be resolved; -1: none
    ModelVector<int32_t> waiting_next_;  // the next row waiting for the same row; -1: none
    ModelVector<uint32_t> marks_;        // by symbol + 1: stamp of the visit whose row holds it
    uint32_t stamp_ = 0;                 // stamp of the marks now set
    int32_t marked_row_ = -1;            // the row whose part before its first reference is marked
    ModelVector<int32_t> before_length_; // entries before each row's first reference
    ModelVector<char> long_;             // 1 for a row whose part before it is in symbols_
    KeySet symbols_;                     // (row, symbol) of those entries of the long rows
    DueRows due_now_;                    // rows due in this pass
    ModelVector<int32_t> due_next_;      // rows due in the next pass
    bool stopped_ = false;               // storage ran out: the rows stay as far as they got
};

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
void Closure::take(int32_t j, int32_t symbol)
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

// Puts in place of `ref` copies of row k's entries whose symbols row j does not hold before
// it, or, for an empty row k, nothing (FIRST) or an empty entry (FOLLOW). False, with the row
// as it was, when storage runs out.
bool Closure::resolve(int32_t j, SetEntry *ref, int32_t k)
{
    if (!rows_[k] && keep_empty_entry_ && !before_ref(j, -1)) {
        ref->rule = nullptr;
        return true;
    }
    SetEntry *head = nullptr, *tail = nullptr;
    for (const SetEntry *e = rows_[k]; e; e = e->next) {
        if (before_ref(j, e->symbol))
            continue;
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
    }
    replace_entry(&rows_[j], ref, head, tail);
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

void Closure::run()
{
    for (int32_t j = 0; j < rule_count; ++j) {
        first_ref_[j] = walk_to_reference(j, rows_[j]);
        note_[j] = targets_.first(j);
        settle(j);
        if (first_ref_[j])
            due_now_.add_sorted(j);
    }
    for (int32_t pass = 0; pass < rule_count && !due_now_.empty() && !stopped_; ++pass) {
        while (!due_now_.empty() && !stopped_) {
            int32_t j = due_now_.take();
            visit(j);
        }
        due_now_.begin_pass(due_next_);
    }
}

static void close_rows(SetEntry **rows, GrammarNode *first, bool keep_empty_entry,
                       const ReferenceTargets &targets)
{
    Closure(rows, first, keep_empty_entry, targets).run();
}

// ==== the computation ====

int compute_sets()
{
    if (!current_rule)
        return -1;
    GrammarNode *first = rewind_current_rule();
    free_sets();
    index_rules(first);
    int32_t rules = indexed_rule_count();
    if (make_sets(rules >= 0 ? rules : count_rules(first)) != 0) {
        drop_rule_index();
        return -1;  // no storage for the rows; storage_failed tells the driver
    }
    rebuild_nonterminal_list(first);
    if (has_duplicate_rule(first)) {
        drop_rule_index();
        return 1;
    }
    try {
        ReferenceTargets first_targets(rule_count);
        FollowSteps steps;
        add_first_entries_noting_steps(first, first_targets, steps);
        close_rows(FirstSets, first, false, first_targets);
        ReferenceTargets follow_targets(rule_count);
        add_follow_entries(first, steps, follow_targets);
        close_rows(FollowSets, first, true, follow_targets);
    } catch (const std::bad_alloc &) {
        storage_failed = 1;  // no storage for an index: the rows stay as far as they got
    }
    drop_rule_index();
    grammar_corrected = 0;
    return 0;
}
