// report.cpp: the text forms of the FIRST and FOLLOW rows and of the corrected grammar.
// Reads the process-wide rows, NonterminalList, RuleList and SymbolTable; changes nothing.
#include "driver/report.h"

#include <optional>
#include <unordered_set>

#include "engine/model/grammar_store.h"
#include "engine/model/nonterminal_index.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

static void append_name(std::string &out, int32_t symbol)
{
    if (const char *name = symbol_name(symbol))
        out.append(name, symbol_length(symbol));
}

// The symbols of a row met so far in a walk from its first entry, so that whether an entry's
// symbol stood before it takes no walk back: the first few in an array, the rest in a set.
class SymbolsMet {
public:
    // True when `symbol` was met before; it counts as met from now on.
    bool met_before(int32_t symbol)
    {
        for (int i = 0; i < few_count_; ++i)
            if (few_[i] == symbol)
                return true;
        if (few_count_ < FEW) {
            few_[few_count_++] = symbol;
            return false;
        }
        if (!many_)
            many_.emplace();
        return !many_->insert(symbol).second;
    }

private:
    static constexpr int FEW = 16;
    int32_t few_[FEW];                                // the first symbols met
    int few_count_ = 0;                               // how many of few_ are in use
    std::optional<std::unordered_set<int32_t>> many_;  // the symbols met after those, once any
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
void append_set_text(std::string &out, const SetEntry *row)
{
    bool shown = false;
    SymbolsMet met;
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

std::string set_text(const SetEntry *row)
{
    std::string out;
    append_set_text(out, row);
    return out;
}

void append_row_name(std::string &out, int i)
{
    append_name(out, nonterminal_symbol(i));
}

std::string row_name(int i)
{
    std::string out;
    append_row_name(out, i);
    return out;
}

// A ::= x y | z  is written  "A ::= xy | z"; a rule without alternatives as "A ::= ".
std::string grammar_text(GrammarNode *first)
{
    std::string out;
    append_grammar_text(out, first);
    return out;
}

void append_grammar_text(std::string &out, GrammarNode *first)
{
    for (GrammarNode *r = first; r; r = r->rule_next) {
        if (r != first)
            out += "\r\n";
        if (r->seq_next)
            append_name(out, r->seq_next->symbol);
        out += " ::= ";
        for (GrammarNode *a = r->alt_next; a; a = a->alt_next) {
            if (a != r->alt_next)
                out += " | ";
            for (GrammarNode *o = a->seq_next; o; o = o->seq_next)
                append_name(out, o->symbol);
        }
    }
}
