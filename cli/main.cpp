// main.cpp: qel-cli, the command-line front end over the Analyzer. Reads a grammar file (at most
// a stated number of bytes), checks it in a private temporary folder, and writes the results
// file's bytes (or one text). Every failure of a file, a stream or the memory is exit status 2.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cleanup.h"
#include "cli/heap.h"
#include "cli/leak_check.h"
#include "cli/lr_mode.h"
#include "cli/options.h"
#include "cli/parse_mode.h"
#include "cli/streams.h"
#include "cli/textbook_mode.h"
#include "cli/transform_mode.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/results.h"
#include "driver/work_folder.h"

// ==== the check ====

// Keeps the folder within the cleanup's reach while it lives: taken out again however the check
// ends, an exception included, so that the exit hook never sees a folder that is gone.
class FolderRegistration {
public:
    explicit FolderRegistration(WorkFolder &folder) { cleanup_folder(&folder); }  // signals held
    ~FolderRegistration()
    {
        EndingSignalsHeld held;
        cleanup_folder(nullptr);
    }
    FolderRegistration(const FolderRegistration &) = delete;
    FolderRegistration &operator=(const FolderRegistration &) = delete;
};

// Runs the check in a private folder, removed however the process ends.
static int check_in_private_folder(Analyzer *analyzer, const std::string &text, int &folder_error)
{
    std::optional<WorkFolder> folder;
    std::optional<FolderRegistration> registration;
    {
        EndingSignalsHeld held;  // no signal between the folder's making and its registration
        folder.emplace("qel-cli");
        if (folder->ok())
            registration.emplace(*folder);
    }
    if (!folder->ok()) {
        folder_error = folder->error();
        return RUN_FILE_ERROR;
    }
    analyzer->set_work_directory(folder->path());
    int result = analyzer->run(text);
    EndingSignalsHeld held;
    folder->remove();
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
                         system_message(folder_error));
        else
            std::fprintf(stderr, "qel-cli: nie można utworzyć pliku tymczasowego qel.tmp\n");
        return EXIT_TROUBLE;
    }
}

// ==== writing the results ====

static int write_results(const Options &opt, const Analyzer *analyzer, const std::string &text)
{
    if (wants_snapshots(opt)) {
        // Written while it is made: a long report is never held whole.
        std::vector<std::string> mode_text;
        StreamedOutput stream(opt.output);
        if (!textbook_mode_output(opt, *analyzer, mode_text, &stream)) {
            std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
            return EXIT_TROUBLE;
        }
        return stream.finish(mode_text);
    }
    const std::string &corrected = analyzer->corrected_pane_text();
    const std::string &sets = analyzer->sets_text_ref();
    if (opt.what == Output::Results)
        return write_output(opt.output, results_file_parts(text, corrected, sets));
    return write_output(opt.output,
                        std::array{std::string_view(opt.what == Output::Sets ? sets : corrected)});
}

// The help or version text that parse_options printed, on its way out.
static int flush_standard_output(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !closed_at_start(1))
        return status;
    const char *reason = closed_at_start(1) ? "standardowe wyjście jest zamknięte"
                                            : system_message(errno);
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
    // The default run and its single texts make nothing after the check but their output,
    // which the texts already hold; their heap is made ready before a regular file is read, so
    // that the text lies in the stretch too.
    const bool check_only = !wants_snapshots(opt) && opt.what != Output::Lr && !opt.transform() &&
                            opt.what != Output::Parse;
    std::string text;
    const MemoryCheck memory{peak_bytes_per_grammar_byte(opt), MSG_NO_MEMORY,
                             check_only ? prepare_check_heap : nullptr};
    status = read_whole_file(opt.file, opt.max_input, &memory, text);
    if (status >= 0)
        return status;

    Analyzer *analyzer = Analyzer::instance();
    analyzer->set_source_path(opt.file);
    analyzer->set_snapshots_left_at_end(!QEL_CLI_CHECKS_LEAKS);
    if (check_only) {
        prepare_check_heap(text.size());  // for a text from a pipe; once only
        analyzer->set_release_at_end(QEL_CLI_CHECKS_LEAKS);  // the records stay until the end
    } else if (opt.what == Output::Parse) {
        analyzer->set_keep_snapshots(true);
    } else {
        // The bottom-up analysis and the transformations make and drop many arrays too.
        prepare_textbook_mode(*analyzer, text.size());
    }
    if (!opt.transform())  // one check: the model's storage is not wanted again
        analyzer->set_keep_storage(false);
    int folder_error = 0;
    int result = check_in_private_folder(analyzer, text, folder_error);
    if (result != RUN_OK)
        return report_failure(opt.file, analyzer, result, folder_error);
    if (opt.what == Output::Parse)
        return run_parse_mode(opt, *analyzer);
    if (opt.what == Output::Lr)
        return run_lr_mode(opt, *analyzer);
    if (opt.transform())
        return run_transform_mode(opt, *analyzer);
    return write_results(opt, analyzer, text);
}

int main(int argc, char **argv)
{
    ensure_standard_descriptors();
    install_cleanup();
    try {
        return run_cli(argc, argv);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    std::fprintf(stderr, "qel-cli: %s\n", MSG_NO_MEMORY);
    return EXIT_TROUBLE;
}
