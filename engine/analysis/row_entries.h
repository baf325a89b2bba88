// row_entries.h: what the direct entries of a row hold, kept beside the rows while they are
// made. It answers "does row j hold a terminal entry for s, or a reference to rule k", which
// set_has_symbol() and set_has_rule() would answer by walking the row. Internal to engine/analysis.
#pragma once
#include <cstdint>

#include "engine/analysis/key_set.h"
#include "engine/analysis/reference_targets.h"
#include "engine/analysis/rule_nodes.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

// The symbols of the rows' direct entries that have no mark in RowEntries, so that the question
// set_has_symbol() would answer by walking a row takes one lookup: keys of row and symbol.
class DirectEntries {
public:
    bool has_symbol(int32_t row, int32_t symbol) const
    {
        return symbol != -1 && keys_.contains(key(row, KEY_SYMBOL, symbol));
    }
    void add_symbol(SetEntry **rows, int32_t row, int32_t symbol)
    {
        if (set_add_symbol(symbol, &rows[row]) == 0)
            keys_.insert(key(row, KEY_SYMBOL, symbol));
    }
    // The index of "$", interned on the first call; once it is known, a call of intern_symbol
    // would only return it again.
    int32_t empty_symbol()
    {
        if (empty_ < 0)
            empty_ = intern_symbol(EMPTY_SYMBOL);
        return empty_;
    }

private:
    enum : uint64_t { KEY_SYMBOL = 0 };
    static uint64_t key(int32_t row, uint64_t kind, int32_t value)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(row)) << 34 | kind << 32 |
               static_cast<uint32_t>(value);
    }
    KeySet keys_;       // the keys of the entries made so far
    int32_t empty_ = -1;  // the index of "$" once interned here
};

// The same questions for rows made one at a time, each whole before the next: marks by symbol,
// by referenced rule's position and by added FIRST row hold the number of the row that has
// them, plus one; a symbol without a mark (interned after the marks were made) goes to a key set.
class RowEntries {
public:
    RowEntries()
        : symbol_row_(static_cast<std::size_t>(symbol_count()), 0), rule_row_(rule_count, 0),
          done_row_(rule_count, 0)
    {
    }
    bool has_symbol(int32_t row, int32_t symbol) const
    {
        if (marked(symbol))
            return symbol_row_[symbol] == row + 1;
        return symbol != -1 && others_.has_symbol(row, symbol);
    }
    bool has_rule(int32_t row, int32_t rule) const { return rule_row_[rule] == row + 1; }
    void add_symbol(SetEntry **rows, int32_t row, int32_t symbol)
    {
        if (!marked(symbol))
            others_.add_symbol(rows, row, symbol);
        else if (set_add_symbol(symbol, &rows[row]) == 0)
            symbol_row_[symbol] = row + 1;
    }
    void add_rule(SetEntry **rows, int32_t row, GrammarNode *rule, int32_t position,
                  ReferenceTargets &targets)
    {
        if (set_add_rule(rule, &rows[row]) != 0)
            return;
        rule_row_[position] = row + 1;
        targets.add(row, position);
    }
    // True the first time only, for one row and one rule's FIRST row.
    bool first_time(int32_t row, int32_t first_row)
    {
        if (done_row_[first_row] == row + 1)
            return false;
        done_row_[first_row] = row + 1;
        return true;
    }
    int32_t empty_symbol() { return others_.empty_symbol(); }

private:
    bool marked(int32_t symbol) const { return static_cast<std::size_t>(symbol) < symbol_row_.size(); }
    ModelVector<int32_t> symbol_row_;  // by symbol: the row (plus one) that holds it, 0 for none
    ModelVector<int32_t> rule_row_;    // by rule position: the row (plus one) that refers to it
    ModelVector<int32_t> done_row_;    // by rule position: the row (plus one) given its FIRST row
    DirectEntries others_;             // entries for symbols without a mark
};
