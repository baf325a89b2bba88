// conflicts_json.h: the `conflicts` array of the textbook and sentence JSON documents, written
// by one function so that both say the same about a conflict.
#pragma once
#include "driver/json_writer.h"
#include "engine/textbook/textbook.h"

// The order of a conflict's members. The textbook document keeps every object's keys in
// alphabetical order (its manual page says so); the sentence document lists them in reading
// order: nonterminal, lookahead, alternatives, kind.
enum class ConflictKeys { Alphabetical, Reading };

// [{"nonterminal": name, "lookahead": name or null for the end marker, "alternatives": [int],
//   "kind": "first-first" | "first-follow"}, ...] for the conflicts of `a`, the analysis of `g`
// (`q`: g's names as JSON strings).
void write_conflicts(JsonWriter &w, const textbook::Grammar &g, const JsonNames &q,
                     const textbook::Analysis &a, ConflictKeys order);
