// main.cpp: qel-cli, the command-line front end over the Analyzer. Reads a grammar file (at most
// a stated number of bytes), checks it in a private temporary folder, and writes the results
// file's bytes (or one text). Every failure of a file, a stream or the memory is exit status 2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cleanup.h"
#include "cli/options.h"
#include "cli/parse_mode.h"
#include "cli/output.h"
#include "cli/textbook_mode.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/results.h"
#include "driver/run_limits.h"
#include "driver/work_folder.h"

// Standard descriptors that were closed at start-up, now open on /dev/null.
static bool closed_at_start[3];

// Opens /dev/null on each of descriptors 0 to 2 that is closed, before anything else is opened,
// so that no file of ours can take the place of standard output or standard error.
static void ensure_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed_at_start[fd] = true;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd)  // the lowest free descriptor is fd itself; anything else is hopeless
            _exit(EXIT_TROUBLE);
    }
}

static int file_error(const std::string &file, const char *what, const char *reason)
{
    std::fprintf(stderr, "qel-cli: %s: %s: %s\n", file.c_str(), what, reason);
    return EXIT_TROUBLE;
}

// ==== reading the input ====

static const char kCannotRead[] = "nie można odczytać pliku";

// Appends what `fd` holds to `text`, at most `limit` + 1 bytes; false with errno on a read error.
static bool read_bounded(int fd, std::uint64_t limit, std::string &text)
{
    const std::size_t chunk = 1 << 20;
    while (text.size() <= limit) {
        std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(chunk, limit + 1 - text.size()));
        std::size_t old = text.size();
        text.resize(old + want);
        ssize_t n = read(fd, text.data() + old, want);
        text.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n == 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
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

// A check that would not fit in the memory available is not started: the system would kill the
// process instead of failing an allocation.
static int refuse_without_memory(const std::string &file, std::uint64_t bytes)
{
    std::uint64_t available = 0;
    available_memory(available);
    std::fprintf(stderr, "%s: %s (potrzeba ok. %" PRIu64 " MB, dostępne %" PRIu64 " MB)\n",
                 file.c_str(), MSG_NO_MEMORY, estimated_run_memory(bytes) >> 20, available >> 20);
    return EXIT_TROUBLE;
}

// Reads the open grammar file whole into `text`; -1, or the exit status with the message written.
static int read_open_input(const Options &opt, int fd, std::string &text)
{
    const std::string &name = opt.file;
    struct stat before{}, after{};
    bool regular = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::uint64_t size = regular ? static_cast<std::uint64_t>(before.st_size) : 0;
    if (size > opt.max_input)
        return too_large(name, opt.max_input);
    if (!run_fits_in_memory(size))
        return refuse_without_memory(name, size);
    text.reserve(static_cast<std::size_t>(size));  // read in one piece
    if (!read_bounded(fd, opt.max_input, text))
        return file_error(name, kCannotRead, std::strerror(errno));
    if (text.size() > opt.max_input)
        return too_large(name, opt.max_input);
    if (regular && (fstat(fd, &after) != 0 || after.st_size != before.st_size ||
                    (size > 0 && text.size() != size)))
        return file_error(name, kCannotRead, "plik zmienił rozmiar podczas czytania");
    if (!run_fits_in_memory(text.size()))
        return refuse_without_memory(name, text.size());
    return -1;
}

// The grammar file, whole, or the exit status with the message written.
static int read_input(const Options &opt, std::string &text)
{
    const std::string &name = opt.file;
    if (name == "-" && closed_at_start[0])
        return file_error(name, kCannotRead, "standardowe wejście jest zamknięte");
    int fd = name == "-" ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file_error(name, kCannotRead, std::strerror(errno));
    int status = read_open_input(opt, fd, text);
    if (fd != STDIN_FILENO)
        close(fd);
    return status;
}

// ==== the check ====

// Runs the check in a private folder, removed however the process ends.
static int check_in_private_folder(Analyzer *analyzer, const std::string &text, int &folder_error)
{
    std::optional<WorkFolder> folder;
    {
        EndingSignalsHeld held;
        folder.emplace("qel-cli");
        if (folder->ok())
            cleanup_folder(&*folder);
    }
    if (!folder->ok()) {
        folder_error = folder->error();
        return RUN_FILE_ERROR;
    }
    analyzer->set_work_directory(folder->path());
    int result = analyzer->run(text);
    EndingSignalsHeld held;
    folder->remove();
    cleanup_folder(nullptr);
    return result;
}

static void report_rejection(const std::string &file, const Analyzer *a, const char *message)
{
    std::fprintf(stderr, "%s:%" PRId64 ":%" PRId64 ": %s\n", file.c_str(), a->stop_line(),
                 a->stop_column(), message);
}

// The exit status of a run that did not succeed, with its message written.
static int report_failure(const std::string &file, const Analyzer *analyzer, int result,
                          int folder_error)
{
    switch (result) {
    case RUN_SYNTAX_ERROR:
        report_rejection(file, analyzer, MSG_SYNTAX_ERROR);
        return EXIT_REJECTED;
    case RUN_DUPLICATE_RULE:
        report_rejection(file, analyzer, MSG_DUPLICATE_RULE);
        return EXIT_REJECTED;
    case RUN_NO_MEMORY:
        std::fprintf(stderr, "%s: %s\n", file.c_str(), MSG_NO_MEMORY);
        return EXIT_TROUBLE;
    default:
        if (folder_error)
            std::fprintf(stderr, "qel-cli: nie można utworzyć folderu tymczasowego: %s\n",
                         std::strerror(folder_error));
        else
            std::fprintf(stderr, "qel-cli: nie można utworzyć pliku tymczasowego qel.tmp\n");
        return EXIT_TROUBLE;
    }
}

// ==== writing the results ====

// Writes the parts one after another, so that the output is never held twice.
template <typename Parts>
static int write_output(const std::string &name, const Parts &parts)
{
    const std::string shown = name.empty() ? "-" : name;
    static const char kCannotWrite[] = "nie można zapisać wyników";
    if (name.empty() && closed_at_start[1])
        return file_error(shown, kCannotWrite, "standardowe wyjście jest zamknięte");
    OutputFile out;
    bool ok = out.open(name);
    for (auto part = std::begin(parts); ok && part != std::end(parts); ++part)
        ok = out.write(*part);
    if (!ok || !out.finish())
        return file_error(shown, kCannotWrite, std::strerror(errno));
    return EXIT_ACCEPTED;
}

static int write_results(const Options &opt, const Analyzer *analyzer, const std::string &text)
{
    if (wants_snapshots(opt)) {
        std::vector<std::string> mode_text;
        if (!textbook_mode_output(opt, *analyzer, mode_text)) {
            std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
            return EXIT_TROUBLE;
        }
        return write_output(opt.output, mode_text);
    }
    static const std::string kNone = "brak";
    const std::string &corrected = analyzer->is_corrected() ? analyzer->corrected_text_ref() : kNone;
    const std::string &sets = analyzer->sets_text_ref();
    if (opt.what == Output::Results)
        return write_output(opt.output, results_file_parts(text, corrected, sets));
    return write_output(opt.output,
                        std::array{std::string_view(opt.what == Output::Sets ? sets : corrected)});
}

// The help or version text that parse_options printed, on its way out.
static int flush_standard_output(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !closed_at_start[1])
        return status;
    const char *reason = closed_at_start[1] ? "standardowe wyjście jest zamknięte"
                                            : std::strerror(errno);
    std::fprintf(stderr, "qel-cli: -: nie można zapisać tekstu: %s\n", reason);
    return EXIT_TROUBLE;
}

