// no_memory_tests.cpp: every allocation of the grammar model failing once, in turn, over whole
// runs: never a success, the texts of the run before kept, the model empty, no byte of heap
// lost, and the next run as good as ever. Then many varied runs in one process, without growth.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/model/storage.h"
#include "tests/corpus/grammar_generator.h"
#include "tests/reliability/reliability_fixture.h"

namespace {

// A grammar whose texts stand in the Analyzer before each failing run.
const char kEarlier[] = "S ::= a b | a c\n";

struct SweepCase {
    const char *name;  // test name suffix
    std::string text;  // the grammar text swept
    int result;        // its result when nothing fails
};

std::vector<SweepCase> sweep_cases()
{
    return {
        {"Expression", read_file(QEL_EXAMPLES "/expression.qel"), RUN_OK},
        {"LeftFactoring", read_file(QEL_EXAMPLES "/left-factoring.qel"), RUN_OK},
        {"BothCorrections", read_file(QEL_EXAMPLES "/both-corrections.qel"), RUN_OK},
        // Rejected in its second production, after a whole rule was built.
        {"Rejected", "E ::= E + T | T\nT ::= T * F |\nF ::= ( E ) | id\n", RUN_SYNTAX_ERROR},
        {"DuplicateRule", "A ::= A a | b\nB ::= c\nA ::= d\n", RUN_DUPLICATE_RULE},
        // Long enough for the correction to group its alternatives by first symbol; a failed
        // name leaves an occurrence of a negative symbol among them.
        {"GroupedFactoring",
         "A ::= x a | y b | x c | z | y d | x e | z f | w | v a | x g | v | y h | u | z i | x j | "
         "v k\n",
         RUN_OK},
    };
}

long allocations_of_run(Analyzer *a, const std::string &text)
{
    long before = model_alloc_calls();
    a->run(text);
    return model_alloc_calls() - before;
}

class NoMemorySweep : public RunTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(NoMemorySweep, EveryAllocationFailingOnce)
{
    const SweepCase &c = GetParam();
    ASSERT_EQ(check(kEarlier).result, RUN_OK);
    const Outcome clean = check(c.text);
    ASSERT_EQ(clean.result, c.result);
    const long n = allocations_of_run(a_, c.text);
    ASSERT_GT(n, 10);
    ASSERT_EQ(allocations_of_run(a_, c.text), n) << "the same text allocates the same";
    for (long k = 1; k <= n; ++k) {
        const Outcome before = check(kEarlier);
        ASSERT_EQ(before.result, RUN_OK);
        const int32_t corrected = a_->is_corrected();
        std::size_t heap = heap_in_use();
        model_alloc_fail_at(k);
        const int result = a_->run(c.text);
        model_alloc_fail_at(0);
        std::size_t heap_after = heap_in_use();

        const int expected = c.result == RUN_SYNTAX_ERROR ? RUN_SYNTAX_ERROR : RUN_NO_MEMORY;
        ASSERT_EQ(result, expected) << "allocation " << k << " of " << n;
        ASSERT_TRUE(model_is_empty()) << "allocation " << k;
        ASSERT_EQ(heap_after, heap) << "allocation " << k << ": heap lost or kept";
        ASSERT_EQ(a_->get_sets_text(), before.sets) << "allocation " << k;
        ASSERT_EQ(a_->get_corrected_text(), before.corrected) << "allocation " << k;
        ASSERT_EQ(a_->is_corrected(), corrected) << "allocation " << k;
        ASSERT_EQ(check(c.text), clean) << "the run after allocation " << k << " failed";
    }
    // One past the last allocation fails nothing.
    model_alloc_fail_at(n + 1);
    EXPECT_EQ(check(c.text), clean);
    model_alloc_fail_at(0);
    RecordProperty("allocations_swept", static_cast<int>(n));
    std::printf("%s: allocations 1 to %ld each failed once\n", c.name, n);
}

INSTANTIATE_TEST_SUITE_P(Reliability, NoMemorySweep, ::testing::ValuesIn(sweep_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Hundreds of varied checks, accepted and rejected, twice over: the second pass ends with the
// heap exactly as the first left it, and every run leaves the model empty.
TEST_F(RunTest, RepeatedRunsNeitherLeakNorGrow)
{
    std::vector<std::string> texts;
    for (uint64_t seed = 0; seed < 300; ++seed)
        texts.push_back(generate_grammar(seed));
    for (const char *name : {"expression", "left-factoring", "both-corrections", "statements"})
        texts.push_back(read_file(std::string(QEL_EXAMPLES "/") + name + ".qel"));
    texts.push_back("A ::= b |\n");
    texts.push_back("");
    int results[6] = {};
    std::size_t heap_after_pass[2];
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string &text : texts) {
            int result = a_->run(text);
            ASSERT_TRUE(model_is_empty()) << text;
            ASSERT_TRUE(result >= 0 && result < 6) << text;
            results[result] += pass == 0;
        }
        heap_after_pass[pass] = heap_in_use();
    }
    EXPECT_EQ(heap_after_pass[1], heap_after_pass[0]);
    EXPECT_GT(results[RUN_OK], 50);
    EXPECT_GT(results[RUN_SYNTAX_ERROR], 20);
    EXPECT_EQ(results[RUN_NO_MEMORY] + results[RUN_FILE_ERROR] + results[RUN_NO_INPUT], 0);
}

}  // namespace
