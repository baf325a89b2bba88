// string_room.h: appending many short pieces to a std::string through a pointer into room made
// ahead in the string itself, so that a piece costs one small copy and no call or capacity
// check of the string's own; the string holds exactly what was appended once the StringRoom
// ends. The report's writers append their lines through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class StringRoom {
public:
    explicit StringRoom(std::string &out) : out_(out), at_(out.data() + out.size()), end_(at_) {}
    StringRoom(const StringRoom &) = delete;
    StringRoom &operator=(const StringRoom &) = delete;
    ~StringRoom() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }  // only shrinks

    void append(const char *text, std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n)
            grow(n);
        std::memcpy(at_, text, n);
        at_ += n;
    }
    void append(std::string_view text) { append(text.data(), text.size()); }

private:
    // The room is made a piece at a time (a string's growing zeroes what it adds), so that room
    // reserved beyond what is written is never touched; past the capacity the string doubles.
    [[gnu::noinline]] void grow(std::size_t n)
    {
        std::size_t used = static_cast<std::size_t>(at_ - out_.data());
        if (used + n > out_.capacity())
            out_.reserve(std::max(used + n, 2 * out_.capacity()));
        out_.resize(std::max(used + n, std::min(out_.capacity(), used + kPiece)));
        at_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

    static constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string &out_;
    char *at_;   // where the next byte goes
    char *end_;  // the end of the room made so far
};