static int run_cli(int argc, char **argv)
{
    Options opt;
    int status = parse_options(argc, argv, opt);
    if (status == EXIT_ACCEPTED)
        return flush_standard_output(status);
    if (status >= 0)
        return status;
    std::string text;
    status = read_input(opt, text);
    if (status >= 0)
        return status;

    Analyzer *analyzer = Analyzer::instance();
    analyzer->set_source_path(opt.file);
    if (wants_snapshots(opt))
        prepare_textbook_mode(*analyzer);
    else if (opt.what == Output::Parse)
        analyzer->set_keep_snapshots(true);
    int folder_error = 0;
    int result = check_in_private_folder(analyzer, text, folder_error);
    if (result != RUN_OK)
        return report_failure(opt.file, analyzer, result, folder_error);
    if (opt.what == Output::Parse)
        return run_parse_mode(opt, *analyzer);
    return write_results(opt, analyzer, text);
}

int main(int argc, char **argv)
{
    ensure_standard_descriptors();
    std::setlocale(LC_CTYPE, "");     // the system's messages (strerror) in the user's language
    std::setlocale(LC_MESSAGES, "");
    install_cleanup();
    try {
        return run_cli(argc, argv);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    std::fprintf(stderr, "qel-cli: %s\n", MSG_NO_MEMORY);
    return EXIT_TROUBLE;
}
