// cleanup.h: what qel-cli removes however it ends: its private folder with "qel.tmp" and the
// temporary file that -o writes while it has a name (driver/output_file.h), both through the
// shells' one cleanup (driver/ending_signals.h: exit() and the ending signals).
#pragma once

#include "driver/ending_signals.h"

// Installs the cleanup; SIGXFSZ is ignored, so that a write beyond a file-size limit fails and
// is reported instead of ending the process.
void install_cleanup();
