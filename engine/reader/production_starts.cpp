// production_starts.cpp: the left-hand sides' positions in blocks of 4 KB, packed: for each
// production the distance of its line from the previous production's line, its column and its
// length, each as a base-128 number (7 bits a byte, the high bit set on all bytes but the last),
// so that a grammar of many short productions costs about three bytes each.
// Process-wide state of its own, reset by forget_production_starts().
#include "engine/reader/production_starts.h"

#include <cstdint>

#include "engine/model/storage.h"

namespace {

using Line = decltype(TokenPosition::line);
using Column = decltype(TokenPosition::column);
using Length = decltype(TokenPosition::length);

constexpr std::size_t BLOCK_BYTES = 4096 - 2 * sizeof(void *);

// One block of packed positions.
struct StartBlock {
    StartBlock *next;                 // the following block, null at the last
    std::size_t used;                 // bytes of `bytes` in use
    unsigned char bytes[BLOCK_BYTES];  // the packed numbers
};

}  // namespace

static StartBlock *first_block = nullptr;  // the oldest block, null when nothing is noted
static StartBlock *last_block = nullptr;   // the block being filled
static Line last_line = 1;                 // line of the production noted last
static bool noting = true;                 // false once storage ran out in this text

// Room for `bytes` more bytes at the end; false without storage.
static bool make_room(std::size_t bytes)
{
    if (last_block && last_block->used + bytes <= BLOCK_BYTES)
        return true;
    auto *block = static_cast<StartBlock *>(model_alloc(sizeof(StartBlock)));
    if (!block)
        return false;
    block->next = nullptr;
    block->used = 0;
    (last_block ? last_block->next : first_block) = block;
    last_block = block;
    return true;
}

static void put_number(uint64_t n)
{
    for (; n >= 0x80; n >>= 7)
        last_block->bytes[last_block->used++] = static_cast<unsigned char>(n | 0x80);
    last_block->bytes[last_block->used++] = static_cast<unsigned char>(n);
}

void note_production_start(const TokenPosition &at)
{
    constexpr std::size_t LONGEST = 3 * 10;  // three numbers of at most 64 bits
    if (!noting || !(noting = make_room(LONGEST)))
        return;
    put_number(static_cast<uint64_t>(at.line - last_line));
    put_number(static_cast<uint64_t>(at.column));
    put_number(static_cast<uint64_t>(at.length));
    last_line = at.line;
}

// Reads the numbers back in order, from the first block.
class StartReader {
public:
    bool done() const { return !block_; }
    uint64_t number()
    {
        uint64_t n = 0;
        for (int shift = 0; block_; shift += 7) {
            unsigned char b = block_->bytes[at_++];
            n |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        if (block_ && at_ == block_->used) {
            block_ = block_->next;
            at_ = 0;
        }
        return n;
    }

private:
    const StartBlock *block_ = first_block;
    std::size_t at_ = 0;
};

TokenPosition production_start(int32_t index)
{
    StartReader in;
    Line line = 1;
    for (int32_t i = 0; i >= 0 && !in.done(); ++i) {
        line += static_cast<Line>(in.number());
        auto column = static_cast<Column>(in.number());
        auto length = static_cast<Length>(in.number());
        if (i == index)
            return TokenPosition{line, column, length};
    }
    return TokenPosition{1, 1, 0};
}

void forget_production_starts()
{
    while (first_block) {
        StartBlock *next = first_block->next;
        model_free(first_block);
        first_block = next;
    }
    last_block = nullptr;
    last_line = 1;
    noting = true;
}
