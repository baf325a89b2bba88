// ending_signals.h: what a shell leaves behind is removed however the process ends: at exit()
// (a fatal error of the scanner included) and on the signals that end a process (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT), which then end it as they would have (SIGQUIT with its core
// where core files are enabled). What is removed is the private folder with its "qel.tmp"
// (a WorkFolder) and one temporary file. Used by the window and by qel-cli.
//
// A signal ignored when the program started (nohup, `trap "" TERM`) stays ignored.
//
// Every change of what is to be removed is made while an EndingSignalsHeld lives, so that a
// name is never made without being remembered nor removed without being forgotten. In a
// process with several threads a signal may run its handler in any thread: the handler then
// finds the hold and leaves the signal to the hold's end, which acts on it. So a hold works in
// every thread, those started after it included.
#pragma once
#include <csignal>
#include <string>

class WorkFolder;

// Installs the handlers and the exit hook; once, before anything is made that they remove.
void install_ending_cleanup();

// While one lives, no ending signal acts: it is delivered once the last hold ends. In the
// thread that holds, the signals are blocked as well, so its own work is never interrupted.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld &) = delete;
    EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;

private:
    sigset_t before_;  // the thread's mask before the hold
};

// The private folder to remove; null once it is gone. Called while the signals are held, just
// after the folder was made or just before it is removed.
void cleanup_folder(WorkFolder *folder);

// The temporary file to remove (a copy of `path` is kept); false, with nothing kept, when the
// path is longer than PATH_MAX. Called while the signals are held, just after the file was made.
bool cleanup_file(const std::string &path);
// The temporary file kept, or null.
const char *cleanup_file_path();
// The temporary file is no longer to be removed (it took its target's place); held as well.
void forget_cleanup_file();
// Removes the temporary file now, if one is kept, and forgets it; held as well.
void remove_cleanup_file();
