// streams.cpp: qel-cli's standard descriptors, bounded reading of a whole file, and the messages
// of failed reads and writes.
#include "cli/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "driver/messages.h"
#include "driver/run_limits.h"

// Standard descriptors that were closed at start-up, now open on /dev/null.
static bool closed_fds[3];

void ensure_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed_fds[fd] = true;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd)  // the lowest free descriptor is fd itself; anything else is hopeless
            _exit(EXIT_TROUBLE);
    }
}

const char *system_message(int error)
{
    static bool localised = false;
    if (!localised) {
        localised = true;
        std::setlocale(LC_CTYPE, "");  // the charset the message is converted to
        std::setlocale(LC_MESSAGES, "");
    }
    return std::strerror(error);
}

int file_error(const std::string &file, const char *what, const char *reason)
{
    std::fprintf(stderr, "qel-cli: %s: %s: %s\n", file.c_str(), what, reason);
    return EXIT_TROUBLE;
}

bool closed_at_start(int fd)
{
    return fd >= 0 && fd < 3 && closed_fds[fd];
}

const char *closed_standard_descriptor(int fd)
{
    if (!closed_at_start(fd))
        return nullptr;
    return fd == 0 ? "standardowe wejście jest zamknięte"
                   : fd == 1 ? "standardowe wyjście jest zamknięte"
                             : "standardowe wyjście błędów jest zamknięte";
}

int write_error(const std::string &name, const char *reason)
{
    return file_error(name.empty() ? "-" : name, "nie można zapisać wyników",
                      reason ? reason : system_message(errno));
}

void StreamedOutput::write_now(std::string_view bytes)
{
    if (!ok_)
        return;  // what follows a failure is dropped; finish() tells of it
    if (!opened_) {
        opened_ = true;
        ok_ = out_.open(name_);
        if (ok_ && (closed_ = closed_standard_descriptor(out_.own_descriptor())))
            ok_ = false;
    }
    if (ok_)
        ok_ = out_.write(bytes);
    if (!ok_)
        error_ = errno;
}

void StreamedOutput::write_waiting()
{
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        changed_.wait(held, [&] { return !waiting_.empty() || stop_; });
        if (waiting_.empty())
            return;
        Filled next = std::move(waiting_.front());
        waiting_.pop_front();
        held.unlock();
        write_now(std::string_view(next.part.data(), next.used));
        held.lock();
        spare_.push_back(std::move(next.part));  // within the room reserved at the start
        changed_.notify_all();
    }
}

