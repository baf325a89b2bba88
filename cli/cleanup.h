// cleanup.h: what qel-cli removes however it ends: its private folder with "qel.tmp" and the
// temporary file that -o writes, while it has a name before it takes FILE's place. Signals that end the process
// (SIGINT, SIGTERM, SIGHUP) and exit() (a fatal error of the scanner included) remove both.
#pragma once
#include <string>

#include "driver/output_file.h"

class WorkFolder;

// Installs the handlers and the exit hook; SIGXFSZ is ignored, so that a write beyond a file-size
// limit fails and is reported instead of ending the process.
void install_cleanup();

// Holds back the ending signals while it lives, so that nothing is made or removed without
// its being remembered or forgotten at the same moment.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld &) = delete;
    EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;
};

// The private folder to remove at an abnormal end; null once it is gone. Called with the
// signals held, just after the folder was made or just after it was removed.
void cleanup_folder(WorkFolder *folder);

// The steps of -o's temporary file (driver/output_file.h), each with the ending signals held and
// the file's name remembered for removal while it has one.
extern const TempNames kCleanupTempNames;
