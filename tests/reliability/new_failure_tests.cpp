// new_failure_tests.cpp: every operator new of a whole run failing once, in turn (the texts that
// the driver builds are C++ strings): run returns RUN_NO_MEMORY and throws nothing, keeps the
// texts of the run before, and leaves the model empty. A binary of its own, since it replaces
// the global operator new.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "tests/reliability/reliability_fixture.h"

namespace {
long new_calls = 0;    // operator new calls since the counter was last set to 0
long new_fail_at = 0;  // the call that throws; 0 for none
}  // namespace

void *operator new(std::size_t size)
{
    if (new_fail_at != 0 && ++new_calls == new_fail_at)
        throw std::bad_alloc();
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// The blocks come from malloc above, so free is their match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

// Runs `text` with the k-th operator new failing (0: none, only counting); the number of calls.
long run_failing_new(Analyzer *a, const std::string &text, long k, int &result)
{
    std::string copy = text;  // the caller's copy, made before counting starts
    new_calls = 0;
    new_fail_at = k ? k : -1;
    try {
        result = a->run(std::move(copy));
    } catch (const std::bad_alloc &) {
        result = -1;  // thrown out of run
    }
    new_fail_at = 0;
    return new_calls;
}

using NewFailureTest = RunTest;

TEST_F(NewFailureTest, EveryOperatorNewOfARunFailingOnce)
{
    const std::string earlier = "S ::= a b | a c\n";
    const std::string text = read_file(QEL_EXAMPLES "/both-corrections.qel");
    const Outcome clean = check(text);
    ASSERT_EQ(clean.result, RUN_OK);
    int result = 0;
    const long n = run_failing_new(a_, text, 0, result);
    ASSERT_GT(n, 5);  // enough calls for the count to mean something
    for (long k = 1; k <= n; ++k) {
        const Outcome before = check(earlier);
        run_failing_new(a_, text, k, result);
        ASSERT_EQ(result, RUN_NO_MEMORY) << "operator new " << k << " of " << n;
        ASSERT_TRUE(model_is_empty()) << "operator new " << k;
        ASSERT_EQ(a_->get_sets_text(), before.sets) << "operator new " << k;
        ASSERT_EQ(a_->get_corrected_text(), before.corrected) << "operator new " << k;
        ASSERT_EQ(check(text), clean) << "the run after operator new " << k << " failed";
    }
    std::printf("operator new 1 to %ld each failed once\n", n);
}

}  // namespace
