// textbook_json.h: what the textbook report's JSON document needs of a grammar besides its
// report, made ahead of the document: by qel-cli on the thread that gathers the input grammar's
// report, while the main thread gathers the corrected grammar's (cli/textbook_mode.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/json_writer.h"
#include "driver/textbook_report.h"

// A grammar's names as the document writes them, and its rules in the order of their left
// sides' names (the order of the objects keyed by nonterminal).
struct GrammarJsonKeys {
    explicit GrammarJsonKeys(const textbook::Grammar &g);
    JsonNames names;
    std::vector<int32_t> by_name;
};

// textbook_report_json() with the keys of report.input's analysed grammar and, when the report
// has a corrected grammar, of its analysed grammar, made ahead; null: made here.
std::vector<std::string> textbook_report_json(const TextbookReport &report, PartWriter *writer,
                                              const GrammarJsonKeys *input,
                                              const GrammarJsonKeys *corrected);
