// reliability_fixture.cpp: the fixture's folder and Analyzer, the empty-model test and the heap
// count.
#include "tests/reliability/reliability_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"

#if defined(__SANITIZE_ADDRESS__)
#define QEL_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef QEL_HEAP_FROM_SANITIZER
// Declared here: gcc's runtime has the function but ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

void RunTest::SetUp()
{
    // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qel-reliability.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Called before reset_grammar, so that a storage failure left set by an earlier test is not
    // pending while the model is emptied.
    model_alloc_fail_at(0);
    reset_grammar();
    a_ = Analyzer::instance();
    a_->set_source_path("test.qel");
    a_->set_work_directory(dir_);
}

void RunTest::TearDown()
{
    model_alloc_fail_at(0);
    reset_grammar();
    a_->set_work_directory("");
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
}

RunTest::Outcome RunTest::check(const std::string &text)
{
    // The run has to end before the two texts are fetched, since they are what it leaves in the
    // Analyzer. Outcome keeps them as strings of its own, so outcomes of different runs can be
    // compared with ==.
    int result = a_->run(text);
    return Outcome{result, a_->get_sets_text(), a_->get_corrected_text()};
}

bool model_is_empty()
{
    return !SymbolTable && !RuleList && !current_rule && !pending_seq && !NonterminalList &&
           !NodeRegistry && !NodeStack && !grammar_corrected && !FirstSets && !FollowSets &&
           rule_count == 0 && follow_count == 0 && !storage_failed;
}

std::size_t heap_in_use()
{
#ifdef QEL_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks covers the blocks inside malloc's arenas and hblkhd those it maps directly, so
    // large allocations count too.
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

