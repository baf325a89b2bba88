// privatefolder.cpp: the process's one private folder and its removal at exit and on the
// ending signals. Used by the application object (start-up, quit) and the form view (Check).
#include "app/privatefolder.h"

#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "driver/analyzer.h"
#include "driver/work_folder.h"

static std::atomic<WorkFolder *> g_folder{nullptr};  // the folder made last, or null

static bool stillThere(const WorkFolder &folder)
{
    struct stat st;
    return ::lstat(folder.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensurePrivateFolder(Analyzer *analyzer, int &error)
{
    WorkFolder *folder = g_folder.load();
    if (folder && !stillThere(*folder)) {  // removed from outside (a cleaner of /tmp)
        removePrivateFolder();
        folder = nullptr;
    }
    if (!folder) {
        auto made = std::make_unique<WorkFolder>("qel");
        if (!made->ok()) {
            error = made->error();
            return false;
        }
        folder = made.release();
        g_folder = folder;
    }
    analyzer->set_work_directory(folder->path());
    return true;
}

void removePrivateFolder()
{
    delete g_folder.exchange(nullptr);  // the destructor removes the folder
}

std::string privateFolderPath()
{
    WorkFolder *folder = g_folder.load();
    return folder ? folder->path() : std::string();
}

// Removes the folder (unlink and rmdir only), then lets the signal end the process.
static void removeAndEnd(int signal)
{
    if (WorkFolder *folder = g_folder.load())
        folder->remove();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removePrivateFolderAtExit()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit([] {
        if (WorkFolder *folder = g_folder.load())
            folder->remove();
    });
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action = {}, old = {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}
