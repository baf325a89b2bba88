// text_parts.h: an output written into parts of about a megabyte through a pointer into the
// open part's room, so that no part is copied or doubled as the output grows and a short piece
// costs one small copy. The text reports and the JSON writer append through it; the parts are
// then written one after another (cli/streams.h's write_output) or joined by a caller that
// wants one string. Given a PartWriter, each full part is handed to it at once and its room
// filled again, so that a long output is written while it is made, in the room of one part.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Where the full parts of an output go as they are made (cli/streams.h's StreamedOutput).
class PartWriter {
public:
    // Hands on the first `used` bytes of `part`, which it may take, leaving another string
    // (empty, say) in its place; a failure is kept for the end.
    virtual void write_part(std::string &part, std::size_t used) = 0;
protected:
    ~PartWriter() = default;
};

class TextParts {
public:
    // `writer` null: every part stays in `parts`; else only the last one does.
    explicit TextParts(std::vector<std::string> &parts, PartWriter *writer = nullptr)
        : parts_(parts), writer_(writer) {}
    TextParts(const TextParts &) = delete;
    TextParts &operator=(const TextParts &) = delete;

    void append(std::string_view text)
    {
        if (static_cast<std::size_t>(end_ - at_) <= text.size())
            next_part(text.size());
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void put(char c)
    {
        if (at_ == end_)
            next_part(1);
        *at_++ = c;
    }
    // Room for `n` bytes at room(), to be filled and passed over with advance().
    void reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n)
            next_part(n);
    }
    char *room() { return at_; }
    void advance(std::size_t n) { at_ += n; }

    // For a writer that keeps the place itself (JsonRaw): the room's end; the place it wrote up
    // to; and room for `n` bytes from `at`, the place so far, where the writer goes on.
    struct Room {
        char *at, *end;
    };
    char *room_end() { return end_; }
    void written_to(char *at) { at_ = at; }
    [[gnu::noinline]] Room room_for(char *at, std::size_t n)
    {
        at_ = at;
        reserve(n);
        return {at_, end_};
    }

    // Cuts the open part to what was written into it; appending afterwards opens a new part.
    void finish()
    {
        if (at_)
            parts_.back().resize(static_cast<std::size_t>(at_ - parts_.back().data()));
        at_ = end_ = nullptr;
    }

private:
    // Rare (once a megabyte): kept out of the appends, so that they stay small enough to be
    // inlined at every piece.
    [[gnu::cold, gnu::noinline]] void next_part(std::size_t n)
    {
        if (writer_ && at_) {  // the open part handed on, its room (or another's) filled again
            std::string &part = parts_.back();
            writer_->write_part(part, static_cast<std::size_t>(at_ - part.data()));
            if (part.size() <= n) {
                part.clear();
                part.resize(std::max(kPart, n + 1));
            }
            at_ = part.data();
            end_ = at_ + part.size();
            return;
        }
        finish();
        std::string &part = parts_.emplace_back();
        part.resize(std::max(kPart, n + 1));
        at_ = part.data();
        end_ = at_ + part.size();
    }

    static constexpr std::size_t kPart = std::size_t{1} << 20;
    std::vector<std::string> &parts_;
    PartWriter *writer_;
    char *at_ = nullptr;   // where the next byte goes in the open part
    char *end_ = nullptr;  // the end of the open part's room
};

// The parts as one string, for a caller that hands the whole output on at once.
inline std::string joined(const std::vector<std::string> &parts)
{
    std::size_t size = 0;
    for (const std::string &p : parts)
        size += p.size();
    std::string out;
    out.reserve(size);
    for (const std::string &p : parts)
        out += p;
    return out;
}
