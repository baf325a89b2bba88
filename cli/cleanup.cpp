// cleanup.cpp: qel-cli's temporary output, made, committed and discarded within the reach of
// the shells' cleanup (driver/ending_signals.cpp).
#include "cli/cleanup.h"

#include <limits.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <string>

void install_cleanup()
{
    signal(SIGXFSZ, SIG_IGN);
    install_ending_cleanup();
}

int make_temp_output(std::string &pattern)
{
    if (pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        cleanup_file(pattern);
    return fd;
}

int commit_temp_output(const std::string &target)
{
    EndingSignalsHeld held;
    const char *temp = cleanup_file_path();
    if (!temp) {
        errno = ENOENT;
        return -1;
    }
    int done = rename(temp, target.c_str());
    if (done == 0)
        forget_cleanup_file();
    return done;
}

void discard_temp_output()
{
    EndingSignalsHeld held;
    remove_cleanup_file();
}
