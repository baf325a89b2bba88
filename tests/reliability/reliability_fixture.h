// reliability_fixture.h: the fixture of the reliability tests: one Analyzer checking in a folder
// of its own, skipped bytes to /dev/null, an empty model and no storage failure pending around
// every test; plus what a run must leave behind and the heap in use, to see leaks and growth.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "driver/analyzer.h"
#include "tests/support/files.h"

class RunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A run's result and the texts that the Analyzer holds afterwards.
    struct Outcome {
        int result;             // run's result
        std::string sets;       // get_sets_text()
        std::string corrected;  // get_corrected_text()
        bool operator==(const Outcome &) const = default;
    };
    Outcome check(const std::string &text);

    std::string dir_;           // the test's folder, holding "qel.tmp"
    Analyzer *a_ = nullptr;     // the process's one Analyzer
};

// Symbol table, store, stack, registry and rows all empty, no failure remembered.
bool model_is_empty();
// Bytes of heap in use (the sanitizer's count under AddressSanitizer, glibc's otherwise).
std::size_t heap_in_use();
