// output_file.h: a results file written for qel-cli's -o and the window's Save, so that what
// stands at the name is never lost half-way and the user's file keeps what the user relies on.
//
// - A name of one of the process's own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N,
//   also through links) is written through that descriptor: the pipe or the `>> log` that the
//   caller set up, never the path that the descriptor's link shows.
// - An existing device or FIFO is written into, never replaced.
// - A new file, or an existing regular file that may be replaced, is written into an unnamed
//   temporary file in its folder (O_TMPFILE), which gets the name only once every byte is on the
//   disk: linked in for a new file, renamed over an existing one, which keeps its mode, owner
//   and group. Nothing is left behind by a failure or a kill, since the file has no name until
//   the last step (where the system has no O_TMPFILE, a named temporary file takes its place).
//   While the temporary file has a name, the shells' cleanup (driver/ending_signals.h) removes
//   it on an ending signal or at exit.
// - An existing file whose replacement would lose what the user relies on is written in place,
//   as editors and tools that write in place do: a file with several hard links, another user's
//   file that the process may not give back to its owner (a sticky folder's file included), a
//   file whose owner or group the temporary file cannot take, a folder that allows appending
//   only or that the temporary file cannot be made in. A failure then can leave it part-written.
// Every failure keeps its errno for the message.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

class OutputFile {
public:
    // `wait_for_reader`: a FIFO is opened waiting for its reader (qel-cli); otherwise a FIFO that
    // nobody reads is a failure at once (the window, which must not freeze).
    explicit OutputFile(bool wait_for_reader = true) : wait_for_reader_(wait_for_reader) {}
    // Opens `name` as above; the empty name is standard output. False with errno on failure.
    bool open(const std::string &name);
    bool write(std::string_view bytes);  // all of `bytes`, or false with errno
    bool finish();                       // flushed, closed and in place; false with errno
    ~OutputFile();                       // a replacement not finished is dropped, the old file kept
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // The process's own descriptor that is written (standard output for the empty name), or -1.
    int own_descriptor() const { return kind_ == Kind::Own ? fd_ : -1; }

private:
    enum class Kind { None, Own, Direct, InPlace, Replacement };
    bool open_direct(const std::string &target);
    bool open_in_place(const std::string &target);
    bool open_replacement(const std::string &target, const struct stat *old);
    bool put_in_place();
    void drop_replacement();

    bool wait_for_reader_;
    Kind kind_ = Kind::None;
    int fd_ = -1;
    std::string target_;     // the file that the replacement takes the place of
    bool target_exists_ = false;
    std::string temp_name_;  // the replacement's name while it has one
};
