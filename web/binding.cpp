// binding.cpp: the page's module: the Analyzer and the results file's layout offered to the
// page's worker through embind. Texts cross as code page 1250 bytes (Uint8Array both ways); the
// textbook analysis and a sentence's parse come as JSON documents in UTF-8, as qel-cli writes
// them. The empty word's name, where one is given, is a letters-only word (ASCII).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>

#include "driver/analyzer.h"
#include "driver/lr_parse_report.h"
#include "driver/lr_report.h"
#include "driver/messages.h"
#include "driver/readable_grammar.h"
#include "driver/results.h"
#include "driver/sentence_report.h"
#include "driver/text_parts.h"
#include "driver/textbook_report.h"
#include "driver/transform_report.h"
#include "engine/transform/transform.h"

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
    answer.set("corrected", byte_array(analyzer->corrected_pane_text()));
    answer.set("isCorrected", analyzer->is_corrected());
    return answer;
}

// The corrected-grammar pane's text as the Analyzer gives it now (before any check, "brak").
static val corrected_pane_text()
{
    return byte_array(Analyzer::instance()->corrected_pane_text());
}

static val results_file(const std::string &input, const std::string &corrected,
                        const std::string &sets)
{
    return byte_array(results_file_bytes(input, corrected, sets));
}

// The textbook analysis of the grammars of the last check, which was accepted, as qel-cli
// --textbook --json [--epsilon NAME] writes it (`epsilon` empty: none); empty when storage ran
// out.
static std::string textbook_json(const std::string &epsilon)
{
    const Analyzer &analyzer = *Analyzer::instance();
    bool changed = analyzer.has_corrected_snapshot();
    try {
        return joined(textbook_report_json(build_textbook_report(
            analyzer.input_snapshot(), analyzer.corrected_snapshot(), changed, epsilon)));
    } catch (const std::bad_alloc &) {
        return "";
    }
}

// The grammar of the last accepted check that `use` analyses: the page always names one, the
// input one when `input`.
static GrammarChoice checked_grammar(GrammarUse use, bool input)
{
    return grammar_for(use, input ? GrammarChoice::Input : GrammarChoice::Corrected);
}

// `sentence` (UTF-8, as a command line gives it) parsed as qel-cli --parse [--parse-with input] [--epsilon]
// parses it: `json` as --json writes it (empty when a token is no terminal or a limit stopped
// the general parser), `failure` the "LINE:COLUMN: message" that qel-cli writes after
// "(zdanie):" when the sentence is not derived (columns in bytes), `limit` the limit that was
// hit, the text report's line of skipped characters and its two verdict lines, and `rules`, the grammar's productions (left side, alternatives
// as lists of symbols) that the steps name by number; `noMemory` when storage ran out.
static val parse_sentence(const std::string &sentence, bool input, const std::string &epsilon)
{
    const Analyzer &analyzer = *Analyzer::instance();
    val answer = val::object();
    try {
        const bool changed = analyzer.has_corrected_snapshot();
        const sentence::Limits limits;
        const GrammarChoice choice = checked_grammar(GrammarUse::Sentence, input);
        SentenceReport r = build_sentence_report(analyzer.analysed_snapshot(choice).grammar,
                                                 analyzer.analyses_corrected(choice), changed,
                                                 epsilon, sentence, limits);
        if (r.general.limit != sentence::LimitHit::None) {
            answer.set("limit", sentence_limit_text(r.general.limit, limits));
            return answer;
        }
        answer.set("failure", sentence_failure(r));
        answer.set("skipped", sentence_skipped_line(r));
        answer.set("json", std::string());
        if (r.unknown >= 0)
            return answer;
        answer.set("json", joined(sentence_report_json(r)));
        answer.set("predictiveVerdict", sentence_predictive_verdict(r));
        answer.set("generalVerdict", sentence_general_verdict(r));
        val rules = val::array();
        for (const auto &rule : r.g.rules) {
            val alternatives = val::array();
            for (const auto &seq : rule.alternatives) {
                val symbols = val::array();
                for (int32_t s : seq)
                    symbols.call<void>("push", r.g.names[s]);
                alternatives.call<void>("push", symbols);
            }
            val entry = val::object();
            entry.set("lhs", r.g.names[rule.lhs]);
            entry.set("alternatives", alternatives);
            rules.call<void>("push", entry);
        }
        answer.set("rules", rules);
    } catch (const std::bad_alloc &) {
        answer = val::object();
        answer.set("noMemory", true);
    }
    return answer;
}

