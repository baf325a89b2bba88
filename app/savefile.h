// savefile.h: writing a whole file for the Save results command: a regular file is replaced
// whole, while an existing device or FIFO (or a link to one) is written into, never replaced.
#pragma once
#include <QString>
#include <string>

// Writes `bytes` as the content of `path`; false when any part of it failed. A regular file, or
// a new one, gets a complete temporary file renamed over it, so that a failure leaves the old
// content; a device or a FIFO is written directly (a FIFO that nobody reads is a failure, not a
// wait); anything else that stands at the name (a folder, a socket) is a failure.
bool writeResultsFile(const QString &path, const std::string &bytes);
