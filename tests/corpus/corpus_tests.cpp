// corpus_tests.cpp: qel-cli's bytes and exit status for thousands of generated grammar texts,
// compared with digests recorded earlier (expected.txt). Any change to any result shows here.
// QEL_CORPUS_RECORD=<file> writes the digests of the build at hand instead of comparing.
#include <gtest/gtest.h>

#include "tests/corpus/corpus_check.h"
#include "tests/corpus/grammar_generator.h"

namespace {

TEST(Corpus, GeneratorIsDeterministic)
{
    for (uint64_t seed : {0ull, 1ull, 977ull})
        EXPECT_EQ(generate_grammar(seed), generate_grammar(seed));
    EXPECT_NE(generate_grammar(1), generate_grammar(2));
}

TEST(Corpus, QelCliOutputsMatchTheRecordedDigests)
{
    check_corpus(QEL_CLI, generate_grammar, 4000, QEL_CORPUS_EXPECTED, "QEL_CORPUS_RECORD");
}

}  // namespace
