// output.h: where qel-cli's results go. Standard output is written as it is; a FILE is replaced
// whole: the bytes go to a temporary file in FILE's folder, which takes FILE's place by rename
// only once every byte is written and on the disk, so that a failed or killed run leaves the old
// FILE as it was and two runs at once leave one complete result. A symbolic link is followed
// (its target is replaced); an existing FILE that is not a regular file (a device, a FIFO) is
// written directly. Every failure keeps its errno for the message.
#pragma once
#include <string>
#include <string_view>

class OutputFile {
public:
    // Opens `name` as above; the empty name is standard output. False with errno on failure.
    bool open(const std::string &name);
    bool write(std::string_view bytes);  // all of `bytes`, or false with errno
    bool finish();                       // flushed, closed and in place; false with errno
    ~OutputFile();                           // a file not finished is removed, the old one kept

private:
    bool open_replacement(const std::string &target, unsigned mode);

    int fd_ = -1;
    std::string target_;    // the file that the temporary file replaces; empty for direct writes
    bool temporary_ = false;  // fd_ is the temporary file
};
