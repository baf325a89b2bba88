// string_room.h: appending many short pieces to a std::string through a pointer into room made
// ahead in the string itself, so that a piece costs one small copy and no call or capacity
// check of the string's own; the string holds exactly what was appended once the StringRoom
// ends. The report's writers append their lines through it.
// A writer that can tell how much it has still to write gives it as a RoomAhead: once the
// string's capacity runs out, the room is made for all of it at once instead of by doubling.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

// Asked at most once, when the string's capacity runs out: the bytes still to be appended from
// the `written` bytes of the string on, including the piece that does not fit; 0 when it does
// not tell, and the string doubles then as without.
class RoomAhead {
public:
    virtual std::size_t bytes_to_come(std::size_t written) = 0;
    // Told after that room is made, of the bytes of the string's block that it left.
    virtual void room_made(std::size_t /*released*/) {}

protected:
    ~RoomAhead() = default;
};

class StringRoom {
public:
    explicit StringRoom(std::string &out, RoomAhead *ahead = nullptr)
        : out_(out), at_(out.data() + out.size()), end_(at_), ahead_(ahead)
    {
    }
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
    std::size_t size() const { return static_cast<std::size_t>(at_ - out_.data()); }

private:
    // The room is made a piece at a time (a string's growing zeroes what it adds), so that room
    // reserved beyond what is written is never touched; past the capacity the string takes what
    // the writer says is still to come, or else doubles.
    [[gnu::noinline]] void grow(std::size_t n)
    {
        std::size_t used = size();
        if (used + n > out_.capacity()) {
            const std::size_t released = out_.capacity();
            std::size_t wanted = 2 * released;
            RoomAhead *ahead = std::exchange(ahead_, nullptr);
            if (ahead)
                if (std::size_t rest = ahead->bytes_to_come(used))
                    wanted = used + rest;
            out_.reserve(std::max(used + n, wanted));
            if (ahead)
                ahead->room_made(released);
        }
        out_.resize(std::max(used + n, std::min(out_.capacity(), used + kPiece)));
        at_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

    static constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string &out_;
    char *at_;   // where the next byte goes
    char *end_;  // the end of the room made so far
    RoomAhead *ahead_;  // asked once the capacity runs out; then null
};
