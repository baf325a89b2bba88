// json_schema_tests.cpp: every key of qel-cli's JSON documents is one that the manual page's
// schema names (the textbook, sentence and LR documents), and every key that the schema names
// comes out for some grammar, so that a key renamed in the program or in the manual is seen.
// The schemas are read from the manual page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"

using Json = nlohmann::json;

namespace {

// The manual's text between `from` and the next `until`, in one line, with the roff escapes that
// the schemas use and the remarks in parentheses at the ends of the schema's lines taken out.
std::string manual_part(const std::string &from, const std::string &until)
{
    const std::string page = read_file(QEL_MANUAL);
    const std::size_t begin = page.find(from);
    if (begin == std::string::npos)
        return "";
    const std::size_t end = page.find(until, begin + from.size());
    std::string text = page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    for (std::size_t at; (at = text.find("  (")) != std::string::npos;) {
        const std::size_t line_end = text.find('\n', at);
        text.erase(at, line_end == std::string::npos ? std::string::npos : line_end - at);
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == 'f')
            i += 2;  // \fB, \fR, \fI
        else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-')
            plain += '-', ++i;
        else
            plain += text[i] == '\n' ? ' ' : text[i];
    }
    return plain;
}

// The keys of a schema written as {"key": value, "key", "key" albo "key", ...}: a quoted word
// after "{" or "," (or "albo" after a key) and before ":", ",", "}" or "albo"; quoted values
// ("first" albo "follow", "expand"|"match") are not keys.
std::set<std::string> schema_keys(const std::string &schema)
{
    auto word_at = [&](std::size_t at, const char *w) { return schema.compare(at, std::strlen(w), w) == 0; };
    std::set<std::string> keys;
    bool last_was_key = false;
    for (std::size_t open = schema.find('"'); open != std::string::npos;) {
        const std::size_t close = schema.find('"', open + 1);
        if (close == std::string::npos)
            break;
        const std::size_t before = schema.find_last_not_of(' ', open - 1);
        const std::size_t after = schema.find_first_not_of(' ', close + 1);
        const bool opens = before != std::string::npos &&
                           (schema[before] == '{' || schema[before] == ',' ||
                            (last_was_key && before >= 3 && word_at(before - 3, "albo")));
        const bool ends = after != std::string::npos &&
                          (schema[after] == ':' || schema[after] == ',' || schema[after] == '}' ||
                           word_at(after, "albo"));
        last_was_key = opens && ends;
        if (last_was_key)
            keys.insert(schema.substr(open + 1, close - open - 1));
        open = schema.find('"', close + 1);
    }
    return keys;
}

// Every key of `doc`, but not those of the objects keyed by symbol names (`by_symbol`).
void document_keys(const Json &doc, const std::set<std::string> &by_symbol, std::set<std::string> &keys)
{
    if (doc.is_array()) {
        for (const Json &item : doc)
            document_keys(item, by_symbol, keys);
    } else if (doc.is_object()) {
        for (const auto &[key, value] : doc.items()) {
            keys.insert(key);
            if (by_symbol.count(key) && value.is_object()) {
                for (const auto &[symbol, inner] : value.items())
                    document_keys(inner, by_symbol, keys);
            } else {
                document_keys(value, by_symbol, keys);
            }
        }
    }
}

Json run_json(const std::vector<std::string> &args, const std::string &grammar)
{
    const std::string dir = make_test_folder("qel-schema-test");
    write_file(dir + "/g.qel", grammar);
    std::vector<std::string> all = args;
    all.push_back(dir + "/g.qel");
    run_program(QEL_CLI, all, "/dev/null", dir + "/out", dir + "/err");
    const std::string out = read_file(dir + "/out");
    remove_test_folder(dir);
    return Json::parse(out, nullptr, false);
}

struct Document {
    const char *name;
    std::string schema;                          // the manual's text that holds it
    std::set<std::string> by_symbol;             // keys whose objects are keyed by symbols
    std::vector<std::vector<std::string>> runs;  // options; the grammar is the run's
    std::vector<std::string> grammars;
};

TEST(JsonSchema, EveryKeyIsTheManualsAndEveryManualKeyComesOut)
{
    const std::vector<std::string> kGrammars = {
        "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a\n",
        "A ::= A z | x a | x b\nB ::= B y | A | A y\n",   // both corrections, an unreachable rule
        "S ::= a S | eps | U\nU ::= U u\n",               // the empty word, an unproductive rule
        "E ::= E + E | a\n",                                // ambiguous: two trees, conflicts
    };
    const Document kDocuments[] = {
        {"textbook", manual_part(".SH DOKUMENT JSON", ".SH"), {"first", "follow", "predict", "table"},
         {{"--textbook", "--json"}, {"--textbook", "--json", "--epsilon", "eps"}}, kGrammars},
        {"sentence", manual_part("wynik jest jednym dokumentem JSON", ".PP"), {},
         {{"--json", "--parse", "a + a + a"}, {"--json", "--parse", "a + a + a", "--parse-with", "input"},
          {"--json", "--parse", "a a", "--epsilon", "eps"}, {"--json", "--parse", "x a z y", "--parse-with", "input"}},
         kGrammars},
        {"lr", manual_part("wynik jest jednym dokumentem:", ".PP"), {},
         {{"--lr", "lr0", "--json"}, {"--lr", "slr1", "--json", "--grammar", "corrected"},
          {"--lr", "lalr1", "--json"}, {"--lr", "lr1", "--json", "--epsilon", "eps"}},
         kGrammars},
    };
    for (const Document &d : kDocuments) {
        SCOPED_TRACE(d.name);
        const std::set<std::string> schema = schema_keys(d.schema);
        ASSERT_GT(schema.size(), 10u) << "the manual's schema was not found: " << d.schema;
        std::set<std::string> seen;
        for (const auto &args : d.runs)
            for (const std::string &g : d.grammars) {
                const Json doc = run_json(args, g);
                if (doc.is_discarded())
                    continue;  // a sentence that is no sentence of this grammar
                std::set<std::string> keys;
                document_keys(doc, d.by_symbol, keys);
                for (const std::string &k : keys)
                    EXPECT_TRUE(schema.count(k)) << "key \"" << k << "\" is not in the manual";
                seen.insert(keys.begin(), keys.end());
            }
        for (const std::string &k : schema)
            EXPECT_TRUE(seen.count(k)) << "the manual's key \"" << k << "\" never comes out";
    }
}

}  // namespace
