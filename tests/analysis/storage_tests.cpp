// storage_tests.cpp: compute_sets() and correct_grammar() with each of their allocations made to
// fail in turn: no crash, a store and rows still well linked, NodeStack empty, and a later
// computation on the same store that gives the rows it would have given anyway.
#include <gtest/gtest.h>

#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "tests/analysis/store_checks.h"
#include "tests/support/grammar_fixture.h"
#include "tests/support/grammar_text.h"

using qeltest::build_grammar;
using qeltest::rows_text;

// Between them these reach every kind of allocation of both operations.
const char *const kGrammars[] = {
    "E ::= E + T | T; T ::= T * F | F; F ::= ( E ) | id",
    "S ::= A B | B c; A ::= a; B ::= b | A",
    "A ::= A a b | A a | c | x p | x q | x | A",
};

using StorageExhaustion = GrammarTest;

static std::string all_rows()
{
    return rows_text(FirstSets, rule_count) + " / " + rows_text(FollowSets, follow_count);
}

// The rows of the grammar as computed with storage to spare.
static std::string rows_without_failure(const char *grammar)
{
    reset_grammar();
    build_grammar(grammar);
    compute_sets();
    return all_rows();
}

TEST_F(StorageExhaustion, ComputeSets)
{
    for (const char *grammar : kGrammars) {
        std::string expected = rows_without_failure(grammar);
        for (long k = 1;; ++k) {
            SCOPED_TRACE(testing::Message() << grammar << " failing call " << k);
            reset_grammar();
            build_grammar(grammar);
            model_alloc_fail_at(k);
            compute_sets();
            model_alloc_fail_at(0);
            bool failed = storage_failed != 0;
            expect_linked_rows();
            ASSERT_EQ(compute_sets(), 0);
            EXPECT_EQ(all_rows(), expected);
            if (!failed)
                break;
        }
    }
}

TEST_F(StorageExhaustion, CorrectGrammar)
{
    for (const char *grammar : kGrammars) {
        for (long k = 1;; ++k) {
            SCOPED_TRACE(testing::Message() << grammar << " failing call " << k);
            reset_grammar();
            build_grammar(grammar);
            ASSERT_EQ(compute_sets(), 0);
            GrammarNode *first = current_rule;
            model_alloc_fail_at(k);
            EXPECT_EQ(correct_grammar(), -1);
            model_alloc_fail_at(0);
            bool failed = storage_failed != 0;
            EXPECT_EQ(current_rule, first);
            expect_consistent_store(first);
            EXPECT_EQ(compute_sets(), 0);
            expect_linked_rows();
            if (!failed)
                break;
        }
    }
}