void StreamedOutput::write_part(std::string &part, std::size_t used)
{
    if (!started_) {
        started_ = true;
        try {
            spare_.reserve(kWaiting + 2);  // every part's room at once: the writer never allocates
            writer_ = std::thread(&StreamedOutput::write_waiting, this);
        } catch (const std::system_error &) {
        } catch (const std::bad_alloc &) {
        }
    }
    if (!writer_.joinable()) {
        write_now(std::string_view(part.data(), used));
        return;
    }
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return waiting_.size() < kWaiting; });
    waiting_.push_back(Filled{std::string(), used});
    waiting_.back().part.swap(part);
    if (!spare_.empty()) {
        part.swap(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

void StreamedOutput::stop_writer()
{
    if (!writer_.joinable())
        return;
    {
        std::lock_guard<std::mutex> held(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

StreamedOutput::~StreamedOutput()
{
    {
        std::lock_guard<std::mutex> held(lock_);
        waiting_.clear();
    }
    stop_writer();
}

int StreamedOutput::finish(const std::vector<std::string> &rest)
{
    stop_writer();  // once every waiting part is written
    if (!opened_)
        return write_output(name_, rest);
    if (closed_)
        return write_error(name_, closed_);
    for (auto part = rest.begin(); ok_ && part != rest.end(); ++part)
        if (!(ok_ = out_.write(*part)))
            error_ = errno;
    if (ok_ && !out_.finish()) {
        ok_ = false;
        error_ = errno;
    }
    if (!ok_) {
        errno = error_;
        return write_error(name_, nullptr);
    }
    return EXIT_ACCEPTED;
}

// ==== reading ====

static const char kCannotRead[] = "nie można odczytać pliku";

// Appends what `fd` holds to `text`, at most `limit` + 1 bytes; false with errno on a read error.
// With `per_byte`, `too_big` is set and reading stops as soon as the text read so far would not
// fit in the memory available. Each read fills the room `text` already has (a regular file's
// size and one byte more, reserved by the caller), else a piece of `chunk`: a small file costs
// no zeroed megabyte.
static bool read_bounded(int fd, std::uint64_t limit, std::uint64_t per_byte, std::string &text,
                         bool &too_big)
{
    const std::size_t chunk = 1 << 20;
    while (text.size() <= limit) {
        const std::size_t room = text.capacity() - text.size();
        std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(room > 0 && room < chunk ? room : chunk, limit + 1 - text.size()));
        std::size_t old = text.size();
        text.resize(old + want);
        ssize_t n = read(fd, text.data() + old, want);
        text.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (per_byte && n > 0 && old / chunk != text.size() / chunk &&
            !run_fits_in_memory(text.size(), "/proc/meminfo", per_byte)) {
            too_big = true;
            return true;
        }
    }
    return true;
}

static int too_large(const std::string &file, std::uint64_t limit)
{
    std::fprintf(stderr,
                 "qel-cli: %s: plik jest większy niż %" PRIu64
                 " bajtów, ile wolno przeczytać (zob. opcję --max-input)\n",
                 file.c_str(), limit);
    return EXIT_TROUBLE;
}

// A run that would not fit in the memory available is not started: the system would kill the
// process instead of failing an allocation. `bytes` is what was read so far of a pipe.
static int refuse_without_memory(const std::string &file, std::uint64_t bytes, const MemoryCheck &m)
{
    std::uint64_t available = 0;
    available_memory(available);
    std::fprintf(stderr, "%s: %s (potrzeba ok. %" PRIu64 " MB, dostępne %" PRIu64 " MB)\n",
                 file.c_str(), m.no_memory, estimated_run_memory(bytes, m.per_byte) >> 20,
                 available >> 20);
    return EXIT_TROUBLE;
}

// Reads the open file whole into `text`; -1, or the exit status with the message written.
static int read_open_file(const std::string &name, int fd, std::uint64_t limit,
                          const MemoryCheck *memory, std::string &text)
{
    const std::uint64_t per_byte = memory ? memory->per_byte : 0;
    struct stat before{}, after{};
    bool regular = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::uint64_t size = regular ? static_cast<std::uint64_t>(before.st_size) : 0;
    if (size > limit)
        return too_large(name, limit);
    if (per_byte && !run_fits_in_memory(size, "/proc/meminfo", per_byte))
        return refuse_without_memory(name, size, *memory);
    if (memory && memory->before_reading && size > 0)
        memory->before_reading(static_cast<std::size_t>(size));
    text.reserve(static_cast<std::size_t>(size) + 1);  // read in one piece, then the end seen
    bool too_big = false;
    if (!read_bounded(fd, limit, regular ? 0 : per_byte, text, too_big))
        return file_error(name, kCannotRead, system_message(errno));
    if (too_big)
        return refuse_without_memory(name, text.size(), *memory);
    if (text.size() > limit)
        return too_large(name, limit);
    if (regular && (fstat(fd, &after) != 0 || after.st_size != before.st_size ||
                    (size > 0 && text.size() != size)))
        return file_error(name, kCannotRead, "plik zmienił rozmiar podczas czytania");
    // A regular file read at the size weighed before reading is not weighed again.
    const bool weighed = regular && size > 0;
    if (per_byte && !weighed && !run_fits_in_memory(text.size(), "/proc/meminfo", per_byte))
        return refuse_without_memory(name, text.size(), *memory);
    return -1;
}

int read_whole_file(const std::string &name, std::uint64_t limit, const MemoryCheck *memory,
                    std::string &text)
{
    if (name == "-" && closed_at_start(0))
        return file_error(name, kCannotRead, "standardowe wejście jest zamknięte");
    int fd = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file_error(name, kCannotRead, system_message(errno));
    int status = read_open_file(name, fd, limit, memory, text);
    if (fd != STDIN_FILENO)
        close(fd);
    return status;
}
