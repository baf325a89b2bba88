// grammar_text.cpp: the grammar builder and the text forms of rows, grammars and the symbol
// table used by the engine's tests. Reads and fills the process-wide grammar model.
#include "tests/support/grammar_text.h"

#include <sstream>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

namespace qeltest {

// A symbol without a name gives "?", since a std::string cannot be built from a null pointer.
static std::string name_of(int32_t symbol)
{
    const char *name = symbol_name(symbol);
    return name ? name : "?";
}

static std::string lhs_name(const GrammarNode *rule)
{
    return rule && rule->seq_next ? name_of(rule->seq_next->symbol) : "?";
}

// For "A ::= b | c" the calls are: occurrence A, begin_rule, occurrence b, add_alternative,
// occurrence c. The last alternative stays open until build_grammar closes it at the line end.
static void read_line(const std::string &line)
{
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word == "::=")
            begin_rule();
        else if (word == "|")
            add_alternative();
        else
            add_occurrence(intern_symbol(word.c_str()));
    }
}

void build_grammar(const std::string &text)
{
    std::string lines = text;
    for (char &c : lines)
        if (c == ';')
            c = '\n';
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        read_line(line);
        add_alternative();
    }
    // Runs once more after the last line was closed, with no symbol added in between. For an empty
    // text it is the only call made to the store.
    add_alternative();
}

std::string row_text(const SetEntry *row)
{
    std::string out;
    for (const SetEntry *e = row; e; e = e->next) {
        if (e != row)
            out += ", ";
        // A rule reference is recognised first, whatever e->symbol holds; only then does a
        // negative symbol mark the empty entry.
        if (e->rule)
            out += "[" + lhs_name(e->rule) + "]";
        else if (e->symbol < 0)
            out += "·";
        else
            out += name_of(e->symbol);
    }
    return out;
}

std::string rows_text(SetEntry *const *rows, int32_t count)
{
    std::string out;
    const GrammarNode *name = NonterminalList;
    // Row i belongs to the i-th node of NonterminalList, so both advance together. A null `rows`
    // gives "", and rows beyond the end of the list are named "?".
    for (int32_t i = 0; rows && i < count; ++i, name = name ? name->seq_next : nullptr) {
        if (i > 0)
            out += "; ";
        out += (name ? name_of(name->symbol) : "?") + ":";
        if (rows[i])
            out += " " + row_text(rows[i]);
    }
    return out;
}

std::string grammar_text(const GrammarNode *first)
{
    std::string out;
    for (const GrammarNode *r = first; r; r = r->rule_next) {
        if (r != first)
            out += "; ";
        out += lhs_name(r) + " ::=";
        // Symbols hang off each alternative's seq_next and bring their own leading blank, so a
        // later alternative without symbols shows as a bare " |".
        for (const GrammarNode *a = r->alt_next; a; a = a->alt_next) {
            if (a != r->alt_next)
                out += " |";
            for (const GrammarNode *o = a->seq_next; o; o = o->seq_next)
                out += " " + name_of(o->symbol);
        }
    }
    return out;
}

std::string symbols_text()
{
    std::string out;
    for (const SymbolEntry *e = SymbolTable; e; e = e->next)
        out += (e == SymbolTable ? "" : " ") + std::string(e->name);
    return out;
}

}  // namespace qeltest
