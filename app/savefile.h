// savefile.h: writing a whole file for the Save results command, as qel-cli's -o writes it
// (driver/output_file.h): a new or regular file replaced whole by a temporary file that has no
// name until it is complete, written in place where a replacement would lose the file's links,
// owner or a folder's rules; an existing device or FIFO (or a link to one) written into.
#pragma once
#include <QString>
#include <string>

// Writes `bytes` as the content of `path`; false when any part of it failed, the commit of the
// new content included. A FIFO that nobody reads is a failure, not a wait; anything else that
// stands at the name (a folder, a socket) is a failure.
bool writeResultsFile(const QString &path, const std::string &bytes);
