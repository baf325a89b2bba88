// main.cpp: qel-cli, the command-line front end over the Analyzer. Reads a grammar file,
// checks it in a private temporary folder, and writes the results file's bytes (or one text).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/results.h"
#include "driver/work_folder.h"
#include "engine/reader/reader.h"

static bool read_input(const std::string &name, std::string &text)
{
    FILE *in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!in)
        return false;
    bool ok = true;
    try {
        struct stat st{};
        if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            text.reserve(static_cast<std::size_t>(st.st_size));  // read in one piece
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        ok = !std::ferror(in);
    } catch (const std::exception &) {  // no room for the text
        errno = ENOMEM;
        ok = false;
    }
    if (in != stdin)
        std::fclose(in);
    return ok;
}

// Writes the parts one after another, so that the output is never held twice.
template <typename Parts>
static bool write_output(const std::string &name, const Parts &parts)
{
    FILE *out = name.empty() ? stdout : std::fopen(name.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    for (std::string_view part : parts)
        ok = std::fwrite(part.data(), 1, part.size(), out) == part.size() && ok;
    ok = (out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0) && ok;
    return ok;
}

// Runs the check in a private folder, so that no "qel.tmp" is left behind.
static int check_in_private_folder(Analyzer *analyzer, const std::string &text, bool &folder_ok)
{
    WorkFolder folder("qel-cli");
    folder_ok = folder.ok();
    if (!folder_ok)
        return RUN_FILE_ERROR;
    analyzer->set_work_directory(folder.path());
    return analyzer->run(text);
}

static void report_rejection(const std::string &file, const Analyzer *a, const char *message)
{
    std::fprintf(stderr, "%s:%d:%d: %s\n", file.c_str(), a->stop_line(), a->stop_column(), message);
}

int main(int argc, char **argv)
{
    Options opt;
    int status = parse_options(argc, argv, opt);
    if (status >= 0)
        return status;
    std::string text;
    if (!read_input(opt.file, text)) {
        std::fprintf(stderr, "qel-cli: %s: nie można odczytać pliku: %s\n", opt.file.c_str(),
                     std::strerror(errno));
        return EXIT_TROUBLE;
    }
    FILE *sink = std::fopen("/dev/null", "w");
    if (sink)
        scanner_set_echo(sink);

    Analyzer *analyzer = Analyzer::instance();
    analyzer->set_source_path(opt.file);
    bool folder_ok = true;
    int result = check_in_private_folder(analyzer, text, folder_ok);
    switch (result) {
    case RUN_OK:
        break;
    case RUN_SYNTAX_ERROR:
        report_rejection(opt.file, analyzer, MSG_SYNTAX_ERROR);
        return EXIT_REJECTED;
    case RUN_DUPLICATE_RULE:
        report_rejection(opt.file, analyzer, MSG_DUPLICATE_RULE);
        return EXIT_REJECTED;
    case RUN_NO_MEMORY:
        std::fprintf(stderr, "%s: %s\n", opt.file.c_str(), MSG_NO_MEMORY);
        return EXIT_TROUBLE;
    default:
        std::fprintf(stderr, "qel-cli: nie można utworzyć pliku tymczasowego qel.tmp%s\n",
                     folder_ok ? "" : " (brak folderu tymczasowego)");
        return EXIT_TROUBLE;
    }

    static const std::string kNone = "brak";
    const std::string &corrected = analyzer->is_corrected() ? analyzer->corrected_text_ref() : kNone;
    const std::string &sets = analyzer->sets_text_ref();
    bool written;
    if (opt.what == Output::Results)
        written = write_output(opt.output, results_file_parts(text, corrected, sets));
    else
        written = write_output(opt.output,
                               std::array{std::string_view(opt.what == Output::Sets ? sets : corrected)});
    if (!written) {
        std::fprintf(stderr, "qel-cli: %s: nie można zapisać wyników\n",
                     opt.output.empty() ? "-" : opt.output.c_str());
        return EXIT_TROUBLE;
    }
    return EXIT_ACCEPTED;
}
