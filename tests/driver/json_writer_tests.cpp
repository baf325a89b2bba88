// json_writer_tests.cpp: the streaming writer gives the bytes that nlohmann::json's compact dump
// gives for the same values, escapes and Polish letters included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "driver/json_writer.h"

namespace {

TEST(JsonWriter, WritesWhatACompactDumpWrites)
{
    const char *texts[] = {"", "a", "ε ⊣ zażółć", "\"quoted\" \\ back", "tab\tnew\nline\r\b\f", "/"};
    for (const char *text : texts) {
        std::string out;
        JsonWriter w(out);
        w.begin_object().key("s").string(text).key("n").integer(-42).key("b").boolean(true);
        w.key("z").null().key("a").begin_array().integer(0).string(text).end_array().end_object();
        EXPECT_TRUE(w.complete());
        nlohmann::json doc = {{"s", text}, {"n", -42}, {"b", true}, {"z", nullptr},
                              {"a", {0, text}}};
        // nlohmann sorts keys; compare the parsed values, then the bytes of the sorted order.
        EXPECT_EQ(nlohmann::json::parse(out), doc) << text;
        std::string sorted;
        JsonWriter s(sorted);
        s.begin_object().key("a").begin_array().integer(0).string(text).end_array();
        s.key("b").boolean(true).key("n").integer(-42).key("s").string(text).key("z").null();
        s.end_object();
        EXPECT_EQ(sorted, doc.dump()) << text;
    }
}

TEST(JsonWriter, AppendsToTheCallersStringAndKnowsAnUnfinishedDocument)
{
    std::string out = "x";
    JsonWriter w(out);
    w.begin_array().begin_object();
    EXPECT_FALSE(w.complete());
    w.end_object().end_array();
    EXPECT_TRUE(w.complete());
    EXPECT_EQ(out, "x[{}]");
}

}  // namespace
