// privatefolder.h: the window's private folder for "qel.tmp" (a WorkFolder), one per process:
// made at start-up, made again when a check finds it gone, and removed on every way out.
#pragma once
#include <string>

class Analyzer;

// Makes sure the folder exists and that `analyzer` checks in it; false, with the errno of the
// failure in `error`, when it cannot be made.
bool ensurePrivateFolder(Analyzer *analyzer, int &error);
// Removes the folder with its "qel.tmp"; a later ensurePrivateFolder makes a new one.
void removePrivateFolder();
// Has the folder removed when the process ends other than through removePrivateFolder: at
// exit(), and on SIGTERM, SIGINT, SIGHUP and SIGQUIT, which then end the process as they would
// have. A signal that was ignored when the program started stays ignored. Installed once, before
// the folder is made. The folder is made while the ending signals are held, in whichever thread
// one arrives (driver/ending_signals.h).
void removePrivateFolderAtExit();
// The folder's path; empty while there is none.
std::string privateFolderPath();
