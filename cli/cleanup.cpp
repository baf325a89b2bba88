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

int make_temp_output(std::string &pattern)
{
    if (pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        std::memcpy(temp_output, pattern.c_str(), pattern.size() + 1);
        temp_set = 1;
    }
    return fd;
}

int commit_temp_output(const std::string &target)
{
    EndingSignalsHeld held;
    int done = rename(temp_output, target.c_str());
    if (done == 0)
        temp_set = 0;
    return done;
}

void discard_temp_output()
{
    EndingSignalsHeld held;
    if (temp_set) {
        temp_set = 0;
        unlink(temp_output);
    }
}
