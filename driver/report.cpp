// report.cpp: the text forms of the FIRST and FOLLOW rows and of the corrected grammar.
// Reads the process-wide rows, NonterminalList, RuleList and SymbolTable; changes nothing.
#include "driver/report.h"

#include <unordered_set>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

static void append_name(std::string &out, int32_t symbol)
{
    if (const char *name = symbol_name(symbol))
        out += name;
}

int entry_seen_before(const SetEntry *entry)
{
    if (!entry)
        return 0;
    for (const SetEntry *e = entry->prev; e; e = e->prev)
        if (e->symbol == entry->symbol)
            return 1;
    return 0;
}

// Each terminal once, at its first position; reference and empty entries show nothing. The set
// of the symbols met so far answers what entry_seen_before() would find walking back.
std::string set_text(const SetEntry *row)
{
    std::string out;
    std::unordered_set<int32_t> met;
    for (const SetEntry *e = row; e; e = e->next) {
        bool seen_before = !met.insert(e->symbol).second;
        if (e->rule || e->symbol < 0 || seen_before)
            continue;
        out += out.empty() ? "{ " : ", ";
        append_name(out, e->symbol);
    }
    return out.empty() ? "{ pusty }" : out + " }";
}

std::string row_name(int i)
{
    std::string out;
    if (const GrammarNode *n = nonterminal_node(i))
        append_name(out, n->symbol);
    return out;
}

// A ::= x y | z  is written  "A ::= xy | z"; a rule without alternatives as "A ::= ".
std::string grammar_text(GrammarNode *first)
{
    std::string out;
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
    return out;
}
