// binding.cpp: the page's module: the Analyzer and the results file's layout offered to the
// page's worker through embind. Texts cross as code page 1250 bytes (Uint8Array both ways); the
// textbook analysis comes as one JSON document in UTF-8.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>

#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/results.h"
#include "driver/textbook_report.h"

using emscripten::val;

// A copy of `bytes` as a Uint8Array of its own (the module's memory may move when it grows).
static val byte_array(const std::string &bytes)
{
    auto view = emscripten::typed_memory_view(bytes.size(),
                                              reinterpret_cast<const unsigned char *>(bytes.data()));
    return val::global("Uint8Array").new_(view);
}

// Once, before the first check: "qel.tmp" goes to the in-memory /tmp, and every run keeps the
// copies of its grammars that the textbook analysis reads.
static void start()
{
    Analyzer::instance()->set_work_directory("/tmp");
    Analyzer::instance()->set_keep_snapshots(true);
}

static void set_source_path(const std::string &path)
{
    Analyzer::instance()->set_source_path(path);
}

// One check of `text`: the result code, the place where a rejected text stopped, and the texts
// that the panes are filled from.
static val check(const std::string &text)
{
    Analyzer *analyzer = Analyzer::instance();
    val answer = val::object();
    answer.set("result", analyzer->run(text));
    // Positions are 64-bit; embind has no 64-bit integers without BigInt, and a double holds
    // every position a page can reach exactly.
    answer.set("stopLine", static_cast<double>(analyzer->stop_line()));
    answer.set("stopColumn", static_cast<double>(analyzer->stop_column()));
    answer.set("stopLength", analyzer->stop_length());
    answer.set("sets", byte_array(analyzer->sets_text_ref()));
    answer.set("corrected", byte_array(analyzer->corrected_text_ref()));
    answer.set("isCorrected", analyzer->is_corrected());
    return answer;
}

static val results_file(const std::string &input, const std::string &corrected,
                        const std::string &sets)
{
    return byte_array(results_file_bytes(input, corrected, sets));
}

// The textbook analysis of the grammars of the last check, which was accepted, as qel-cli
// --textbook --json writes it; empty when storage ran out.
static std::string textbook_json()
{
    const Analyzer &analyzer = *Analyzer::instance();
    bool changed = analyzer.has_corrected_snapshot();
    try {
        return textbook_report_json(build_textbook_report(
            analyzer.input_snapshot(), analyzer.corrected_snapshot(), changed, ""));
    } catch (const std::bad_alloc &) {
        return "";
    }
}

// The Polish text of each reason code that the JSON's differences name.
static val reason_texts()
{
    val texts = val::object();
    for (int k = 0; k <= int(textbook::Reason::EpsilonTerminal); ++k) {
        auto reason = static_cast<textbook::Reason>(k);
        texts.set(reason_code(reason), reason_text(reason, ""));
    }
    return texts;
}

// The captions and message texts of the check's answers, in UTF-8 (they become JS strings).
static val messages()
{
    val texts = val::object();
    texts.set("information", std::string(CAPTION_INFORMATION));
    texts.set("warning", std::string(CAPTION_WARNING));
    texts.set("error", std::string(CAPTION_ERROR));
    texts.set("checkOk", std::string(MSG_CHECK_OK));
    texts.set("noInput", std::string(MSG_NO_INPUT));
    texts.set("syntaxError", std::string(MSG_SYNTAX_ERROR));
    texts.set("duplicateRule", std::string(MSG_DUPLICATE_RULE));
    texts.set("noMemory", std::string(MSG_NO_MEMORY));
    texts.set("saveFailed", std::string(MSG_SAVE_FAILED));
    return texts;
}

static val result_codes()
{
    val codes = val::object();
    codes.set("ok", int(RUN_OK));
    codes.set("noInput", int(RUN_NO_INPUT));
    codes.set("fileError", int(RUN_FILE_ERROR));
    codes.set("syntaxError", int(RUN_SYNTAX_ERROR));
    codes.set("duplicateRule", int(RUN_DUPLICATE_RULE));
    codes.set("noMemory", int(RUN_NO_MEMORY));
    return codes;
}

EMSCRIPTEN_BINDINGS(qel)
{
    emscripten::function("start", &start);
    emscripten::function("setSourcePath", &set_source_path);
    emscripten::function("check", &check);
    emscripten::function("resultsFile", &results_file);
    emscripten::function("textbookJson", &textbook_json);
    emscripten::function("reasonTexts", &reason_texts);
    emscripten::function("messages", &messages);
    emscripten::function("resultCodes", &result_codes);
}
