// report.cpp: the text forms of the FIRST and FOLLOW rows and of the corrected grammar.
// Reads the process-wide rows, NonterminalList, RuleList and SymbolTable; changes nothing.
#include "driver/report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/model/grammar_store.h"
#include "engine/model/nonterminal_index.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

#include "driver/string_room.h"

static inline void append_name(StringRoom &out, int32_t symbol)
{
    out.append(symbol_text(symbol));
}

// The symbols of a row met so far in a walk from its first entry, so that whether an entry's
// symbol stood before it takes no walk back: by symbol, the stamp of the row in which it was
// last met (a new row takes a new stamp, so nothing is cleared between rows; the table grows to
// the largest symbol met); a symbol below -1 (a name whose interning failed) in a list of the
// row's own. One of them serves every row of a report.
class SymbolsMet {
public:
    void next_row()
    {
        if (++stamp_ == 0) {  // the stamps went round: none may match a row of before
            std::fill(stamps_.begin(), stamps_.end(), 0);
            stamp_ = 1;
        }
        others_.clear();
    }
    // True when `symbol` was met before in this row; it counts as met from now on.
    bool met_before(int32_t symbol)
    {
        auto slot = static_cast<std::size_t>(symbol) + 1;  // -1, an empty entry, at 0
        if (symbol < -1 || slot >= stamps_.size())
            return met_before_elsewhere(symbol);
        if (stamps_[slot] == stamp_)
            return true;
        stamps_[slot] = stamp_;
        return false;
    }

private:
    // A symbol beyond the table (which then grows to hold it) or below -1.
    [[gnu::noinline]] bool met_before_elsewhere(int32_t symbol)
    {
        if (symbol >= -1) {
            auto slot = static_cast<std::size_t>(symbol) + 1;
            stamps_.resize(std::max(slot + 1, 2 * stamps_.size()), 0);
            stamps_[slot] = stamp_;
            return false;
        }
        if (std::find(others_.begin(), others_.end(), symbol) != others_.end())
            return true;
        others_.push_back(symbol);
        return false;
    }

    std::vector<uint32_t> stamps_;  // by symbol + 1: the stamp of the row that met it last
    uint32_t stamp_ = 1;            // the stamp of the row being walked
    std::vector<int32_t> others_;   // the symbols below -1 met in this row
};

// The same walk as the set text's, from the row's first entry up to `entry`.
int entry_seen_before(const SetEntry *entry)
{
    if (!entry)
        return 0;
    const SetEntry *e = entry;
    while (e->prev)
        e = e->prev;
    SymbolsMet met;
    for (; e != entry; e = e->next)
        met.met_before(e->symbol);
    return met.met_before(entry->symbol) ? 1 : 0;
}

// Each terminal once, at its first position; reference and empty entries show nothing.
static void write_set_text(StringRoom &out, SymbolsMet &met, const SetEntry *row)
{
    bool shown = false;
    met.next_row();
    for (const SetEntry *e = row; e; e = e->next) {
        bool seen_before = met.met_before(e->symbol);
        if (e->rule || e->symbol < 0 || seen_before)
            continue;
        out.append(shown ? ", " : "{ ", 2);
        shown = true;
        append_name(out, e->symbol);
    }
    if (shown)
        out.append(" }", 2);
    else
        out.append("{ pusty }", 9);
}

void append_set_text(std::string &out, const SetEntry *row)
{
    StringRoom room(out);
    SymbolsMet met;
    write_set_text(room, met, row);
}

std::string set_text(const SetEntry *row)
{
    std::string out;
    append_set_text(out, row);
    return out;
}

static void write_row_name(StringRoom &out, int i)
{
    append_name(out, nonterminal_symbol(i));
}

void append_row_name(std::string &out, int i)
{
    StringRoom room(out);
    write_row_name(room, i);
}

std::string row_name(int i)
{
    std::string out;
    append_row_name(out, i);
    return out;
}

// "head(name) = set" of row i; nothing where there is no row i (no NonterminalList, i outside
// the report rows or the `rows` of `sets`).
static void write_set_line(StringRoom &out, SymbolsMet &met, std::string_view head, int32_t i,
                           int32_t report_rows, int32_t rows, SetEntry *const *sets)
{
    if (!NonterminalList || i < 0 || i >= report_rows || i >= rows)
        return;
    out.append(head);
    write_row_name(out, i);
    out.append(") = ", 4);
    write_set_text(out, met, sets[i]);
}

void append_row_line(std::string &out, const char *head, int32_t i, int32_t report_rows,
                     int32_t rows, SetEntry *const *sets)
{
    StringRoom room(out);
    SymbolsMet met;
    write_set_line(room, met, head, i, report_rows, rows, sets);
}

void append_row_lines(std::string &out, const char *head, int32_t report_rows, int32_t rows,
                      SetEntry *const *sets)
{
    StringRoom room(out);
    SymbolsMet met;
    std::string_view h = head;
    for (int32_t i = 0; i < report_rows; ++i) {
        write_set_line(room, met, h, i, report_rows, rows, sets);
        room.append("\r\n", 2);
    }
}

// A ::= x y | z  is written  "A ::= xy | z"; a rule without alternatives as "A ::= ".
std::string grammar_text(GrammarNode *first)
{
    std::string out;
    append_grammar_text(out, first);
    return out;
}

void append_grammar_text(std::string &text, GrammarNode *first)
{
    StringRoom out(text);
    for (GrammarNode *r = first; r; r = r->rule_next) {
        if (r != first)
            out.append("\r\n", 2);
        if (r->seq_next)
            append_name(out, r->seq_next->symbol);
        out.append(" ::= ", 5);
        for (GrammarNode *a = r->alt_next; a; a = a->alt_next) {
            if (a != r->alt_next)
                out.append(" | ", 3);
            for (GrammarNode *o = a->seq_next; o; o = o->seq_next)
                append_name(out, o->symbol);
        }
    }
}
