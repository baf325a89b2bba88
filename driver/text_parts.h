// text_parts.h: an output written into parts of about a megabyte through a pointer into the
// open part's room, so that no part is copied or doubled as the output grows and a short piece
// costs one small copy. The text reports and the JSON writer append through it; the parts are
// then written one after another (cli/streams.h's write_output) or joined by a caller that
// wants one string.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class TextParts {
public:
    explicit TextParts(std::vector<std::string> &parts) : parts_(parts) {}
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
        finish();
        std::string &part = parts_.emplace_back();
        part.resize(std::max(kPart, n + 1));
        at_ = part.data();
        end_ = at_ + part.size();
    }

    static constexpr std::size_t kPart = std::size_t{1} << 20;
    std::vector<std::string> &parts_;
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
