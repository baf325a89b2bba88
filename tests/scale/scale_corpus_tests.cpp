// scale_corpus_tests.cpp: qel-cli's bytes and exit status for a few hundred larger generated
// grammars (tests/scale/scale_grammars.h), compared with digests recorded before the engine's
// indexes were added (expected.txt here). QEL_SCALE_RECORD=<file> writes the digests instead.
#include <gtest/gtest.h>

#include "tests/corpus/corpus_check.h"
#include "tests/scale/scale_grammars.h"

namespace {

TEST(ScaleCorpus, GeneratorIsDeterministic)
{
    for (uint64_t seed : {0ull, 5ull, 299ull})
        EXPECT_EQ(generate_scale_grammar(seed), generate_scale_grammar(seed));
    EXPECT_NE(generate_scale_grammar(1), generate_scale_grammar(2));
}

TEST(ScaleCorpus, QelCliOutputsMatchTheRecordedDigests)
{
    check_corpus(QEL_CLI, generate_scale_grammar, 300, QEL_SCALE_EXPECTED, "QEL_SCALE_RECORD");
}

}  // namespace
