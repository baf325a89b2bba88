// ending_signals_tests.cpp: the shells' one cleanup, each case in a child process of its own
// (the handlers are process-wide): a signal ends the process as it would have, after the
// folder and the temporary file are removed; one that arrives in another thread during a hold
// waits for the hold's end; one that the parent ignored stays ignored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "driver/ending_signals.h"
#include "driver/work_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs `body` in a child with TMPDIR set to a fresh folder; the child's wait status, and
// whether the folder is empty afterwards.
template <typename Body>
int in_child(Body body, bool &left_nothing)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qel-signals-test.XXXXXX";
    if (!mkdtemp(dir.data()))
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", dir.c_str(), 1);
        struct rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT's core is not wanted here
        body();
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    left_nothing = fs::is_empty(dir);
    fs::remove_all(dir);
    return status;
}

// A folder and a temporary file as the shells make them, registered with the cleanup.
void make_leftovers(WorkFolder &folder)
{
    EndingSignalsHeld held;
    cleanup_folder(&folder);
    int fd = create_new_file(folder.temp_file());
    close(fd);
    const std::string temp = std::string(std::getenv("TMPDIR")) + "/.out.XXXXXX";
    std::string name = temp;
    close(mkstemp(name.data()));
    cleanup_file(name);
}

TEST(EndingSignals, EndTheProcessAsTheyWouldAfterRemovingTheLeftovers)
{
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(s));
        bool left_nothing = false;
        int status = in_child(
            [s] {
                signal(s, SIG_DFL);
                install_ending_cleanup();
                WorkFolder folder;
                make_leftovers(folder);
                raise(s);
            },
            left_nothing);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s) << status;
        EXPECT_TRUE(left_nothing);
    }
}

// Another thread, which does not block the signal, gets it while the main thread holds and is
// between making the folder and registering it: the folder is still removed.
TEST(EndingSignals, SignalInAnotherThreadDuringAHoldWaitsForItsEnd)
{
    bool left_nothing = false;
    int status = in_child(
        [] {
            signal(SIGTERM, SIG_DFL);
            install_ending_cleanup();
            std::atomic<int> step{0};
            std::thread other([&] {  // started before the hold: SIGTERM unblocked here
                while (step.load() != 1)
                    std::this_thread::yield();
                kill(getpid(), SIGTERM);  // only this thread can take it
                step = 2;
                for (;;)
                    pause();
            });
            other.detach();
            std::optional<WorkFolder> folder;
            EndingSignalsHeld held;
            folder.emplace();
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
            usleep(50000);  // the handler has run in the other thread by now
            cleanup_folder(&*folder);
        },
        left_nothing);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(left_nothing) << "the folder made during the hold was left behind";
}

// nohup, `trap "" TERM`: whoever started the process ignored the signal; it stays ignored,
// and the process goes on.
TEST(EndingSignals, SignalIgnoredByTheParentStaysIgnored)
{
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(s));
        bool left_nothing = false;
        int status = in_child(
            [s] {
                signal(s, SIG_IGN);
                install_ending_cleanup();
                struct sigaction now{};
                sigaction(s, nullptr, &now);
                if (now.sa_handler != SIG_IGN)
                    _exit(3);
                WorkFolder folder;
                {
                    EndingSignalsHeld held;
                    cleanup_folder(&folder);
                }
                raise(s);
                EndingSignalsHeld held;
                cleanup_folder(nullptr);
            },
            left_nothing);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(left_nothing);  // the folder's destructor removed it
    }
}

TEST(EndingSignals, ExitRemovesTheLeftovers)
{
    bool left_nothing = false;
    int status = in_child(
        [] {
            install_ending_cleanup();
            static WorkFolder *folder = new WorkFolder;  // never destroyed: the exit hook removes it
            make_leftovers(*folder);
            std::exit(2);
        },
        left_nothing);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_TRUE(left_nothing);
}

}  // namespace
