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
