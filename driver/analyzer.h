// analyzer.h: the Analyzer, through which the shells have a grammar text analysed.
// run() sequences reader, sets, report and correction over the process-wide grammar model.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/textbook/qel_lines.h"

enum {
    RUN_OK = 0,
    RUN_NO_INPUT = 1,
    RUN_FILE_ERROR = 2,
    RUN_SYNTAX_ERROR = 3,
    RUN_DUPLICATE_RULE = 4,
    RUN_NO_MEMORY = 5,
};

// Which of a run's two grammars an analysis works on.
enum class GrammarChoice { Input, Corrected };

// What an analysis of a checked grammar is made for, each with its own default grammar.
enum class GrammarUse {
    Readable,   // the re-readable grammar: always the corrected one
    Sentence,   // a sentence parsed top-down and in general: the corrected one unless asked
    Lr,         // the bottom-up report, or a sentence parsed bottom-up: the input one unless asked
    Transform,  // the grammar the transformations start from: always the input one, as read
};

// The grammar that `use` analyses: `asked` where the user named one and the use allows a
// choice, else the use's default.
GrammarChoice grammar_for(GrammarUse use, std::optional<GrammarChoice> asked = std::nullopt);

class Analyzer {
public:
    static Analyzer *instance();
    virtual ~Analyzer();

    void set_source_path(const std::string &path);
    int run(const std::string &text);
    std::string first_line(int32_t i) const;
    std::string follow_line(int32_t i) const;
    std::string get_sets_text() const;
    std::string get_corrected_text() const;
    // The same texts without a copy; valid until the next run.
    const std::string &sets_text_ref() const;
    const std::string &corrected_text_ref() const;
    int32_t is_corrected() const;

    // Where the last rejected text went wrong (line and column from 1, in bytes): the token at
    // which the reader stopped, or the left-hand side of the second rule of a duplicate pair.
    int64_t stop_line() const { return stop_line_; }
    int64_t stop_column() const { return stop_column_; }
    int32_t stop_length() const { return stop_length_; }
    // Folder in which "qel.tmp" is made; empty means the current directory.
    void set_work_directory(const std::string &dir) { work_directory_ = dir; }
    // When set before run(), the run keeps copies of the input grammar (once its sets are made)
    // and of the corrected grammar (only when the correction changed it), each with Qel's lines;
    // both stay empty otherwise.
    void set_keep_snapshots(bool on) { keep_snapshots_ = on; }
    // Cleared before run(), the run makes neither the sets' text nor the corrected grammar's
    // (sets_text_ref() stays empty, the corrected pane's text too), for a caller that writes
    // only what it reads from the snapshots.
    void set_keep_texts(bool on) { keep_texts_ = on; }
    const textbook::Snapshot &input_snapshot() const { return input_snapshot_; }
    const textbook::Snapshot &corrected_snapshot() const { return corrected_snapshot_; }
    // Whether the last run kept a corrected grammar, that is, its correction changed the grammar.
    bool has_corrected_snapshot() const { return !corrected_snapshot_.grammar.rules.empty(); }
    // The snapshot of the grammar `choice` names; Corrected gives the input grammar when the
    // correction changed nothing, for the two are then one.
    const textbook::Snapshot &analysed_snapshot(GrammarChoice choice) const;
    // Whether that grammar is a corrected one (Corrected, and the correction changed it).
    bool analyses_corrected(GrammarChoice choice) const;
    // The corrected-grammar pane's text, which the results file holds too: the corrected
    // grammar with its lines once a run's correction changed a grammar (is_corrected()), else
    // "brak"; valid until the next run.
    const std::string &corrected_pane_text() const;
    // The text reaches the reader from memory instead of through "qel.tmp": for the fuzzer,
    // whose runs would spend most of their time writing and reading the file.
    void set_read_from_memory(bool on) { read_from_memory_ = on; }
    // Cleared, each run gives the model's storage back to the system as it ends instead of
    // keeping it for the next run (storage.h): for a process that checks once, as qel-cli does.
    void set_keep_storage(bool on) { keep_storage_ = on; }
    // Cleared before run(), the run leaves the grammar model's records in place when it ends,
    // and the Analyzer's end leaves them too, instead of releasing them one by one: for a
    // process that ends once it has written the run's texts, whose end gives all of its memory
    // back at once. The next run() releases them before it reads.
    void set_release_at_end(bool on) { release_at_end_ = on; }
    // Set, the Analyzer's end leaves the snapshots' blocks to the process's end instead of
    // releasing them one by one (hundreds of thousands at 20000 rules): for a process that ends
    // once it has written what it read from them.
    void set_snapshots_left_at_end(bool on) { snapshots_left_ = on; }

private:
    Analyzer() = default;
    Analyzer(const Analyzer &) = delete;
    Analyzer &operator=(const Analyzer &) = delete;
    void append_set_lines(std::string &out, std::size_t input_bytes) const;
    int read_grammar(FILE *file);
    int analyse(std::size_t input_bytes, std::string &sets, std::string &fixed, bool &changed);
    void release_model();

    std::string sets_text;       // FIRST and FOLLOW lines of the input grammar
    std::string corrected_text;  // MSG_NONE, or the corrected grammar with its lines
    int32_t row_count = 0;       // report rows of the grammar whose lines are being built
    std::string source_path;     // grammar file opened last; never cleared
    int32_t corrected = 0;       // 1 from the first run whose correction changed the grammar

    int64_t stop_line_ = 0;       // position of the token at which the last rejected text stopped
    int64_t stop_column_ = 0;
    int32_t stop_length_ = 0;
    std::string work_directory_;  // folder of "qel.tmp"
    bool keep_snapshots_ = false;              // copies of the grammars wanted
    bool keep_texts_ = true;                   // the sets' and the corrected grammar's texts wanted
    textbook::Snapshot input_snapshot_;        // the input grammar with Qel's lines
    textbook::Snapshot corrected_snapshot_;    // the corrected grammar with Qel's lines
    bool read_from_memory_ = false;  // no "qel.tmp": the reader reads the text in memory
    bool keep_storage_ = true;       // the model's storage kept for the next run
    bool release_at_end_ = true;     // the model emptied as each run ends
    bool model_left_ = false;        // the last run left the model's records in place
    bool snapshots_left_ = false;    // the snapshots outlive the Analyzer, never released
};
