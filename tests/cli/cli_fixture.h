// cli_fixture.h: the fixture of qel-cli's tests: a folder of its own for each test, qel-cli run
// through the shell in it with its standard streams in files, and its private folders made in
// a folder of the test's ($TMPDIR), which must be empty again after every run.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

struct Outcome {
    int status;  // exit status, or -1 when a signal ended qel-cli
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qel-cli-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        tmp_ = dir_ + "/tmp";
        ASSERT_TRUE(std::filesystem::create_directory(tmp_));
    }
    void TearDown() override
    {
        EXPECT_TRUE(tmp_is_empty()) << "a private folder was left behind";
        ASSERT_EQ(std::system(("chmod -R u+rwX '" + dir_ + "'; rm -rf '" + dir_ + "'").c_str()), 0);
    }
    // Runs qel-cli with `args` in the test's folder, standard input from `input`. `before` goes
    // before the command (a ulimit, say); `streams` replaces the redirections of standard input
    // and output.
    Outcome cli(const std::string &args, const std::string &input = "", const std::string &before = "",
                const std::string &streams = "")
    {
        write_file(dir_ + "/stdin", input);
        std::string cwd = cwd_.empty() ? dir_ : cwd_;
        std::string io = streams.empty() ? "<'" + dir_ + "/stdin' >'" + dir_ + "/stdout'" : streams;
        write_file(dir_ + "/stdout", "");
        std::string cmd = "cd '" + cwd + "' && " + before + (before.empty() ? "" : "; ") +
                          "TMPDIR='" + tmp_ + "' exec " + runner_ + "'" QEL_CLI "' " + args + " " + io +
                          " 2>'" + dir_ + "/stderr'";
        int raw = std::system(("(" + cmd + ")").c_str());
        int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_TRUE(tmp_is_empty()) << args << ": a private folder was left behind";
        return {status, read_file(dir_ + "/stdout"), read_file(dir_ + "/stderr")};
    }
    bool tmp_is_empty() const { return std::filesystem::is_empty(tmp_); }

    std::string dir_;
    std::string tmp_;     // $TMPDIR of qel-cli
    std::string cwd_;     // folder qel-cli runs in; the test's folder when empty
    std::string runner_;  // words before qel-cli (another user's identity, say)
};
