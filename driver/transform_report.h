// transform_report.h: the transformations of a grammar, step by step, as a Polish UTF-8 report
// (each step's log and grammar, then the textbook summary of the result) or as one JSON
// document (transform_json.cpp); the log lines are the same in both.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "driver/textbook_report.h"
#include "engine/transform/transform.h"

struct TransformReport {
    std::vector<transform::StepResult> steps;       // in order; the last may have stopped
    std::string epsilon;                            // the word the grammars write for ε
    std::optional<TextbookGrammarReport> result;    // the final grammar as read back, analysed;
                                                    // none when a step stopped
};

// One line of a step's log; names are those of the grammar the step gave.
std::string transform_log_line(const textbook::Grammar &g, const transform::LogEntry &e);

// The Polish report, in parts to be written one after another.
std::vector<std::string> transform_report_text(const TransformReport &report);
std::vector<std::string> transform_report_json(const TransformReport &report);

// The text of a step that stopped: the empty language, or the limit (`limit` its size).
std::string transform_stop_text(const transform::StepResult &step, std::uint64_t limit);
