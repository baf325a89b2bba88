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
#include <unordered_set>

#include "driver/report.h"
#include "driver/work_folder.h"
#include "engine/analysis/analysis.h"
#include "engine/model/grammar_store.h"
#include "engine/model/storage.h"
#include "engine/model/symbol_sets.h"
#include "engine/reader/reader.h"

// ==== the temporary file ====

static bool write_all(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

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

// ==== where a duplicate rule stands ====

static bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_token_byte(unsigned char c)
{
    return is_letter(c) || c == '|' || (c != 0 && std::strchr("()*+-/:;<=>[]{}", c));
}

// The longest symbol that the scanner's room holds: flex keeps the room's size in an int and
// doubles it for a long token, so a longer run of letters would overflow it and end the process.
static const std::size_t kLongestSymbol = (std::size_t{1} << 30) - 2;

static bool has_symbol_longer_than(const std::string &text, std::size_t limit)
{
    std::size_t run = 0;
    for (char c : text)
        if ((run = is_letter(static_cast<unsigned char>(c)) ? run + 1 : 0) > limit)
            return true;
    return false;
}

// Position of the first rule whose left-hand side heads an earlier rule too, or false.
static bool later_duplicate(int32_t &index)
{
    std::unordered_set<int32_t> seen;
    index = 0;
    for (GrammarNode *r = first_rule(); r; r = r->rule_next, ++index)
        if (r->seq_next && !seen.insert(r->seq_next->symbol).second)
            return true;
    return false;
}

// The left-hand side of production `index` of an accepted text: the first token of the
// index-th line that holds any token.
static TokenPosition production_start(const std::string &text, int32_t index)
{
    TokenPosition at{1, 1, 0};
    std::size_t line_start = 0;
    int32_t line = 1;
    while (line_start <= text.size()) {
        std::size_t end = text.find('\n', line_start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t i = line_start;
        while (i < end && !is_token_byte(static_cast<unsigned char>(text[i])))
            ++i;
        if (i < end && index-- == 0) {
            std::size_t j = i + 1;
            while (is_letter(static_cast<unsigned char>(text[i])) && j < end &&
                   is_letter(static_cast<unsigned char>(text[j])))
                ++j;
            return TokenPosition{line, static_cast<int32_t>(i - line_start + 1),
                                 static_cast<int32_t>(j - i)};
        }
        line_start = end + 1;
        ++line;
    }
    return at;
}

// ==== the Analyzer ====

Analyzer *Analyzer::instance()
{
    static Analyzer the_analyzer;
    return &the_analyzer;
}

Analyzer::~Analyzer()
{
    free_sets();
    reset_grammar();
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

std::string Analyzer::first_line(int32_t i) const
{
    if (!NonterminalList || i < 0 || i >= row_count || i >= rule_count)
        return std::string();
    return "pierw(" + row_name(i) + ") = " + set_text(FirstSets[i]);
}

std::string Analyzer::follow_line(int32_t i) const
{
    if (!NonterminalList || i < 0 || i >= row_count || i >= follow_count)
        return std::string();
    return "nast(" + row_name(i) + ") = " + set_text(FollowSets[i]);
}

// Adds "head(name) = set" and CR LF to `out`, in place; only CR LF where first_line() or
// follow_line() would give an empty line (no row i among `rows`).
static void append_line(std::string &out, const char *head, int32_t i, int32_t rows,
                        SetEntry *const *sets)
{
    if (NonterminalList && i < rows) {
        out += head;
        append_row_name(out, i);
        out += ") = ";
        append_set_text(out, sets[i]);
    }
    out += "\r\n";
}

// The FIRST lines, two empty lines, the FOLLOW lines; each line ends in CR LF.
void Analyzer::append_set_lines(std::string &out) const
{
    for (int32_t i = 0; i < row_count; ++i)
        append_line(out, "pierw(", i, rule_count, FirstSets);
    out += "\r\n\r\n";
    for (int32_t i = 0; i < row_count; ++i)
        append_line(out, "nast(", i, follow_count, FollowSets);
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

// Sets, report, correction and the corrected grammar's report, into `sets` and `fixed`.
int Analyzer::analyse(const std::string &text, std::string &sets, std::string &fixed,
                      bool &changed)
{
    if (compute_sets() != 0) {
        int32_t index = 0;
        TokenPosition at{1, 1, 0};
        if (later_duplicate(index))
            at = production_start(text, index);
        stop_line_ = at.line;
        stop_column_ = at.column;
        stop_length_ = at.length;
        return RUN_DUPLICATE_RULE;
    }
    row_count = rule_count;
    int32_t input_rows = rule_count;
    append_set_lines(sets);
    fixed = "brak";
    correct_grammar();
    changed = grammar_corrected != 0;
    if (!changed)
        return RUN_OK;
    fixed.clear();
    append_grammar_text(fixed, current_rule);
    compute_sets();
    // The corrected grammar's lines are about as long as the input grammar's, row for row: room
    // for them at once saves the copies that doubling the text would make.
    double per_row = input_rows > 0 ? static_cast<double>(sets.size()) / input_rows : 0.0;
    fixed.reserve(fixed.size() + 4 + static_cast<std::size_t>(per_row * rule_count * 1.25));
    fixed += "\r\n\r\n";
    row_count = rule_count;
    append_set_lines(fixed);
    return RUN_OK;
}

int Analyzer::run(const std::string &text)
{
    if (source_path.empty() && text.empty())
        return RUN_NO_INPUT;
    if (text.size() > kLongestSymbol && has_symbol_longer_than(text, kLongestSymbol))
        return RUN_NO_MEMORY;  // no room to read the symbol in
    int result = RUN_FILE_ERROR;
    std::string sets, fixed;
    bool changed = false;
    int32_t rows_before = row_count;
    try {
        std::string path = work_directory_.empty() ? "qel.tmp" : work_directory_ + "/qel.tmp";
        FILE *file = nullptr;
        if (read_from_memory_)
            file = open_memory_stream(text);
        else if (write_temp_file(path, text))
            file = open_temp_file(path);
        result = read_grammar(file);
        if (result == RUN_OK)
            result = analyse(text, sets, fixed, changed);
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
    reset_grammar();
    return result;
}
