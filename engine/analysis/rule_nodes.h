// rule_nodes.h: small reads of the grammar store's nodes shared by the analysis files.
// Internal to engine/analysis.
#pragma once
#include <cstdint>

#include "engine/model/grammar_store.h"

// The symbol of an alternative's first occurrence; -1 when it has none.
inline int32_t first_symbol(const GrammarNode *alt)
{
    return alt->seq_next ? alt->seq_next->symbol : -1;
}
