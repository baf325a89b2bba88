// storage.cpp: the grammar model's allocation function, with a test hook that makes one
// chosen call fail. storage_failed is cleared by reset_grammar().
// Small blocks (nodes, cells, set entries, short names) come from slabs of 64 KB, one free list
// per pool and size rounded up to 8 bytes, so that they cost no header each and lie in the order
// they were made. The slabs of the set entries and of the nodes are cut again from the first
// once no block of theirs is in use; once every small block is released again, as at the end of
// reset_grammar(), the slabs are forgotten and the first arenas kept for the next run
// (KEPT_ARENAS), the rest given back to the system. Under AddressSanitizer every block comes
// from malloc, so that the sanitizer sees each one.
#include "engine/model/storage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int storage_failed = 0;
long alloc_calls = 0;
long fail_at_call = 0;

// ==== slabs of small blocks ====

using namespace model_slabs;

SlabHeap slab_heap{};

namespace {

std::size_t id_slot(std::uintptr_t id, std::size_t slots)
{
    return static_cast<std::size_t>(id * 0x9E3779B97F4A7C15ull >> 32) & (slots - 1);
}

bool is_arena_id(std::uintptr_t id)
{
    if (!slab_heap.arena_ids)
        return false;
    for (std::size_t i = id_slot(id, slab_heap.arena_id_slots);; i = (i + 1) & (slab_heap.arena_id_slots - 1))
        if (slab_heap.arena_ids[i] == id)
            return true;
        else if (slab_heap.arena_ids[i] == 0)
            return false;
}

void place_id(std::uintptr_t *ids, std::size_t slots, std::uintptr_t id)
{
    std::size_t i = id_slot(id, slots);
    while (ids[i])
        i = (i + 1) & (slots - 1);
    ids[i] = id;
}

// Called before the arena joins `slab_heap.arenas`, which holds slab_heap.arena_count of them.
bool remember_arena(std::uintptr_t id)
{
    if (2 * (slab_heap.arena_count + 1) > slab_heap.arena_id_slots) {
        std::size_t slots = slab_heap.arena_id_slots ? 2 * slab_heap.arena_id_slots : 64;
        auto *ids = static_cast<std::uintptr_t *>(std::calloc(slots, sizeof(std::uintptr_t)));
        if (!ids)
            return false;
        for (std::size_t i = 0; i < slab_heap.arena_id_slots; ++i)
            if (slab_heap.arena_ids[i])
                place_id(ids, slots, slab_heap.arena_ids[i]);
        std::free(slab_heap.arena_ids);
        slab_heap.arena_ids = ids;
        slab_heap.arena_id_slots = slots;
    }
    place_id(slab_heap.arena_ids, slab_heap.arena_id_slots, id);
    return true;
}

// An arena of ARENA_BYTES whose address is a multiple of ARENA_BYTES; null without memory. Where
// the system maps memory, mapped on its own: an aligned block from the C heap would leave up to
// an arena's worth of free heap before it, which the heap's bookkeeping touches, and would take
// the heap's pages that other blocks could reuse. A mapping of the arena's size comes aligned
// from a system that aligns mappings of a huge page or more (Linux from 6.7 with huge pages);
// otherwise one of twice the size is made and its ends given back.
void *map_arena()
{
#if defined(__linux__)
    void *mapped = mmap(nullptr, ARENA_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(mapped) % ARENA_BYTES == 0)
        return mapped;
    munmap(mapped, ARENA_BYTES);
    mapped = mmap(nullptr, 2 * ARENA_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                  -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t arena = (start + ARENA_BYTES - 1) & ~(ARENA_BYTES - 1);
    if (arena > start)
        munmap(mapped, arena - start);
    munmap(reinterpret_cast<void *>(arena + ARENA_BYTES), start + ARENA_BYTES - arena);
    return reinterpret_cast<void *>(arena);
#else
    return std::aligned_alloc(ARENA_BYTES, ARENA_BYTES);
#endif
}

void unmap_arena(void *arena)
{
#if defined(__linux__)
    munmap(arena, ARENA_BYTES);
#else
    std::free(arena);
#endif
}

bool new_arena()
{
    if (slab_heap.arenas_in_use < slab_heap.arena_count) {  // one kept from an earlier run
        char *arena = static_cast<char *>(slab_heap.arenas[slab_heap.arenas_in_use++]);
        slab_heap.arena_cut = arena;
        slab_heap.arena_end = arena + ARENA_BYTES;
        return true;
    }
    if (slab_heap.arena_count == slab_heap.arena_room) {
        std::size_t room = slab_heap.arena_room ? 2 * slab_heap.arena_room : 16;
        auto *bigger = static_cast<void **>(std::realloc(slab_heap.arenas, room * sizeof(void *)));
        if (!bigger)
            return false;
        slab_heap.arenas = bigger;
        slab_heap.arena_room = room;
    }
    void *arena = map_arena();
    if (!arena)
        return false;
    if (!remember_arena(reinterpret_cast<std::uintptr_t>(arena) / ARENA_BYTES)) {
        unmap_arena(arena);
        return false;
    }
#ifdef MADV_HUGEPAGE
    if (slab_heap.arena_count > 0 || slab_heap.huge_first_arena)
        madvise(arena, ARENA_BYTES, MADV_HUGEPAGE);  // a hint; refused, the pages stay small
#endif
    slab_heap.arenas[slab_heap.arena_count++] = arena;
    slab_heap.arenas_in_use = slab_heap.arena_count;
    slab_heap.arena_cut = static_cast<char *>(arena);
    slab_heap.arena_end = slab_heap.arena_cut + ARENA_BYTES;
    return true;
}

// The next slab for blocks of one size in one pool: one of its own to cut again, else a spare
// one (any pool's, whose blocks were all released), else a new one; false without storage.
bool next_slab(int pool, int size_class)
{
    SizePool &p = slab_heap.pools[pool][size_class];
    char *slab;
    if (p.next_slab < p.slab_count) {
        slab = p.slabs[p.next_slab++];
    } else {
        if (p.slab_count == p.slab_room) {
            std::size_t room = p.slab_room ? 2 * p.slab_room : 16;
            auto *bigger = static_cast<char **>(std::realloc(p.slabs, room * sizeof(char *)));
            if (!bigger)
                return false;
            p.slabs = bigger;
            p.slab_room = room;
        }
        if (slab_heap.spare_count > 0) {
            slab = slab_heap.spare_slabs[--slab_heap.spare_count];
        } else {
            if (slab_heap.arena_cut == slab_heap.arena_end && !new_arena())
                return false;
            slab = slab_heap.arena_cut;
            slab_heap.arena_cut += SLAB_BYTES;
        }
        auto *head = reinterpret_cast<SlabHead *>(slab);
        head->size_class = size_class;
        head->pool = pool;
        p.slabs[p.slab_count++] = slab;
        p.next_slab = p.slab_count;
    }
    p.cut = slab + LARGEST_SMALL;
    p.end = slab + SLAB_BYTES;
    return true;
}

void *small_alloc(std::size_t size, int pool)
{
    int size_class = static_cast<int>((size ? size - 1 : 0) / 8);
    SizePool &p = slab_heap.pools[pool][size_class];
    void *block = p.free;
    if (block) {
        p.free = p.free->next;
    } else {
        std::size_t bytes = static_cast<std::size_t>(size_class + 1) * 8;
        if ((!p.cut || p.cut + bytes > p.end) && !next_slab(pool, size_class))
            return nullptr;
        block = p.cut;
        p.cut += bytes;
    }
    ++slab_heap.small_blocks_in_use;
    ++slab_heap.pool_blocks_in_use[pool];
    return block;
}

// Called once no small block is in use: every slab is forgotten, the first KEPT_ARENAS arenas
// wait for the next blocks (cut again from the first), the rest go back to the system. A kept
// arena holds no block, so small_free() never meets its address; its id stays in the table.
void release_slabs()
{
    std::size_t kept = slab_heap.arena_count < KEPT_ARENAS ? slab_heap.arena_count : KEPT_ARENAS;
    for (std::size_t i = kept; i < slab_heap.arena_count; ++i)
        unmap_arena(slab_heap.arenas[i]);
    if (kept < slab_heap.arena_count) {  // the table of ids made again for the arenas kept
        std::memset(slab_heap.arena_ids, 0, slab_heap.arena_id_slots * sizeof(std::uintptr_t));
        for (std::size_t i = 0; i < kept; ++i)
            place_id(slab_heap.arena_ids, slab_heap.arena_id_slots,
                     reinterpret_cast<std::uintptr_t>(slab_heap.arenas[i]) / ARENA_BYTES);
    }
    slab_heap.arena_count = kept;
    slab_heap.arenas_in_use = 0;
    slab_heap.arena_cut = slab_heap.arena_end = nullptr;
    for (auto &by_class : slab_heap.pools)
        for (SizePool &p : by_class)
            std::free(p.slabs);
    std::memset(slab_heap.pools, 0, sizeof slab_heap.pools);
    std::memset(slab_heap.pool_blocks_in_use, 0, sizeof slab_heap.pool_blocks_in_use);
    std::free(slab_heap.spare_slabs);
    slab_heap.spare_slabs = nullptr;
    slab_heap.spare_count = slab_heap.spare_room = 0;
}

// Every kept arena back to the system while no small block is in use.
void release_kept_arenas()
{
    for (std::size_t i = 0; i < slab_heap.arena_count; ++i)
        unmap_arena(slab_heap.arenas[i]);
    std::free(slab_heap.arenas);
    slab_heap.arenas = nullptr;
    slab_heap.arena_count = slab_heap.arenas_in_use = slab_heap.arena_room = 0;
    std::free(slab_heap.arena_ids);
    slab_heap.arena_ids = nullptr;
    slab_heap.arena_id_slots = 0;
}

// No block of the pool is in use: its free lists are dropped and its slabs become spares, cut
// again from the first by whichever pool needs a slab next (the rows made again after the
// correction, say, take the slabs of the rows before it, and the new nodes take the rest), so
// that the next blocks lie in the order they are made. Without room for the spares the pool
// keeps its slabs to cut again itself.
void rewind_pool(int pool)
{
    std::size_t slabs = 0;
    for (const SizePool &p : slab_heap.pools[pool])
        slabs += p.slab_count;
    bool share = slab_heap.spare_count + slabs <= slab_heap.spare_room;
    if (!share) {
        std::size_t room = 2 * (slab_heap.spare_count + slabs);
        if (auto *bigger = static_cast<char **>(std::realloc(slab_heap.spare_slabs, room * sizeof(char *)))) {
            slab_heap.spare_slabs = bigger;
            slab_heap.spare_room = room;
            share = true;
        }
    }
    for (SizePool &p : slab_heap.pools[pool]) {
        p.free = nullptr;
        p.cut = p.end = nullptr;
        p.next_slab = 0;
        if (!share)
            continue;
        for (std::size_t i = p.slab_count; i-- > 0;)  // taken from the end: the first slab first
            slab_heap.spare_slabs[slab_heap.spare_count++] = p.slabs[i];
        p.slab_count = 0;
    }
}

// Releases `block` if a slab holds it; false for a block from malloc.
bool small_free(void *block)
{
    auto address = reinterpret_cast<std::uintptr_t>(block);
    if (!is_arena_id(address / ARENA_BYTES))
        return false;
    auto *slab = reinterpret_cast<SlabHead *>(address / SLAB_BYTES * SLAB_BYTES);
    SizePool &p = slab_heap.pools[slab->pool][slab->size_class];
    auto *freed = static_cast<FreeBlock *>(block);
    freed->next = p.free;
    p.free = freed;
    --slab_heap.pool_blocks_in_use[slab->pool];
    if (--slab_heap.small_blocks_in_use == 0)
        release_slabs();
    else if (slab->pool != 0 && slab_heap.pool_blocks_in_use[slab->pool] == 0)
        rewind_pool(slab->pool);
    return true;
}

}  // namespace

// ==== the model's allocation function ====

void *model_alloc_slow(std::size_t size, ModelPool pool)
{
    ++alloc_calls;
    void *block = nullptr;
    if (fail_at_call == 0 || alloc_calls != fail_at_call)
        block = QEL_MODEL_SLABS && size <= LARGEST_SMALL ? small_alloc(size, static_cast<int>(pool))
                                                         : std::malloc(size ? size : 1);
    if (!block)
        storage_failed = 1;
    return block;
}

void model_free(void *block)
{
    if (block && !(QEL_MODEL_SLABS && small_free(block)))
        std::free(block);
}

bool model_release_pool(ModelPool pool, long blocks)
{
#if QEL_MODEL_SLABS
    int p = static_cast<int>(pool);
    if (p == 0 || slab_heap.pool_blocks_in_use[p] != blocks)
        return false;
    slab_heap.small_blocks_in_use -= blocks;
    slab_heap.pool_blocks_in_use[p] = 0;
    if (slab_heap.small_blocks_in_use == 0)
        release_slabs();
    else
        rewind_pool(p);
    return true;
#else
    (void)pool;
    (void)blocks;
    return false;
#endif
}

namespace {
std::size_t give_back_worth = MODEL_GIVE_BACK_WORTH;
bool heap_top_kept = false;
}  // namespace

// The free blocks are given back only when they come to the worth: 32 MB by default, since
// trimming after every computation made repeated runs of 20000 rules in one process half as slow
// again (1.6 million page faults against 17000), while a grammar of 10^6 rules leaves some 24 MB
// of its indexes free in the heap's middle and, depending on which block happens to stand above
// them, up to 44 MB more at its top. The top counts unless it is kept: left, it holds the
// closures' pages while the report's set lines come on fresh ones.
void model_give_back_free_storage(std::size_t worth)
{
#if defined(__GLIBC__) && defined(__GLIBC_MINOR__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t kept = heap_top_kept ? heap.keepcost : 0;
    if (heap.fordblks - kept >= worth)
        malloc_trim(kept);  // the top's bytes kept as its pad, or none
#else
    (void)worth;
#endif
}

void model_give_back_free_storage()
{
    model_give_back_free_storage(give_back_worth);
}

void model_set_give_back(std::size_t worth, bool keep_top)
{
    give_back_worth = worth;
    heap_top_kept = keep_top;
}

void model_release_kept_storage()
{
    if (QEL_MODEL_SLABS && slab_heap.small_blocks_in_use == 0)
        release_kept_arenas();
}

void model_expect_text_bytes(std::size_t bytes)
{
    constexpr std::size_t HUGE_FIRST_ARENA = std::size_t(16) << 10;
    slab_heap.huge_first_arena = bytes >= HUGE_FIRST_ARENA;
}

void model_alloc_fail_at(long k)
{
    fail_at_call = k > 0 ? alloc_calls + k : 0;
}

long model_alloc_calls()
{
    return alloc_calls;
}
