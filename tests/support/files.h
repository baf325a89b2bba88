// files.h: small file and process helpers for the tests: whole files read and written as
// bytes, a program run with its standard streams bound to files, and a private folder.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `program` with `args`, standard input, output and error from and to the files named;
// its exit status, or 128 plus the signal that ended it, or -1 when it could not be started.
inline int run_program(const std::string &program, const std::vector<std::string> &args,
                       const std::string &in, const std::string &out, const std::string &err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid)
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// A private folder under /tmp for one test ("" when none can be made), and its removal with
// everything in it; true when the removal worked.
inline std::string make_test_folder(const std::string &prefix)
{
    std::string pattern = "/tmp/" + prefix + ".XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

inline bool remove_test_folder(const std::string &dir)
{
    return std::system(("rm -rf '" + dir + "'").c_str()) == 0;
}
