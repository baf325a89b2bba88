// privatefolder.cpp: the process's one private folder, registered with the shells' cleanup
// (driver/ending_signals.h) for its removal at exit and on the ending signals. Used by the
// application object (start-up, quit) and the form view (Check).
#include "app/privatefolder.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>

#include "driver/analyzer.h"
#include "driver/ending_signals.h"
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
        EndingSignalsHeld held;  // no signal between the folder's making and its registration
        auto made = std::make_unique<WorkFolder>("qel");
        if (!made->ok()) {
            error = made->error();
            return false;
        }
        folder = made.release();
        g_folder = folder;
        cleanup_folder(folder);
    }
    analyzer->set_work_directory(folder->path());
    return true;
}

void removePrivateFolder()
{
    WorkFolder *folder = nullptr;
    {
        EndingSignalsHeld held;
        folder = g_folder.exchange(nullptr);
        cleanup_folder(nullptr);
    }
    delete folder;  // the destructor removes the folder
}

std::string privateFolderPath()
{
    WorkFolder *folder = g_folder.load();
    return folder ? folder->path() : std::string();
}

void removePrivateFolderAtExit()
{
    install_ending_cleanup();
}
