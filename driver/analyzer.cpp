// analyzer.cpp: one complete analysis of an input text: the text goes through "qel.tmp" to the
// reader, then the sets, the report lines, the correction and the sets of the corrected grammar.
// Fills and empties the process-wide grammar model; keeps only its own texts between runs.
#include "driver/analyzer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "driver/messages.h"
#include "driver/report.h"
#include "driver/work_folder.h"
#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/model/symbol_table.h"
#include "engine/reader/reader.h"
#include "engine/textbook/snapshot.h"

// ==== the temporary file ====

// Writes the text to the temporary file; false when it cannot be made or written whole.
static bool write_temp_file(const std::string &path, const std::string &text)
{
    int fd = create_new_file(path);
    if (fd < 0)
        return false;
    bool whole = write_all(fd, text);
    return close(fd) == 0 && whole;
}

// Only a plain file is read back: a FIFO put at the name meanwhile would hang the open (hence
// O_NONBLOCK until the check), and a folder's failing read would end the process in the scanner.
static FILE *open_temp_file(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}

// The text as a stream over its own bytes, for runs that skip the file (fuzzing).
static FILE *open_memory_stream(const std::string &text)
{
    if (text.empty())  // fmemopen refuses a buffer of no bytes
        return std::fopen("/dev/null", "re");
    return fmemopen(const_cast<char *>(text.data()), text.size(), "r");
}

// ==== the Analyzer ====

Analyzer *Analyzer::instance()
{
    static Analyzer the_analyzer;
    return &the_analyzer;
}

// Where the Analyzer's end moves the snapshots that it leaves to the process's end: storage that
// nothing destroys, so that their blocks stay reachable and are never released one by one.
namespace {
struct LeftSnapshots {
    textbook::Snapshot input, corrected;
};
alignas(LeftSnapshots) unsigned char left_snapshots[sizeof(LeftSnapshots)];
}  // namespace

Analyzer::~Analyzer()
{
    if (snapshots_left_)
        new (left_snapshots)
            LeftSnapshots{std::move(input_snapshot_), std::move(corrected_snapshot_)};
    if (model_left_)
        return;  // the process is ending: its end gives the records' memory back
    free_sets();
    reset_grammar();
}

// Empties the process-wide model after a run, and gives its storage back when it is not kept.
void Analyzer::release_model()
{
    reset_grammar();
    forget_production_starts();
    if (!keep_storage_)
        model_release_kept_storage();
    model_left_ = false;
}

void Analyzer::set_source_path(const std::string &path)
{
    source_path = path;
}

std::string Analyzer::get_sets_text() const { return sets_text; }
std::string Analyzer::get_corrected_text() const { return corrected_text; }
const std::string &Analyzer::sets_text_ref() const { return sets_text; }
const std::string &Analyzer::corrected_text_ref() const { return corrected_text; }
int32_t Analyzer::is_corrected() const { return corrected; }

const std::string &Analyzer::corrected_pane_text() const
{
    static const std::string none = MSG_NONE;
    return corrected ? corrected_text : none;
}

const textbook::Snapshot &Analyzer::analysed_snapshot(GrammarChoice choice) const
{
    return analyses_corrected(choice) ? corrected_snapshot_ : input_snapshot_;
}

bool Analyzer::analyses_corrected(GrammarChoice choice) const
{
    return choice == GrammarChoice::Corrected && has_corrected_snapshot();
}

GrammarChoice grammar_for(GrammarUse use, std::optional<GrammarChoice> asked)
{
    switch (use) {
    case GrammarUse::Readable: return GrammarChoice::Corrected;
    case GrammarUse::Sentence: return asked.value_or(GrammarChoice::Corrected);
    case GrammarUse::Lr: return asked.value_or(GrammarChoice::Input);
    case GrammarUse::Transform: return GrammarChoice::Input;
    }
    return GrammarChoice::Corrected;
}

std::string Analyzer::first_line(int32_t i) const
{
    std::string line;
    append_row_line(line, "pierw(", i, row_count, rule_count, FirstSets);
    return line;
}

std::string Analyzer::follow_line(int32_t i) const
{
    std::string line;
    append_row_line(line, "nast(", i, row_count, follow_count, FollowSets);
    return line;
}

// The FIRST lines, two empty lines, the FOLLOW lines; each line ends in CR LF. Should they
// outgrow their room, the rest is measured when it comes to at most as many bytes as the input
// text, whose every symbol a row may hold once (a FOLLOW row of every terminal, as in names);
// lines that grow with the square of the rules (tower) double instead: there the walk would
// cost more than the copies, which the heap maps beyond qel-cli's stretch and gives back.
void Analyzer::append_set_lines(std::string &out, std::size_t input_bytes) const
{
    ::append_set_lines(out, row_count, rule_count, FirstSets, follow_count, FollowSets,
                       input_bytes);
}

