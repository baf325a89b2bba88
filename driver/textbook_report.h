// textbook_report.h: the textbook analysis of a run's input and corrected grammars, gathered
// once, and written as a Polish UTF-8 report or (textbook_json.cpp) as one JSON document.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/textbook/qel_lines.h"
#include "engine/textbook/structure.h"
#include "engine/textbook/textbook.h"

// Everything the report says about one grammar.
struct TextbookGrammarReport {
    const textbook::Grammar *plain = nullptr;         // as Qel read or corrected it (the snapshot's)
    std::shared_ptr<const textbook::Grammar> eps_g;  // plain with the empty word's name read as
                                                     // ε; null when no name is given
    const textbook::Grammar &g() const { return eps_g ? *eps_g : *plain; }  // what is analysed
    textbook::Analysis a;
    std::vector<textbook::LeftRecursion> left;       // left-recursive rules in rule order
    std::vector<bool> removed;                       // by entry of `left`: gone after correction
    std::vector<int32_t> remains;                    // by entry of `left`: the entry of the
                                                     // corrected grammar's `left` that is the same
                                                     // rule's recursion of the same kind, or -1
    std::vector<bool> unreachable, unproductive;     // by rule
    std::vector<textbook::Difference> differences;   // Qel's lines that are not the textbook sets
};

class JsonWriter;

struct TextbookReport {
    TextbookGrammarReport input;
    std::optional<TextbookGrammarReport> corrected;  // only when the correction changed it
    std::string epsilon;                             // name read as ε; empty for none
};

// The report of one run's snapshots, which it refers to; `corrected` is used when `changed`.
TextbookReport build_textbook_report(const textbook::Snapshot &input,
                                     const textbook::Snapshot &corrected, bool changed,
                                     const std::string &epsilon);

// For a report whose corrected grammar's report is there: which of the input grammar's left
// recursions remain in the corrected grammar (`remains`, `removed`). build_textbook_report()
// does it; a caller that gathers the two grammars' reports itself calls it after both.
void note_remaining_recursions(TextbookReport &report);

// Everything the report says about the grammar of one snapshot (`epsilon`: the name read as ε,
// empty for none).
TextbookGrammarReport build_textbook_grammar_report(const textbook::Snapshot &s,
                                                    const std::string &epsilon);
// The part of the text that tells of one grammar, appended to `parts`.
void textbook_grammar_text(std::vector<std::string> &parts, const TextbookGrammarReport &r,
                           const std::string &epsilon);

class PartWriter;

// The text in parts, to be written one after another; given a `writer`, every part but the last
// is handed to it as it is made (driver/text_parts.h) and only the last one is returned.
std::vector<std::string> textbook_report_text(const TextbookReport &report,
                                              PartWriter *writer = nullptr);
std::vector<std::string> textbook_report_json(const TextbookReport &report,
                                              PartWriter *writer = nullptr);  // in parts too
// The JSON object of one grammar, as textbook_report_json() writes "input" and "corrected".
void write_textbook_grammar_json(JsonWriter &w, const TextbookGrammarReport &r);
// A grammar's rules as that object's "rules": [{"alternatives": [[str]], "lhs": str}].
void write_rules_json(JsonWriter &w, const textbook::Grammar &g);

// A left recursion's cycle as the reports write it: "A → B → A", a cycle through the rule alone
// as "E ⇒ E …" (or "E ⇒* E …" behind symbols that derive the empty word), so that it does not
// read as a production; a shortened one ends "→ …, długość cyklu: N".
std::string cycle_text(const textbook::Grammar &g, const textbook::LeftRecursion &l);
// Its kind: "bezpośrednia", "ukryta za symbolem dającym słowo puste" or "pośrednia".
const char *recursion_kind(const textbook::LeftRecursion &l);

// The Polish text of a reason (`epsilon` names the empty word) and its code in the JSON.
std::string reason_text(textbook::Reason reason, const std::string &epsilon);
const char *reason_code(textbook::Reason reason);
