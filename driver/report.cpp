// report.cpp: the text forms of the FIRST and FOLLOW rows and of the corrected grammar.
// Reads the process-wide rows, NonterminalList, RuleList and SymbolTable; changes nothing.
#include "driver/report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/model/grammar_store.h"
#include "engine/model/nonterminal_index.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

#include "driver/string_room.h"

template <class Out>
static inline void append_name(Out &out, int32_t symbol)
{
    out.append(symbol_text(symbol));
}

// A writer that only counts what it is given, so that the walk that writes a text can measure
// it too.
class ByteCount {
public:
    void append(const char *, std::size_t n) { bytes_ += n; }
    void append(std::string_view text) { bytes_ += text.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::size_t bytes_ = 0;
};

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
template <class Out>
static void write_set_text(Out &out, SymbolsMet &met, const SetEntry *row)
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

template <class Out>
static void write_row_name(Out &out, int i)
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
template <class Out>
static void write_set_line(Out &out, SymbolsMet &met, std::string_view head, int32_t i,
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

namespace {

// The set lines: the FIRST lines, two empty lines, the FOLLOW lines, each line ending in CR LF.
// The part and the row being written are noted, so that, should the text outgrow its room, the
// rest is measured by the same walk and the room made for it at once: doubling it would copy
// the text and, in a heap that keeps the old copy's pages, hold them too (a row of a terminal
// per rule, as in the benchmark's names family, outgrows a room reckoned by rows 2.4 times).
// The walk costs about what writing does, more than doubling where the heap gives the copies'
// pages back, so a rest longer than `measured_at_most` is left to doubling.
class SetLines final : public RoomAhead {
public:
    SetLines(int32_t report_rows, int32_t first_rows, SetEntry *const *first,
             int32_t follow_rows, SetEntry *const *follow, std::size_t measured_at_most)
        : report_rows_(report_rows), rows_{first_rows, follow_rows}, sets_{first, follow},
          measured_at_most_(measured_at_most)
    {
    }

    void write(std::string &out)
    {
        StringRoom room(out, this);
        SymbolsMet met;
        const int32_t report_rows = report_rows_;
        for (int part = 0; part < 2; ++part) {
            part_ = part;
            const std::string_view head = kHeads[part];
            const int32_t rows = rows_[part];
            SetEntry *const *sets = sets_[part];
            for (int32_t i = 0; i < report_rows; ++i) {
                row_ = i;
                line_start_ = room.size();
                write_set_line(room, met, head, i, report_rows, rows, sets);
                room.append("\r\n", 2);
            }
            row_ = report_rows;
            line_start_ = room.size();  // the empty lines count as the part's last line
            if (part == 0)
                room.append("\r\n\r\n", 4);
        }
    }

    // What is still to come once `written` bytes are there: the rest of the line being
    // written, and every line after it; 0 once the count passes measured_at_most_.
    std::size_t bytes_to_come(std::size_t written) override
    {
        ByteCount count;
        SymbolsMet met;
        for (int part = part_; part < 2; ++part) {
            for (int32_t i = part == part_ ? row_ : 0; i < report_rows_; ++i) {
                write_set_line(count, met, kHeads[part], i, report_rows_, rows_[part],
                               sets_[part]);
                count.append("\r\n", 2);
                if (count.bytes() > measured_at_most_)
                    return 0;
            }
            if (part == 0)
                count.append("\r\n\r\n", 4);
        }
        return count.bytes() - (written - line_start_);
    }

    // The block that the lines left lies free in the heap's middle, where a heap that keeps its
    // pages (qel-cli's stretch) would hold them to the end, through the rest of the lines: they
    // go back now, with any other free blocks there once they come to as much (names at 20000
    // rules, whose lines outgrow a room of 1.9 MB: 46.3 -> 44.3 MB at the peak).
    void room_made(std::size_t released) override
    {
        if (released >= kWorthGivingBack)
            model_give_back_free_storage(released);
    }

private:
    static constexpr std::string_view kHeads[2] = {"pierw(", "nast("};
    static constexpr std::size_t kWorthGivingBack = std::size_t{1} << 20;
    int32_t report_rows_;
    int32_t rows_[2];
    SetEntry *const *sets_[2];
    std::size_t measured_at_most_;
    int part_ = 0;                // 0 while the FIRST lines are written, 1 for the FOLLOW lines
    int32_t row_ = 0;             // the row whose line is being written (report_rows_: none)
    std::size_t line_start_ = 0;  // where that line began
};

}  // namespace

void append_set_lines(std::string &out, int32_t report_rows, int32_t first_rows,
                      SetEntry *const *first, int32_t follow_rows, SetEntry *const *follow,
                      std::size_t measured_at_most)
{
    SetLines(report_rows, first_rows, first, follow_rows, follow, measured_at_most).write(out);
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