// The grammar of the last accepted check written back in the input notation, as qel-cli
// --readable [--epsilon NAME] writes it (`epsilon` empty: "eps"): `text` in code page 1250
// bytes, the word written for the empty word, and the rules left out (they had no
// alternatives); `noMemory` when storage ran out.
static val readable(const std::string &epsilon)
{
    val answer = val::object();
    try {
        const Analyzer &analyzer = *Analyzer::instance();
        ReadableGrammar g = readable_grammar(
            analyzer.analysed_snapshot(grammar_for(GrammarUse::Readable)).grammar,
            epsilon.empty() ? "eps" : epsilon);
        answer.set("text", byte_array(g.text));
        answer.set("epsilon", g.epsilon);
        val left_out = val::array();
        for (const std::string &name : g.left_out)
            left_out.call<void>("push", byte_array(name));
        answer.set("leftOut", left_out);
    } catch (const std::bad_alloc &) {
        answer = val::object();
        answer.set("noMemory", true);
    }
    return answer;
}

// ==== the LR analysis ====

// The kind named by `code`; the page offers only the four codes.
static lr::Kind lr_kind(const std::string &code)
{
    return lr::kind_from_code(code).value_or(lr::Kind::Lalr1);
}

// The LR report of the kind named by `code` ("lr0", "slr1", "lalr1", "lr1") of the input or the
// corrected grammar, as qel-cli --lr CODE [--grammar corrected] [--epsilon NAME] makes it.
static LrReport lr_report(const std::string &code, bool input, const std::string &epsilon)
{
    const Analyzer &analyzer = *Analyzer::instance();
    const GrammarChoice choice = checked_grammar(GrammarUse::Lr, input);
    // The report names the grammar asked for, the corrected one even when it is the input one.
    return build_lr_report(analyzer.analysed_snapshot(choice).grammar, lr_kind(code),
                           choice == GrammarChoice::Corrected, analyzer.has_corrected_snapshot(),
                           epsilon, lr::Limits{});
}

static std::string lr_states_failure()
{
    return "automat LR(1) ma więcej niż " + std::to_string(lr::Limits{}.max_lr1_states) +
           " stanów";
}

// `json` as qel-cli --lr CODE --json writes it, or `failure` when the LR(1) collection grew past
// its limit; `noMemory` when storage ran out.
static val lr_analysis(const std::string &code, bool input, const std::string &epsilon)
{
    val answer = val::object();
    try {
        const LrReport r = lr_report(code, input, epsilon);
        if (r.a->aug && !r.a->table)
            answer.set("failure", lr_states_failure());
        else
            answer.set("json", joined(lr_report_json(r)));
    } catch (const std::bad_alloc &) {
        answer.set("noMemory", true);
    }
    return answer;
}

// The automaton as qel-cli --lr CODE --dot writes it; empty when there is none.
static std::string lr_dot(const std::string &code, bool input, const std::string &epsilon)
{
    try {
        const LrReport r = lr_report(code, input, epsilon);
        return r.a->aug && r.a->table ? lr_report_dot(r, false) : std::string();
    } catch (const std::bad_alloc &) {
        return "";
    }
}

// `sentence` (UTF-8) parsed with the LR table of the kind named by `code`, as qel-cli --lr CODE
// --parse writes it: `json` (--json), `text` (the text report, whose verdict lines the page
// shows), `productions` (each augmented production's left side, alternative and text, by its
// number), `failure` and `skipped` as parse_sentence gives them, `limit` as well, or
// `tooManyStates`; `noMemory` when storage ran out.
static val lr_parse(const std::string &sentence, const std::string &code, bool input,
                    const std::string &epsilon)
{
    const Analyzer &analyzer = *Analyzer::instance();
    val answer = val::object();
    try {
        const bool changed = analyzer.has_corrected_snapshot();
        const sentence::Limits limits;
        const GrammarChoice choice = checked_grammar(GrammarUse::Lr, input);
        const LrParseReport r = build_lr_parse_report(
            analyzer.analysed_snapshot(choice).grammar, lr_kind(code),
            analyzer.analyses_corrected(choice), changed, epsilon, sentence, limits, lr::Limits{});
        const SentenceReport &s = r.sentence;
        if (s.general.limit != sentence::LimitHit::None) {
            answer.set("limit", sentence_limit_text(s.general.limit, limits));
            return answer;
        }
        if (r.a && r.a->aug && !r.a->table) {
            answer.set("tooManyStates", lr_states_failure());
            return answer;
        }
        answer.set("failure", sentence_failure(s));
        answer.set("skipped", sentence_skipped_line(s));
        answer.set("json", std::string());
        if (s.unknown >= 0)
            return answer;
        answer.set("json", lr_parse_report_json(r));
        answer.set("text", lr_parse_report_text(r));
        val productions = val::array();
        if (r.a && r.a->aug) {
            const lr::Augmented &aug = *r.a->aug;
            for (std::size_t i = 0; i < aug.productions.size(); ++i) {
                val p = val::object();
                p.set("lhs", aug.name(aug.productions[i].lhs));
                p.set("alternative", aug.productions[i].alternative);
                p.set("text", lr_text::production(aug, static_cast<int32_t>(i)));
                productions.call<void>("push", p);
            }
        }
        answer.set("productions", productions);
    } catch (const std::bad_alloc &) {
        answer = val::object();
        answer.set("noMemory", true);
    }
    return answer;
}

