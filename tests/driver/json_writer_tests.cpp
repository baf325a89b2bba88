// json_writer_tests.cpp: the streaming writer gives the bytes that nlohmann::json's compact dump
// gives for the same values, escapes and Polish letters included, in keys as in values, and
// across the output's parts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "driver/json_writer.h"

namespace {

// The document that `write` makes, written into parts and joined.
template <typename Write>
std::string written(Write write, std::vector<std::string> *parts_out = nullptr)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    JsonWriter w(out);
    write(w);
    EXPECT_TRUE(w.complete());
    out.finish();
    if (parts_out)
        *parts_out = parts;
    return joined(parts);
}

TEST(JsonWriter, WritesWhatACompactDumpWrites)
{
    const char *texts[] = {"", "a", "ε ⊣ zażółć", "\"quoted\" \\ back", "tab\tnew\nline\r\b\f",
                           "/", "x\x7f"};
    for (const char *text : texts) {
        const std::string out = written([&](JsonWriter &w) {
            w.begin_object().key("s").string(text).key("n").integer(-42).key("b").boolean(true);
            w.key("z").null().key("a").begin_array().integer(0).string(text).end_array();
            w.key(std::string("k") + text).string(text).end_object();
        });
        nlohmann::json doc = {{"s", text}, {"n", -42}, {"b", true}, {"z", nullptr},
                              {"a", {0, text}}, {std::string("k") + text, text}};
        // nlohmann sorts keys; compare the parsed values, then the bytes of the sorted order.
        EXPECT_EQ(nlohmann::json::parse(out), doc) << text;
        const std::string sorted = written([&](JsonWriter &s) {
            s.begin_object().key("").string(text).key("a").begin_array().integer(0).string(text).end_array();
            s.key("b").boolean(true).key("n").integer(-42).key("s").string(text).key("z").null();
            s.end_object();
        });
        nlohmann::json small = {{"", text}, {"a", {0, text}}, {"b", true}, {"n", -42}, {"s", text},
                                {"z", nullptr}};
        EXPECT_EQ(sorted, small.dump()) << text;
    }
}

// Values that end exactly at, or run over, the end of a part, and one longer than a part.
TEST(JsonWriter, ValuesOverThePartsBoundsComeOutWhole)
{
    nlohmann::json doc = nlohmann::json::array();
    std::vector<std::string> parts;
    const std::string out = written(
        [&](JsonWriter &w) {
            w.begin_array();
            for (int i = 0; i < 30000; ++i) {
                const std::string s(i % 97, i % 5 ? 'q' : '"');
                w.string(s).integer(i);
                doc.push_back(s);
                doc.push_back(i);
            }
            const std::string huge(3 << 20, 'h');
            w.string(huge);
            doc.push_back(huge);
            w.end_array();
        },
        &parts);
    EXPECT_GT(parts.size(), 2u);
    EXPECT_EQ(out, doc.dump());
}

TEST(JsonWriter, AppendsToTheCallersPartsAndKnowsAnUnfinishedDocument)
{
    std::vector<std::string> parts;
    TextParts out(parts);
    out.append("x");
    JsonWriter w(out);
    w.begin_array().begin_object();
    EXPECT_FALSE(w.complete());
    w.end_object().end_array();
    EXPECT_TRUE(w.complete());
    out.finish();
    EXPECT_EQ(joined(parts), "x[{}]");
}

// Collects the parts handed on while the output is made.
struct CollectedParts final : PartWriter {
    std::vector<std::string> handed;
    // Takes every other part whole, so that the parts' room is both kept and taken.
    void write_part(std::string &part, std::size_t used) override
    {
        if (handed.size() % 2) {
            handed.emplace_back(part.data(), used);
            return;
        }
        part.resize(used);
        handed.push_back(std::move(part));
        part = std::string();
    }
};

// Given a writer, every full part is handed on and its room filled again: the parts handed on
// and the last one held give the bytes that the parts give without a writer, pieces longer
// than a part included, in the room of one part.
TEST(TextParts, HandsFullPartsToTheWriterAndKeepsTheLast)
{
    const std::string longer(3u << 20, 'y');  // more than a part at once
    auto write = [&](TextParts &out) {
        for (int i = 0; i < 300000; ++i)
            out.append("piece " + std::to_string(i) + ",");
        out.append(longer);
        for (int i = 0; i < 1000; ++i)
            out.put('z');
        out.finish();
    };
    std::vector<std::string> whole;
    TextParts plain(whole);
    write(plain);
    ASSERT_GT(whole.size(), 3u);

    CollectedParts writer;
    std::vector<std::string> rest;
    TextParts streamed(rest, &writer);
    write(streamed);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_GE(writer.handed.size(), 3u);
    std::string all;
    for (const std::string &p : writer.handed)
        all += p;
    all += rest[0];
    EXPECT_EQ(all, joined(whole));
}

}  // namespace
