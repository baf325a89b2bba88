// ending_signals.cpp: the one handler of the ending signals, its registration, and the hold.
//
// Why nothing is left behind: every change of what is to be removed happens inside a hold;
// the handler acts only when no hold is in progress, and otherwise leaves the signal in
// `pending` for the hold's end. The handler writes `pending` before it reads `holds`, and the
// end of a hold lowers `holds` before it reads `pending` (both sequentially consistent), so at
// least one of them sees the other: a signal is never lost between the two. Whichever acts
// first turns `holds` to ENDING, so the leftovers are removed once, and a hold begun after
// that waits for the end instead of making anything. The handler calls only unlink, rmdir,
// sigaction and raise.
#include "driver/ending_signals.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/work_folder.h"

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int ENDING = -1;  // `holds` once the process is ending

std::atomic<WorkFolder *> folder{nullptr};  // private folder not yet removed
char temp_file[PATH_MAX + 1];               // temporary file, when temp_set
std::atomic<bool> temp_set{false};
std::atomic<int> holds{0};    // holds in progress, in every thread, or ENDING
std::atomic<int> pending{0};  // a signal that came during a hold, 0 when none

void remove_leftovers()
{
    if (WorkFolder *f = folder.exchange(nullptr))
        f->remove();
    if (temp_set.exchange(false))
        unlink(temp_file);
}

// Removes the leftovers and ends the process by the pending signal's default action, unless a
// hold is in progress or another thread is already doing so.
void end_if_pending()
{
    int h = 0;
    if (!holds.compare_exchange_strong(h, ENDING))
        return;
    const int signal = pending.exchange(0);
    remove_leftovers();
    struct sigaction act{};
    act.sa_handler = SIG_DFL;
    sigemptyset(&act.sa_mask);
    sigaction(signal, &act, nullptr);
    raise(signal);  // in the handler the signal is blocked: it acts once the handler returns
}

extern "C" void on_ending_signal(int signal)
{
    const int saved = errno;
    pending.store(signal);
    end_if_pending();
    errno = saved;
}

void set_mask(int how, const sigset_t *set, sigset_t *old)
{
    pthread_sigmask(how, set, old);
}

sigset_t ending_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals)
        sigaddset(&set, s);
    return set;
}

}  // namespace

void install_ending_cleanup()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit([] {
        EndingSignalsHeld held;
        remove_leftovers();
    });
    struct sigaction act{};
    act.sa_handler = on_ending_signal;
    act.sa_flags = SA_RESTART;
    act.sa_mask = ending_set();  // one ending signal at a time in a thread
    for (int s : kEndingSignals) {
        struct sigaction old{};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;  // ignored by whoever started us: stays so
        sigaction(s, &act, nullptr);
    }
}

EndingSignalsHeld::EndingSignalsHeld()
{
    const sigset_t set = ending_set();
    set_mask(SIG_BLOCK, &set, &before_);
    int h = holds.load();
    while (h == ENDING || !holds.compare_exchange_weak(h, h + 1)) {
        if (h == ENDING)  // another thread is ending the process: make nothing more
            for (;;)
                pause();
    }
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    holds.fetch_sub(1);
    set_mask(SIG_SETMASK, &before_, nullptr);
    if (pending.load() != 0)
        end_if_pending();
}

void cleanup_folder(WorkFolder *f)
{
    folder.store(f);
}

bool cleanup_file(const std::string &path)
{
    if (path.size() > PATH_MAX)
        return false;
    std::memcpy(temp_file, path.c_str(), path.size() + 1);
    temp_set = true;
    return true;
}

const char *cleanup_file_path()
{
    return temp_set ? temp_file : nullptr;
}

void forget_cleanup_file()
{
    temp_set = false;
}

void remove_cleanup_file()
{
    if (temp_set.exchange(false))
        unlink(temp_file);
}
