// The model's allocator: blocks handed out again after set entries have all been released must
// not overlap blocks still in use, whichever pool these come from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/model/storage.h"

namespace {

struct Block {
    unsigned char *at;
    unsigned char fill;
};

void fill(Block &b, std::size_t size)
{
    std::memset(b.at, b.fill, size);
}

bool intact(const Block &b, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (b.at[i] != b.fill)
            return false;
    return true;
}

Block take(std::size_t size, ModelPool pool, unsigned char fill_byte)
{
    Block b{static_cast<unsigned char *>(model_alloc(size, pool)), fill_byte};
    if (b.at)
        fill(b, size);
    return b;
}

}  // namespace

TEST(ModelStorage, EntriesMadeAgainAfterAllWereReleasedLeaveOtherBlocksAlone)
{
    constexpr std::size_t kSize = 32;  // a set entry's size, and a general block of the same size
    constexpr int kMany = 5000;        // several slabs of each
    std::vector<Block> general, entries;
    for (int i = 0; i < kMany; ++i) {
        entries.push_back(take(kSize, ModelPool::set_entries, 0x11));
        general.push_back(take(kSize, ModelPool::general, static_cast<unsigned char>(0x40 + i % 64)));
        ASSERT_TRUE(entries.back().at && general.back().at);
    }
    // Every entry released, out of order; then more entries than before, past the old slabs, and
    // more general blocks.
    for (int i = kMany - 1; i >= 0; i -= 2)
        model_free(entries[static_cast<std::size_t>(i)].at);
    for (int i = kMany - 2; i >= 0; i -= 2)
        model_free(entries[static_cast<std::size_t>(i)].at);
    entries.clear();
    for (int i = 0; i < 2 * kMany; ++i) {
        entries.push_back(take(kSize, ModelPool::set_entries, static_cast<unsigned char>(0x80 + i % 64)));
        general.push_back(take(kSize, ModelPool::general, static_cast<unsigned char>(0xc0 + i % 64)));
        ASSERT_TRUE(entries.back().at && general.back().at);
    }

    std::set<std::uintptr_t> starts;
    for (const Block &b : general) {
        EXPECT_TRUE(intact(b, kSize));
        starts.insert(reinterpret_cast<std::uintptr_t>(b.at));
    }
    for (const Block &b : entries) {
        EXPECT_TRUE(intact(b, kSize));
        starts.insert(reinterpret_cast<std::uintptr_t>(b.at));
    }
    EXPECT_EQ(starts.size(), general.size() + entries.size());

    for (const Block &b : entries)
        model_free(b.at);
    for (const Block &b : general)
        model_free(b.at);
}

// The slabs of a pool whose blocks were all released go to whichever pool cuts a slab next, of
// any block size: the blocks cut from them must not overlap what is still in use, and a slab
// handed over must be recognised as the new pool's when its blocks are released.
TEST(ModelStorage, SlabsOfAnEmptiedPoolServeAnotherPoolOfAnotherSize)
{
    constexpr int kMany = 6000;  // several slabs of 32-byte entries
    struct Case { ModelPool pool; std::size_t size; } cases[] = {
        {ModelPool::nodes, 56}, {ModelPool::nodes, 24}, {ModelPool::general, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<Block> kept, entries, after;
        for (int i = 0; i < kMany; ++i) {
            entries.push_back(take(32, ModelPool::set_entries, 0x21));
            kept.push_back(take(40, ModelPool::general, static_cast<unsigned char>(0x30 + i % 64)));
            ASSERT_TRUE(entries.back().at && kept.back().at);
        }
        for (const Block &b : entries)
            model_free(b.at);
        entries.clear();
        for (int i = 0; i < 2 * kMany; ++i) {  // the other pool, then entries again beside it
            after.push_back(take(c.size, c.pool, static_cast<unsigned char>(0x90 + i % 64)));
            if (i % 2)
                entries.push_back(take(32, ModelPool::set_entries, static_cast<unsigned char>(0xd0 + i % 32)));
            ASSERT_TRUE(after.back().at && (entries.empty() || entries.back().at));
        }
        std::set<std::uintptr_t> starts;
        for (const Block &b : kept) {
            EXPECT_TRUE(intact(b, 40));
            starts.insert(reinterpret_cast<std::uintptr_t>(b.at));
        }
        for (const Block &b : after) {
            EXPECT_TRUE(intact(b, c.size));
            starts.insert(reinterpret_cast<std::uintptr_t>(b.at));
        }
        for (const Block &b : entries) {
            EXPECT_TRUE(intact(b, 32));
            starts.insert(reinterpret_cast<std::uintptr_t>(b.at));
        }
        EXPECT_EQ(starts.size(), kept.size() + after.size() + entries.size());
        // Released in turn and taken again: each block goes back to its own size's free list.
        for (std::size_t i = 0; i < after.size(); i += 2)
            model_free(after[i].at);
        for (std::size_t i = 0; i < after.size(); i += 2) {
            after[i] = take(c.size, c.pool, 0x77);
            ASSERT_TRUE(after[i].at);
        }
        for (const Block &b : kept)
            EXPECT_TRUE(intact(b, 40));
        for (const Block &b : entries)
            EXPECT_TRUE(intact(b, 32));
        for (const Block &b : entries)
            model_free(b.at);
        for (const Block &b : after)
            model_free(b.at);
        for (const Block &b : kept)
            model_free(b.at);
    }
}
