// streams.h: qel-cli's standard streams and files: descriptors 0 to 2 made sure of at start-up,
// a file read whole within a limit, an output written part after part. Every failure is written
// as one line with its reason and gives exit status 2. The grammar file and the sentence file of
// --parse-file are read, and every output written, through these functions.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "driver/output_file.h"
#include "driver/text_parts.h"

// Opens /dev/null on each of descriptors 0 to 2 that is closed, before anything else is opened,
// so that no file of ours can take the place of standard output or standard error.
void ensure_standard_descriptors();
// Whether descriptor `fd` (0 to 2) was closed when the process started.
bool closed_at_start(int fd);

// The system's message for `error` (an errno value) in the user's language: the locale of
// LC_CTYPE and LC_MESSAGES is taken from the environment on the first message, not at start-up,
// so that a run that reports no failure reads no locale files.
const char *system_message(int error);

// "qel-cli: FILE: what: reason" on standard error; returns EXIT_TROUBLE.
int file_error(const std::string &file, const char *what, const char *reason);

// The memory that the run over a text read needs: its peak per byte of the text
// (driver/run_limits.h), and the message when it would not fit; and what is to be done with a
// regular file's size once it fits, before the text is read (null: nothing).
struct MemoryCheck {
    std::uint64_t per_byte;
    const char *no_memory;
    void (*before_reading)(std::size_t bytes);
};

// Reads `name` ("-" for standard input) whole into `text`, at most `limit` bytes; a regular file
// that changes size while read is reported. With `memory` (null for none) the run over the text
// must fit in the memory available: a regular file's size is checked before reading, a pipe's or
// a device's text as it grows, and the whole text once read (a regular file's only when its size
// said nothing). -1, or the exit status with the message written.
int read_whole_file(const std::string &name, std::uint64_t limit, const MemoryCheck *memory,
                    std::string &text);

// The failure of writing to `name` ("-" when empty) with errno's reason; EXIT_TROUBLE.
int write_error(const std::string &name, const char *reason);

// Why the standard descriptor `fd` cannot be written to: closed when the process started; null
// when it may be.
const char *closed_standard_descriptor(int fd);

// Writes the parts one after another to `name` (empty: standard output; /dev/stdout and the like
// through the descriptor; a FILE replaced whole or written in place, see driver/output_file.h),
// so that the output is never held twice. EXIT_ACCEPTED, or the exit status with the message
// written.
template <typename Parts>
int write_output(const std::string &name, const Parts &parts)
{
    OutputFile out;
    bool ok = out.open(name);
    if (const char *closed = ok ? closed_standard_descriptor(out.own_descriptor()) : nullptr)
        return write_error(name, closed);
    for (auto part = std::begin(parts); ok && part != std::end(parts); ++part)
        ok = out.write(*part);
    if (!ok || !out.finish())
        return write_error(name, nullptr);
    return EXIT_ACCEPTED;
}

// An output written while it is made (driver/text_parts.h): the full parts are written by a
// thread of their own while the next ones are made, at most a few of them waiting (without a
// thread, each is written as it comes). The file is opened at the first full part, so that an
// output of one part is opened and written as write_output does it, and a failure is kept and
// told by finish() once the output is made, as write_output tells it.
class StreamedOutput : public PartWriter {
public:
    explicit StreamedOutput(const std::string &name) : name_(name) {}
    ~StreamedOutput();  // a writer still running is stopped, the parts still waiting dropped
    StreamedOutput(const StreamedOutput &) = delete;
    StreamedOutput &operator=(const StreamedOutput &) = delete;
    void write_part(std::string &part, std::size_t used) override;
    // Writes `rest`, the parts still held, after what went before: EXIT_ACCEPTED, or the exit
    // status with the message written.
    int finish(const std::vector<std::string> &rest);

private:
    struct Filled {
        std::string part;
        std::size_t used;
    };
    void write_now(std::string_view bytes);  // in the writer, or here without one
    void write_waiting();                    // the writer's loop
    void stop_writer();

    const std::string &name_;
    OutputFile out_;
    bool opened_ = false;           // the first full part came
    bool ok_ = true;                // nothing failed so far
    const char *closed_ = nullptr;  // the standard descriptor written to was closed at start
    int error_ = 0;                 // errno of the failure

    static constexpr std::size_t kWaiting = 4;  // parts waiting at most
    bool started_ = false;                      // the writer was asked for
    std::thread writer_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Filled> waiting_;     // full parts in order, for the writer
    std::vector<std::string> spare_;  // written parts' room, for the maker
    bool stop_ = false;              // no part comes any more
};
