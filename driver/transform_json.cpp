// transform_json.cpp: the transformations as one JSON document, written while it is made:
// {"result": G, "steps": [{"log", "rules", "step"}]}, where G is the grammar object of the
// textbook report's JSON (null when a step stopped). Keys in alphabetical order, as in the
// textbook report's JSON.
#include "driver/json_writer.h"
#include "driver/transform_report.h"

std::vector<std::string> transform_report_json(const TransformReport &report)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    w.begin_object().key("result");
    if (report.result)
        write_textbook_grammar_json(w, *report.result);
    else
        w.null();
    w.key("steps").begin_array();
    for (const transform::StepResult &s : report.steps) {
        w.begin_object().key("log").begin_array();
        for (const transform::LogEntry &e : s.log)
            w.string(transform_log_line(s.grammar, e));
        w.end_array().key("rules");
        if (s.status == transform::Status::Done)
            write_rules_json(w, s.grammar);
        else
            w.begin_array().end_array();
        w.key("step").string(transform::step_name(s.step)).end_object();
    }
    w.end_array().end_object();
    out.put('\n');
    out.finish();
    return parts;
}