// ==== transformations ====

// The steps of "useless,epsilon,…"; false with `wrong` set to the first name that is no step.
static bool transform_steps(const std::string &list, std::vector<transform::Step> &steps,
                            std::string &wrong)
{
    for (std::size_t from = 0;;) {
        const std::size_t comma = list.find(',', from);
        const std::string name = list.substr(from, comma == std::string::npos ? comma : comma - from);
        const std::optional<transform::Step> step = transform::step_by_name(name);
        if (!step) {
            wrong = name;
            return false;
        }
        steps.push_back(*step);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

// The input grammar of the last accepted check transformed by the steps of `list`, as qel-cli
// --transform LIST --json [--epsilon NAME] does it: `json`, and `grammars`, each step's grammar
// written as Qel reads it back (`text`, code page 1250 bytes) or why the step stopped (`stop`);
// `failure` for a name that is no step, a limit, or a result that Qel cannot read back;
// `noMemory` when storage ran out. As qel-cli does, the final grammar is read back by a second
// run, which replaces the grammars that this module's Analyzer keeps.
static val transform_grammar(const std::string &list, const std::string &epsilon)
{
    val answer = val::object();
    std::vector<transform::Step> steps;
    std::string wrong;
    if (!transform_steps(list, steps, wrong)) {
        answer.set("failure", std::string(wrong.empty() ? "pusty krok na liście: " + list
                                                        : "nieznany krok: " + wrong));
        return answer;
    }
    try {
        Analyzer &analyzer = *Analyzer::instance();
        textbook::Grammar g = analyzer.input_snapshot().grammar;
        if (!epsilon.empty())
            g = textbook::with_epsilon(g, epsilon);
        const std::string word = epsilon.empty() ? "eps" : epsilon;
        const transform::Limits limits;
        TransformReport report{transform::apply_all(steps, g, transform::Context{limits, word}), word, {}};
        val grammars = val::array();
        for (const transform::StepResult &step : report.steps) {
            val made = val::object();
            if (step.status == transform::Status::Done)
                made.set("text", byte_array(readable_grammar(step.grammar, word).text));
            else
                made.set("stop", transform_stop_text(step, limits.max_size));
            grammars.call<void>("push", made);
        }
        answer.set("grammars", grammars);
        const transform::StepResult &last = report.steps.back();
        if (last.status == transform::Status::NoMemory)
            throw std::bad_alloc();
        if (last.status == transform::Status::OverLimit) {
            answer.set("failure", transform_stop_text(last, limits.max_size));
            return answer;
        }
        if (last.status == transform::Status::Done) {
            const ReadableGrammar readable = readable_grammar(last.grammar, word);
            const int result = analyzer.run(readable.text);
            if (result == RUN_NO_MEMORY)
                throw std::bad_alloc();
            if (result != RUN_OK) {
                answer.set("failure", std::string("wynik przekształceń nie daje się wczytać ponownie"));
                return answer;
            }
            report.result = build_textbook_grammar_report(analyzer.input_snapshot(), readable.epsilon);
        }
        answer.set("json", joined(transform_report_json(report)));
    } catch (const std::bad_alloc &) {
        answer = val::object();
        answer.set("noMemory", true);
    }
    return answer;
}

static bool epsilon_name_ok(const std::string &name)
{
    return is_epsilon_name(name);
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
    texts.set("none", std::string(MSG_NONE));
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
    emscripten::function("correctedPaneText", &corrected_pane_text);
    emscripten::function("resultsFile", &results_file);
    emscripten::function("textbookJson", &textbook_json);
    emscripten::function("parseSentence", &parse_sentence);
    emscripten::function("readable", &readable);
    emscripten::function("isEpsilonName", &epsilon_name_ok);
    emscripten::function("lrAnalysis", &lr_analysis);
    emscripten::function("lrDot", &lr_dot);
    emscripten::function("lrParse", &lr_parse);
    emscripten::function("transformGrammar", &transform_grammar);
    emscripten::function("reasonTexts", &reason_texts);
    emscripten::function("messages", &messages);
    emscripten::function("resultCodes", &result_codes);
}
