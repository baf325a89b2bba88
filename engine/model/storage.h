// storage.h: the one allocation function through which the grammar model obtains storage.
// Tests can make the k-th call fail; a failure is remembered in storage_failed until the next
// reset_grammar(), so that the driver never reports success from a run that ran out of storage.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/model/slab_heap.h"

// Where a small block comes from. Set entries, and grammar nodes with their cells, have slabs
// of their own: once every block of such a pool has been released (all rows freed before they
// are made again), the next blocks are cut afresh, in order, from the same slabs, rather than
// taken one by one from a scattered free list.
enum class ModelPool { general, set_entries, nodes };

inline void *model_alloc(std::size_t size, ModelPool pool = ModelPool::general);  // null when
                                                        // storage runs out (or a test says so)
void model_free(void *block);         // releases a block from model_alloc; null is ignored
// model_alloc's every other case: a new slab, a large block, a failure a test asked for. Counts
// the call as model_alloc does.
void *model_alloc_slow(std::size_t size, ModelPool pool);

// Releasing a pool at once. The holder of a pool's blocks counts them; when its count equals the
// blocks of the pool in use, it holds every one of them and model_release_pool() gives them all
// back as model_free() on each would. False, with nothing released, when the counts differ or
// blocks are not kept in pools (then each is to be released on its own). The one holder that
// does so is the node registry (free_all_nodes()): it owns a node and a cell per registered node
// while no node from elsewhere is registered and NodeStack holds no cell, and counts them.
bool model_release_pool(ModelPool pool, long blocks);

// Process-wide state of the allocator.
extern int storage_failed;   // 1 once an allocation has failed since the last reset_grammar()
extern long alloc_calls;     // calls of model_alloc so far
extern long fail_at_call;    // the call number that is to fail; 0 for none
extern SlabHeap slab_heap;   // the slabs of small blocks, their pools and arenas (storage.cpp)

// A small block from its size's free list or the open slab of its pool, no call made; the rest
// goes to model_alloc_slow.
inline void *model_alloc(std::size_t size, ModelPool pool)
{
#if QEL_MODEL_SLABS
    if (fail_at_call == 0 && size - 1 < model_slabs::LARGEST_SMALL) {
        const std::size_t size_class = (size - 1) / 8;
        const int p = static_cast<int>(pool);
        model_slabs::SizePool &sizes = slab_heap.pools[p][size_class];
        void *block;
        if (sizes.free) {
            block = sizes.free;
            sizes.free = sizes.free->next;
        } else if (sizes.cut && sizes.cut + (size_class + 1) * 8 <= sizes.end) {
            block = sizes.cut;
            sizes.cut += (size_class + 1) * 8;
        } else {
            return model_alloc_slow(size, pool);
        }
        ++alloc_calls;
        ++slab_heap.small_blocks_in_use;
        ++slab_heap.pool_blocks_in_use[p];
        return block;
    }
#endif
    return model_alloc_slow(size, pool);
}

// The text about to be read has `bytes` bytes. From 16 KiB on, the first arena of the model's
// blocks is offered for huge pages too: one page fault instead of hundreds (lang at 1000 rules,
// 50 KB: 600 faults to 215, a fifth of its time), for a 2 MiB page that such a text fills in
// part (at most 1.7 MB more; from 486 KB every benchmark family fills it). A smaller text's
// first arena stays in small pages.
void model_expect_text_bytes(std::size_t bytes);

// Gives the pages of the C heap's free blocks back to the system (glibc's malloc_trim) when they
// come to `worth` bytes or more; nothing elsewhere. The heap's top goes back with them, unless the
// process keeps it (model_set_give_back()): then only the blocks below it count and go.
void model_give_back_free_storage(std::size_t worth);
// The same with the process's worth: compute_sets() calls it once its indexes are released,
// whose pages, touched and freed in the heap, would otherwise stay with the process while the
// report's text is made.
void model_give_back_free_storage();

// The process's give-back, until told: from 32 MB free on, the heap's top with the rest, as
// for a window that checks again and again (pages trimmed away cost a page fault each when the
// next check touches them again). A process that made a stretch at the heap's top for its run
// keeps the top (qel-cli, cli/heap.h); one that checks once and leaves its records to its end,
// with no stretch, can give back less.
constexpr std::size_t MODEL_GIVE_BACK_WORTH = std::size_t(32) << 20;
void model_set_give_back(std::size_t worth, bool keep_top);

// The arenas kept for the next run go back to the system now (while no small block is in use;
// otherwise nothing happens). For a process that checks once, as qel-cli does, before what it
// does with the results.
void model_release_kept_storage();

// Test hook: the k-th call of model_alloc from now on fails (1 = the next call); 0 turns it off.
// Every later call succeeds again, so one failure is injected per setting.
void model_alloc_fail_at(long k);
// Number of model_alloc calls made since the process started (for sweeping k in tests).
long model_alloc_calls();

// The allocator of the model's indexes (hash maps and arrays beside the lists), so that their
// storage too comes from model_alloc. It throws std::bad_alloc as containers expect; every
// operation that grows an index catches it, so that nothing is thrown out of the model.
template <class T>
struct ModelAllocator {
    using value_type = T;
    ModelAllocator() = default;
    template <class U>
    ModelAllocator(const ModelAllocator<U> &) noexcept {}
    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        if (void *block = model_alloc(n * sizeof(T)))
            return static_cast<T *>(block);
        throw std::bad_alloc();
    }
    void deallocate(T *block, std::size_t) noexcept { model_free(block); }
    template <class U>
    bool operator==(const ModelAllocator<U> &) const noexcept { return true; }
};

template <class T>
using ModelVector = std::vector<T, ModelAllocator<T>>;
template <class K, class V>
using ModelMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>,
                                    ModelAllocator<std::pair<const K, V>>>;
template <class K>
using ModelSet = std::unordered_set<K, std::hash<K>, std::equal_to<K>, ModelAllocator<K>>;
