// corpus_check.cpp: qel-cli over generated texts, one digest line per run (see the header).
#include "tests/corpus/corpus_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/support/files.h"

namespace {

// Reduces each run of the program to one text line holding case number, exit status, output size
// and two hashes, so thousands of results fit in a small file. check_corpus builds these lines in
// case order and either compares them by position with the recorded ones or writes them out as a
// new record.
uint64_t fnv1a(const std::string &bytes)
{
    // The hash starts from the FNV offset basis, so empty output has this value. Bytes are taken
    // as unsigned, since a negative char would flip the upper bits too.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Runs `qel-cli -` with `input` on standard input; the line that the digest file holds for it.
std::string digest_of_run(const char *qel_cli, const std::string &dir, int index,
                          const std::string &input)
{
    const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
    write_file(in, input);
    int status = run_program(qel_cli, {"-"}, in, out, err);
    std::string o = read_file(out), e = read_file(err);
    // Large enough: the widest values take 78 characters plus the terminator.
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %zu %016" PRIx64 " %016" PRIx64, index, status, o.size(),
                  fnv1a(o), fnv1a(e));
    return line;
}

std::vector<std::string> read_lines(const std::string &path)
{
    // A file that cannot be opened gives an empty list, which the size check in check_corpus then
    // reports.
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

void check_corpus(const char *qel_cli, GrammarGenerator generate, int cases, const char *expected_path,
                  const char *record_variable)
{
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/qel-corpus.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const char *record = std::getenv(record_variable);
    std::vector<std::string> expected = read_lines(expected_path);
    if (!record) {
        // Must stop the function on a mismatch, because the loop indexes expected by case number.
        // Recording skips it, as the old file may be absent or of another length.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(cases)) << "no digests recorded";
    }
    std::vector<std::string> actual;
    int mismatches = 0;
    for (int i = 0; i < cases; ++i) {
        actual.push_back(digest_of_run(qel_cli, dir, i, generate(static_cast<uint64_t>(i))));
        // The counter rises only on a real difference; after ten reports the rest are just
        // counted.
        if (!record && actual.back() != expected[i] && ++mismatches <= 10)
            ADD_FAILURE() << "case " << i << ": got " << actual.back() << ", recorded " << expected[i];
    }
    EXPECT_EQ(mismatches, 0);
    if (record) {
        std::ofstream out(record);
        for (const std::string &line : actual)
            out << line << '\n';
    }
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}