// Reads the open text into the grammar store and closes it; the result of the parse, or
// RUN_FILE_ERROR when there is no stream.
int Analyzer::read_grammar(FILE *file)
{
    if (!file)
        return RUN_FILE_ERROR;
    scanner_restart(file);
    int parsed = parse_grammar();
    fclose(file);
    if (parsed == 0)
        return RUN_OK;
    TokenPosition at = scanner_last_token();
    stop_line_ = at.line;
    stop_column_ = at.column;
    stop_length_ = at.length;
    return RUN_SYNTAX_ERROR;
}

// Sets, report, correction and the corrected grammar's report, into `sets` and `fixed`; the
// input text had `input_bytes` bytes.
int Analyzer::analyse(std::size_t input_bytes, std::string &sets, std::string &fixed,
                      bool &changed)
{
    long input_nodes = registry_cells;
    if (compute_sets() != 0) {
        int32_t index = 0;
        TokenPosition at{1, 1, 0};
        if (later_duplicate(index))
            at = production_start(index);
        stop_line_ = at.line;
        stop_column_ = at.column;
        stop_length_ = at.length;
        return RUN_DUPLICATE_RULE;
    }
    forget_production_starts();  // asked for no more in this run
    row_count = rule_count;
    int32_t input_rows = rule_count;
    if (keep_snapshots_)
        input_snapshot_ = textbook::take_snapshot();
    // Room at once for the lines of rows of a few symbols each (their two lines take 65 to 85
    // bytes in the benchmark families), so that the text is not copied at every doubling;
    // longer rows make it run out, and then the rest is measured and its room made once.
    if (keep_texts_) {
        sets.reserve(static_cast<std::size_t>(rule_count) * 96);
        append_set_lines(sets, input_bytes);
    }
    fixed = MSG_NONE;
    correct_grammar();
    changed = grammar_corrected != 0;
    if (!changed)
        return RUN_OK;
    fixed.clear();
    // The corrected grammar's text is written from where it began before its sets were
    // made (making them changes no rule), once they are there, so that one piece of room
    // holds the text and the lines.
    GrammarNode *corrected_first = current_rule;
    long corrected_nodes = registry_cells;
    compute_sets();
    if (keep_snapshots_)
        corrected_snapshot_ = textbook::take_snapshot();
    row_count = rule_count;
    if (!keep_texts_)
        return RUN_OK;
    // The room: the grammar's text takes about as many bytes a node as the input text did
    // (0.9 to 1.2 times in the benchmark families), its lines about as many a row as the
    // input grammar's; a quarter more of each, as an estimate short of the text costs a copy.
    double per_node = input_nodes > 0 ? static_cast<double>(input_bytes) / input_nodes : 0.0;
    double per_row = input_rows > 0 ? static_cast<double>(sets.size()) / input_rows : 0.0;
    fixed.reserve(4 + static_cast<std::size_t>(1.25 * (per_node * corrected_nodes +
                                                       per_row * rule_count)));
    append_grammar_text(fixed, corrected_first);
    fixed += "\r\n\r\n";
    append_set_lines(fixed, input_bytes);
    return RUN_OK;
}

int Analyzer::run(const std::string &text)
{
    if (source_path.empty() && text.empty())
        return RUN_NO_INPUT;
    if (has_overlong_symbol(text.data(), text.size()))
        return RUN_NO_MEMORY;  // no room to read the symbol in
    if (model_left_)
        release_model();
    int result = RUN_FILE_ERROR;
    std::string sets, fixed;
    bool changed = false;
    int32_t rows_before = row_count;
    if (keep_snapshots_)
        input_snapshot_ = corrected_snapshot_ = textbook::Snapshot{};
    try {
        std::string path = work_directory_.empty() ? "qel.tmp" : work_directory_ + "/qel.tmp";
        FILE *file = nullptr;
        if (read_from_memory_)
            file = open_memory_stream(text);
        else if (write_temp_file(path, text))
            file = open_temp_file(path);
        expect_symbol_bytes(text.size());
        model_expect_text_bytes(text.size());
        result = read_grammar(file);
        if (result == RUN_OK)
            result = analyse(text.size(), sets, fixed, changed);
    } catch (const std::bad_alloc &) {
        result = RUN_NO_MEMORY;
    }
    if (storage_failed && result != RUN_SYNTAX_ERROR)
        result = RUN_NO_MEMORY;
    if (result == RUN_OK) {
        sets_text.swap(sets);
        corrected_text.swap(fixed);
        if (changed)
            corrected = 1;
    } else {
        row_count = rows_before;
    }
    if (release_at_end_)
        release_model();
    else
        model_left_ = true;
    return result;
}
