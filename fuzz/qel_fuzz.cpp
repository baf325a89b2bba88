// qel_fuzz.cpp: libFuzzer target that feeds arbitrary bytes through the whole Analyzer::run.
// Each input is checked twice in a row; both runs must agree and leave the grammar model empty.
// Built with QEL_FUZZ_NO_MEMORY, the first two bytes choose the allocation that is to fail; built
// with QEL_FUZZ_MEMORY, the reader reads the text from memory instead of "qel.tmp", many times
// faster, so that one worker tries many more inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/analyzer.h"
#include "driver/work_folder.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

namespace {

Analyzer *start_analyzer()
{
    static WorkFolder work_folder("qel-fuzz");  // "qel.tmp"'s, removed at exit
    if (!work_folder.ok())
        std::abort();
    Analyzer *a = Analyzer::instance();
    a->set_source_path("fuzz.qel");  // so that an empty text is checked too
    a->set_work_directory(work_folder.path());
#ifdef QEL_FUZZ_MEMORY
    a->set_read_from_memory(true);
#endif
    return a;
}

// What one run leaves that a second run of the same text must reproduce.
struct Outcome {
    int result;             // run's result
    std::string sets;       // sets text afterwards
    std::string corrected;  // corrected text afterwards
    int64_t line, column;   // where a rejected text stopped
    bool operator==(const Outcome &) const = default;
};

Outcome check(Analyzer *a, const std::string &text)
{
    Outcome o{a->run(text), a->get_sets_text(), a->get_corrected_text(), 0, 0};
    if (o.result == RUN_SYNTAX_ERROR || o.result == RUN_DUPLICATE_RULE) {
        o.line = a->stop_line();
        o.column = a->stop_column();
    }
    return o;
}

// The model is empty after every run, whatever its outcome.
bool model_is_empty()
{
    return !SymbolTable && !RuleList && !current_rule && !pending_seq && !NonterminalList &&
           !NodeRegistry && !NodeStack && !grammar_corrected && !FirstSets && !FollowSets &&
           rule_count == 0 && follow_count == 0 && !storage_failed;
}

}  // namespace

// Ends the process, which libFuzzer records as a crash with this input.
#define REQUIRE(condition) ((condition) ? (void)0 : std::abort())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Analyzer *a = start_analyzer();
    long fail_at = 0;
#ifdef QEL_FUZZ_NO_MEMORY
    if (size < 2)
        return 0;
    fail_at = 1 + (data[0] | data[1] << 8);
    data += 2;
    size -= 2;
#endif
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string sets_before = a->get_sets_text(), corrected_before = a->get_corrected_text();
    long calls_before = model_alloc_calls();
    model_alloc_fail_at(fail_at);
    Outcome first = check(a, text);
    bool failed = fail_at != 0 && model_alloc_calls() - calls_before >= fail_at;
    model_alloc_fail_at(0);
    REQUIRE(model_is_empty());

    Outcome second = check(a, text);
    REQUIRE(model_is_empty());
    REQUIRE(second.result == RUN_OK || second.result == RUN_SYNTAX_ERROR ||
            second.result == RUN_DUPLICATE_RULE);
    if (!failed || first.result == RUN_SYNTAX_ERROR) {
        REQUIRE(first == second);
    } else {
        // Storage ran out: no success, and the texts of the run before stay.
        REQUIRE(first.result == RUN_NO_MEMORY);
        REQUIRE(first.sets == sets_before && first.corrected == corrected_before);
    }
    return 0;
}
