// model_fixture.h: the fixture of the grammar model's tests, which starts and ends every test
// with an empty model and no storage failure pending, and small builders of grammars.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"
#include "tests/support/grammar_fixture.h"

using ModelTest = GrammarTest;

using Names = std::initializer_list<const char *>;

// Reads one production as the scanner's actions would; the rule made.
inline GrammarNode *production(const char *left, std::initializer_list<Names> alternatives)
{
    add_occurrence(intern_symbol(left));
    begin_rule();
    GrammarNode *rule = current_rule;
    for (Names alternative : alternatives) {
        for (const char *name : alternative)
            add_occurrence(intern_symbol(name));
        add_alternative();
    }
    return rule;
}

inline int registry_size()
{
    int n = 0;
    for (NodeCell *c = NodeRegistry; c; c = c->next)
        ++n;
    return n;
}

inline std::vector<GrammarNode *> registry_nodes()
{
    std::vector<GrammarNode *> nodes;
    for (NodeCell *c = NodeRegistry; c; c = c->next)
        nodes.push_back(c->node);
    return nodes;
}
