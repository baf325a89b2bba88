// cleanup.cpp: qel-cli's leftovers removed at exit and on a signal. The handler calls only
// unlink and rmdir on names kept ready beforehand, and then lets the signal end the process.
#include "cli/cleanup.h"

#include <limits.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "driver/work_folder.h"

static std::atomic<WorkFolder *> folder{nullptr};  // private folder not yet removed
static char temp_output[PATH_MAX + 1];             // temporary output, when temp_set
static volatile sig_atomic_t temp_set = 0;

static void remove_leftovers()
{
    if (WorkFolder *f = folder.exchange(nullptr))
        f->remove();
    if (temp_set) {
        temp_set = 0;
        unlink(temp_output);
    }
}

static const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_ending_signal(int signal)
{
    int saved = errno;
    remove_leftovers();
    errno = saved;
    raise(signal);  // the default action, restored by SA_RESETHAND, once the handler returns
}

// Blocks or unblocks the ending signals, so that a name is never made without being remembered.
static void block_ending_signals(bool block)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals)
        sigaddset(&set, s);
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld()
{
    block_ending_signals(true);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    block_ending_signals(false);
}

void install_cleanup()
{
    signal(SIGXFSZ, SIG_IGN);
    std::atexit(remove_leftovers);
    for (int s : kEndingSignals) {
        struct sigaction old{};
        sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN)  // ignored by whoever started us (nohup): stays so
            continue;
        struct sigaction act{};
        act.sa_handler = on_ending_signal;
        act.sa_flags = SA_RESETHAND;
        sigemptyset(&act.sa_mask);
        sigaction(s, &act, nullptr);
    }
}

void cleanup_folder(WorkFolder *f)
{
    folder.store(f);
}

// Remembers `name` for removal; called with the signals held, just after the name was made.
static void remember_temp_output(const std::string &name)
{
    std::memcpy(temp_output, name.c_str(), name.size() + 1);
    temp_set = 1;
}

static int make_temp_output(std::string &pattern)
{
    if (pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    int fd = make_temp_file(pattern);
    if (fd >= 0)
        remember_temp_output(pattern);
    return fd;
}

static int link_temp_output(int fd, std::string &pattern)
{
    if (pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    int done = link_temp_file(fd, pattern);
    if (done == 0)
        remember_temp_output(pattern);
    return done;
}

static int commit_temp_output(const std::string &name, const std::string &target)
{
    EndingSignalsHeld held;
    int done = rename(name.c_str(), target.c_str());
    if (done == 0)
        temp_set = 0;
    return done;
}

static void discard_temp_output(const std::string &name)
{
    EndingSignalsHeld held;
    if (temp_set) {
        temp_set = 0;
        unlink(name.c_str());
    }
}

const TempNames kCleanupTempNames = {make_temp_output, link_temp_output, commit_temp_output,
                                     discard_temp_output};
