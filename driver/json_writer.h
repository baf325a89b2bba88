// json_writer.h: JSON written while it is made, with RapidJSON's Writer, straight into the
// output's parts (driver/text_parts.h; no document is built, so nothing has to be destroyed when
// an allocation fails half-way). Used by every JSON output of the driver; keys come out in the
// order the caller writes them.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/text_parts.h"

namespace json_detail {

// RapidJSON's output stream concept over the caller's TextParts: the Writer reserves room for
// each value before it puts its characters (PutReserve and PutUnsafe below), so most bytes cost
// a store through a pointer.
struct PartsSink {
    using Ch = char;
    TextParts *out;
    void Put(char c) { out->put(c); }
    void Flush() {}
};

// Found by argument-dependent lookup from the Writer's calls, before RapidJSON's generic ones.
inline void PutReserve(PartsSink &sink, std::size_t count) { sink.out->reserve(count); }
inline void PutUnsafe(PartsSink &sink, char c)
{
    *sink.out->room() = c;
    sink.out->advance(1);
}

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

using BaseWriter = rapidjson::Writer<PartsSink, rapidjson::UTF8<>, rapidjson::UTF8<>, ThrowingAllocator>;

// RapidJSON's Writer with a string that needs no escape copied whole between its quotes; any
// other string goes through the Writer's own escaping. The punctuation before it is the
// Writer's (Prefix), so the bytes are the same either way.
class Writer : public BaseWriter {
public:
    explicit Writer(PartsSink &sink) : BaseWriter(sink) {}
    bool String(const char *s, rapidjson::SizeType n)
    {
        if (!plain(s, n))
            return BaseWriter::String(s, n);
        Prefix(rapidjson::kStringType);
        os_->out->reserve(n + 2);
        char *at = os_->out->room();
        at[0] = '"';
        std::memcpy(at + 1, s, n);
        at[n + 1] = '"';
        os_->out->advance(n + 2);
        return EndValue(true);
    }
    bool Key(const char *s, rapidjson::SizeType n) { return String(s, n); }
    // The punctuation before a value (or key) whose bytes the caller writes itself.
    void raw_prefix() { Prefix(rapidjson::kStringType); }

    // No quote, backslash or control character: nothing to escape.
    static bool plain(const char *s, std::size_t n)
    {
        unsigned bad = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            bad |= (c < 0x20) | (c == '"') | (c == '\\');
        }
        return bad == 0;
    }
};

}  // namespace json_detail

// `s` as a JSON string, quoted and escaped as JsonWriter::string() writes it.
inline std::string json_string(std::string_view s)
{
    rapidjson::GenericStringBuffer<rapidjson::UTF8<>, json_detail::ThrowingAllocator> buffer;
    rapidjson::Writer<decltype(buffer), rapidjson::UTF8<>, rapidjson::UTF8<>,
                      json_detail::ThrowingAllocator>
        w(buffer);
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Every name of a grammar as json_string() gives it, made once for a document that writes the
// names many times: in one buffer, with room behind the last, so that a short name is copied
// as one block of a fixed size (JsonRaw::name).
class JsonNames {
public:
    static constexpr std::size_t kShort = 16;  // names up to this length are copied as a block

    explicit JsonNames(const std::vector<std::string> &names)
    {
        std::size_t size = kShort;
        for (const std::string &name : names)
            size += name.size() + 2;
        bytes_.reserve(size);  // a name that needs escapes grows it past this once or twice
        places_.reserve(names.size());
        for (const std::string &name : names) {
            const std::size_t start = bytes_.size();
            if (json_detail::Writer::plain(name.data(), name.size())) {
                bytes_ += '"';
                bytes_ += name;
                bytes_ += '"';
            } else {
                bytes_ += json_string(name);
            }
            places_.push_back({start, bytes_.size() - start});
        }
        bytes_.append(kShort, '\0');
    }
    std::string_view operator[](std::size_t id) const
    {
        return std::string_view(bytes_.data() + places_[id].first, places_[id].second);
    }
    // The name's first byte; kShort bytes may be read from it.
    const char *data(std::size_t id) const { return bytes_.data() + places_[id].first; }

private:
    std::string bytes_;                                      // the quoted names, one after another
    std::vector<std::pair<std::size_t, std::size_t>> places_;  // by id: start and length in bytes_
};

// The bytes of a value or key that the caller writes straight into the parts, after the
// punctuation that the Writer put before it: for the large documents' many objects of one
// shape, whose keys and punctuation are written as they stand. It keeps the open part's place
// itself, from its making to its end, where the parts take it back: kept in registers through
// a run of pieces, where the parts' own would be read again after every byte stored. So the
// Writer writes nothing into the same parts while one is alive, and it is passed by reference
// (a copy would write over what the original wrote).
class JsonRaw {
public:
    explicit JsonRaw(TextParts &out) : out_(out), at_(out.room()), end_(out.room_end()) {}
    ~JsonRaw() { out_.written_to(at_); }
    JsonRaw(const JsonRaw &) = delete;
    JsonRaw &operator=(const JsonRaw &) = delete;

    [[gnu::always_inline]] JsonRaw &text(std::string_view json)  // JSON as it is
    {
        if (json.empty())
            return *this;
        reserve(json.size());
        std::memcpy(at_, json.data(), json.size());
        at_ += json.size();
        return *this;
    }
    [[gnu::always_inline]] JsonRaw &integer(int64_t v)
    {
        reserve(24);
        at_ = rapidjson::internal::i64toa(v, at_);
        return *this;
    }
    [[gnu::always_inline]] JsonRaw &boolean(bool v) { return v ? text("true") : text("false"); }
    [[gnu::always_inline]] JsonRaw &comma(bool wanted)  // a comma between two members, when `wanted`
    {
        if (wanted) {
            reserve(1);
            *at_++ = ',';
        }
        return *this;
    }
    [[gnu::always_inline]] JsonRaw &name(const JsonNames &names, std::size_t id)
    {
        const std::string_view quoted = names[id];
        if (quoted.size() > JsonNames::kShort)
            return text(quoted);
        reserve(JsonNames::kShort);
        std::memcpy(at_, names.data(id), JsonNames::kShort);
        at_ += quoted.size();
        return *this;
    }
    [[gnu::always_inline]] JsonRaw &null() { return text("null"); }

private:
    [[gnu::always_inline]] void reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n) {
            const TextParts::Room room = out_.room_for(at_, n);
            at_ = room.at;
            end_ = room.end;
        }
    }

    TextParts &out_;
    char *at_;   // where the next byte goes
    char *end_;  // the end of the open part's room
};

// One JSON document appended to `out`. Members return *this so that short objects read as one
// chain: `w.begin_object().key("kind").string("shift").key("to").integer(5).end_object();`
class JsonWriter {
public:
    explicit JsonWriter(TextParts &out) : sink_{&out}, writer_(sink_) {}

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

    // A key or a value whose bytes the caller writes (see JsonRaw): one whole key, or one
    // whole value, for each call.
    JsonRaw raw() { writer_.raw_prefix(); return JsonRaw(*sink_.out); }

    // True once one complete value has been written and every object and array closed.
    bool complete() const { return writer_.IsComplete(); }

private:
    json_detail::PartsSink sink_;  // the caller's parts, appended to
    json_detail::Writer writer_;   // RapidJSON's streaming writer, no validation of UTF-8
};
