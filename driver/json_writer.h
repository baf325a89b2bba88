// json_writer.h: JSON written while it is made, with RapidJSON's Writer, straight into a string
// (no document is built, so nothing has to be destroyed when an allocation fails half-way).
// Used by every JSON output of the driver; keys come out in the order the caller writes them.
#pragma once

#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace json_detail {

// RapidJSON's output stream concept over a std::string that the caller owns.
struct StringSink {
    using Ch = char;
    std::string *out;  // where the bytes go; grows as the document is written
    void Put(char c) { out->push_back(c); }
    void Flush() {}
};

// The Writer's nesting stack, allocated so that a failure throws std::bad_alloc instead of
// handing RapidJSON a null pointer it does not check.
struct ThrowingAllocator {
    static const bool kNeedFree = true;
    void *Malloc(std::size_t size)
    {
        if (size == 0)
            return nullptr;
        void *p = std::malloc(size);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void *Realloc(void *old, std::size_t, std::size_t size)
    {
        if (size == 0) {
            std::free(old);
            return nullptr;
        }
        void *p = std::realloc(old, size);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    static void Free(void *p) { std::free(p); }
};

}  // namespace json_detail

// One JSON document appended to `out`. Members return *this so that short objects read as one
// chain: `w.begin_object().key("kind").string("shift").key("to").integer(5).end_object();`
class JsonWriter {
public:
    explicit JsonWriter(std::string &out) : sink_{&out}, writer_(sink_) {}

    JsonWriter &begin_object() { writer_.StartObject(); return *this; }
    JsonWriter &end_object() { writer_.EndObject(); return *this; }
    JsonWriter &begin_array() { writer_.StartArray(); return *this; }
    JsonWriter &end_array() { writer_.EndArray(); return *this; }
    JsonWriter &key(std::string_view k)
    {
        writer_.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
        return *this;
    }
    JsonWriter &string(std::string_view s)
    {
        writer_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        return *this;
    }
    JsonWriter &integer(int64_t v) { writer_.Int64(v); return *this; }
    JsonWriter &boolean(bool v) { writer_.Bool(v); return *this; }
    JsonWriter &null() { writer_.Null(); return *this; }

    // A string, or null when `s` is absent (an empty name stands for "none" in several fields).
    JsonWriter &string_or_null(const std::string *s) { return s ? string(*s) : null(); }

    // True once one complete value has been written and every object and array closed.
    bool complete() const { return writer_.IsComplete(); }

private:
    json_detail::StringSink sink_;  // the caller's string, appended to
    rapidjson::Writer<json_detail::StringSink, rapidjson::UTF8<>, rapidjson::UTF8<>,
                      json_detail::ThrowingAllocator>
        writer_;                    // RapidJSON's streaming writer, no validation of UTF-8
};
