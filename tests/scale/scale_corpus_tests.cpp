// scale_corpus_tests.cpp: qel-cli's bytes and exit status for a few hundred larger generated
// grammars (tests/scale/scale_grammars.h), compared with digests recorded before the engine's
// indexes were added (expected.txt here). QEL_SCALE_RECORD=<file> writes the digests instead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scale/scale_grammars.h"

extern char **environ;

namespace {

constexpr int kCases = 300;

uint64_t fnv1a(const std::string &bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `qel-cli -` with `input` on standard input; the digest line of the run.
std::string digest_of_run(const std::string &dir, int index, const std::string &input)
{
    const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char program[] = QEL_CLI, dash[] = "-";
    char *argv[] = {program, dash, nullptr};
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 &&
        waitpid(pid, &status, 0) == pid)
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    std::string o = read_file(out), e = read_file(err);
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %zu %016" PRIx64 " %016" PRIx64, index, status, o.size(),
                  fnv1a(o), fnv1a(e));
    return line;
}

std::vector<std::string> read_lines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ScaleCorpus, GeneratorIsDeterministic)
{
    for (uint64_t seed : {0ull, 5ull, 299ull})
        EXPECT_EQ(generate_scale_grammar(seed), generate_scale_grammar(seed));
    EXPECT_NE(generate_scale_grammar(1), generate_scale_grammar(2));
}

TEST(ScaleCorpus, QelCliOutputsMatchTheRecordedDigests)
{
    char pattern[] = "/tmp/qel-scale.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const char *record = std::getenv("QEL_SCALE_RECORD");
    std::vector<std::string> expected = read_lines(QEL_SCALE_EXPECTED);
    if (!record) {
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kCases)) << "no digests recorded";
    }
    std::vector<std::string> actual;
    int mismatches = 0;
    for (int i = 0; i < kCases; ++i) {
        actual.push_back(digest_of_run(dir, i, generate_scale_grammar(static_cast<uint64_t>(i))));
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

}  // namespace
