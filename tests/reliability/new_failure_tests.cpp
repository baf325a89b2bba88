// new_failure_tests.cpp: every operator new of a whole run failing once, in turn (the texts that
// the driver builds are C++ strings): run returns RUN_NO_MEMORY and throws nothing, keeps the
// texts of the run before, and leaves the model empty. Then the same for every output built
// after a run (the textbook report in text and JSON, the readable grammar, the sentence report
// in text, JSON and DOT): each failure comes out as std::bad_alloc for the shell to report, or
// as the general parser's own no-memory verdict, never as std::terminate (a throwing destructor
// ends the whole binary) and never as a different output. A binary of its own, since it
// replaces the global operator new.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "driver/readable_grammar.h"
#include "driver/sentence_report.h"
#include "driver/text_parts.h"
#include "driver/textbook_report.h"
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
// The form that returns null (std::stable_sort's buffer) fails in turn too; it must come from
// malloc as well, since the deletes below free every block.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    if (new_fail_at != 0 && ++new_calls == new_fail_at)
        return nullptr;
    return std::malloc(size ? size : 1);
}
// The blocks come from malloc above, so free is their match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { std::free(block); }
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
    // Enough calls for the count to mean something: the file's path and the texts' room at
    // least (each text is given its room at once, so a run makes only a few).
    ASSERT_GE(n, 3);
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

// What an output gives with the k-th operator new failing (0: none): its bytes, or "bad_alloc".
std::string output_failing_new(const std::function<std::string()> &make, long k, long &calls)
{
    std::string out;
    new_calls = 0;
    new_fail_at = k ? k : -1;
    try {
        out = make();
    } catch (const std::bad_alloc &) {
        out = "bad_alloc";
    }
    new_fail_at = 0;
    calls = new_calls;
    return out;
}

// The general parser ends its own allocation failures; the report then says only that.
std::string sentence_output(const SentenceReport &r,
                            const std::function<std::string(const SentenceReport &)> &write)
{
    if (r.general.limit == sentence::LimitHit::NoMemory)
        return "no memory";
    return write(r);
}

std::string whole_text(const SentenceReport &r)
{
    return sentence_report_text(r, true);
}

TEST_F(NewFailureTest, EveryOperatorNewOfEachOutputFailingOnce)
{
    a_->set_keep_snapshots(true);
    ASSERT_EQ(check(read_file(QEL_EXAMPLES "/both-corrections.qel")).result, RUN_OK);
    ASSERT_TRUE(a_->has_corrected_snapshot());
    const textbook::Snapshot &in = a_->input_snapshot(), &out = a_->corrected_snapshot();
    const textbook::Grammar &g = out.grammar;
    const std::string words = "x a z z";  // derived: the trees are written too
    const struct {
        const char *name;
        std::function<std::string()> make;
    } kOutputs[] = {
        {"textbook text", [&] { return joined(textbook_report_text(build_textbook_report(in, out, true, "b"))); }},
        {"textbook JSON", [&] { return joined(textbook_report_json(build_textbook_report(in, out, true, "b"))); }},
        {"readable", [&] { return readable_grammar(g, "eps").text; }},
        {"sentence text", [&] {
             return sentence_output(build_sentence_report(g, true, true, "", words, {}), whole_text);
         }},
        {"sentence JSON", [&] {
             return sentence_output(build_sentence_report(g, true, true, "", words, {}),
                                    [](const SentenceReport &r) { return joined(sentence_report_json(r)); });
         }},
        {"sentence DOT", [&] {
             return sentence_output(build_sentence_report(g, true, true, "", words, {}), sentence_report_dot);
         }},
    };
    for (const auto &o : kOutputs) {
        long n = 0;
        const std::string clean = output_failing_new(o.make, 0, n);
        ASSERT_NE(clean, "bad_alloc") << o.name;
        ASSERT_NE(clean, "no memory") << o.name;
        ASSERT_GT(n, 5) << o.name;
        if (std::string(o.name) == "sentence text") {
            EXPECT_NE(clean.find("wyprowadza"), std::string::npos) << clean;
        }
        for (long k = 1; k <= n; ++k) {
            long calls = 0;
            const std::string got = output_failing_new(o.make, k, calls);
            EXPECT_TRUE(got == "bad_alloc" || got == "no memory" || got == clean)
                << o.name << ", operator new " << k << " of " << n << ": " << got;
        }
        std::printf("%s: operator new 1 to %ld each failed once\n", o.name, n);
    }
}

}  // namespace
