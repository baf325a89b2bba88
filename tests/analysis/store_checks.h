// store_checks.h: checks of the grammar store's shape after the analysis rewrote it, and the
// table-case type shared by the analysis tests.
#pragma once
#include <ostream>

struct GrammarNode;

// Every node reachable from `first` has the links and kind of its role and is registered;
// every alternative holds an occurrence; NodeStack is empty. Failures are reported.
void expect_consistent_store(const GrammarNode *first);

// Every FIRST and FOLLOW row is linked both ways.
void expect_linked_rows();

// A named case of a table: the input grammar and the expected texts.
struct GrammarCase {
    const char *name;      // test name suffix
    const char *grammar;   // input, productions separated by ";"
    const char *expected;  // first expected text
    const char *second = nullptr;  // second expected text, where a table has two
};

inline void PrintTo(const GrammarCase &c, std::ostream *out) { *out << c.grammar; }
