// cleanup.h: what qel-cli removes however it ends: its private folder with "qel.tmp" and the
// temporary file that -o writes before it takes FILE's place, both through the shells' one
// cleanup (driver/ending_signals.h: exit() and the ending signals).
#pragma once
#include <string>

#include "driver/ending_signals.h"

// Installs the cleanup; SIGXFSZ is ignored, so that a write beyond a file-size limit fails and
// is reported instead of ending the process.
void install_cleanup();

// Makes a temporary file from `pattern` (ending in "XXXXXX", replaced in place), remembered for
// removal; the descriptor, or -1 with errno.
int make_temp_output(std::string &pattern);
// Renames the temporary file over `target`; 0, or -1 with errno (the file is then still there).
int commit_temp_output(const std::string &target);
// Removes the temporary file.
void discard_temp_output();
