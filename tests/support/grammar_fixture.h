// grammar_fixture.h: the fixture of the engine's tests: every test starts and ends with an empty
// grammar model and no storage failure pending.
#pragma once
#include <gtest/gtest.h>

#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"

class GrammarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_alloc_fail_at(0);
        reset_grammar();
    }
    void TearDown() override
    {
        model_alloc_fail_at(0);
        reset_grammar();
    }
};
