// reader_fixture.h: the fixture of the reader's tests and text forms of what a read produced:
// the tokens with their symbols, the grammar store, the parser's failure reports.
// Every test starts and ends with an empty grammar model; skipped bytes go to /dev/null.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/grammar_store.h"

class ReaderTest : public ::testing::Test {
public:
protected:
    void SetUp() override;
    void TearDown() override;

    void restart(const std::string &text);  // the scanner on a fresh stream holding `text`
    // Every token up to and including the end: "::=", "|", "↵", a symbol's name, "?<code>".
    std::string tokens(const std::string &text);
    std::vector<int> codes(const std::string &text);  // the codes up to and including 0
    int parse(const std::string &text);               // parse_grammar() on `text`

public:
    std::vector<std::string> reports;  // messages the parser reported in the last parse

private:
    FILE *input_ = nullptr;  // stream of the current text
    FILE *sink_ = nullptr;   // echo stream
};

// "A ::= x y | z" per rule, rules joined by "\n"; then "pending: ..." if occurrences wait.
std::string store_text();
// The symbol table's names in index order, joined by spaces.
std::string symbol_table_text();
// The store's links checked against the roles of its nodes; failures are reported.
void expect_store_links();
