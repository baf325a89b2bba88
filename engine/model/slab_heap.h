// slab_heap.h: the bookkeeping of the model's small blocks (storage.cpp), in a header of its own
// so that model_alloc's common case, a block from a free list or cut from the open slab, is
// inline at every call (storage.h) and only a new slab or a large block costs a call.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define QEL_MODEL_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_MODEL_SLABS 0
#endif
#endif
#ifndef QEL_MODEL_SLABS
#define QEL_MODEL_SLABS 1
#endif

namespace model_slabs {

constexpr std::size_t SLAB_BYTES = 64 * 1024;  // size and alignment of a slab
constexpr std::size_t LARGEST_SMALL = 64;      // larger blocks come from malloc
constexpr int CLASSES = LARGEST_SMALL / 8;     // block sizes 8, 16, ..., 64

// A released small block, on its size's free list.
struct FreeBlock {
    FreeBlock *next;  // the next free block of the same size
};

// The start of every slab.
struct SlabHead {
    int size_class;  // blocks of (size_class + 1) * 8 bytes
    int pool;        // the ModelPool it belongs to
};

constexpr int POOLS = 3;  // ModelPool::general, ModelPool::set_entries, ModelPool::nodes

// One size of block in one pool: its free list, the slab being cut into blocks, and every slab
// it has had, so that they can be cut again, by any pool, once none of their blocks is in use.
struct SizePool {
    FreeBlock *free;        // released blocks of this size
    char *cut;              // the next block not yet handed out in the current slab; null: none
    char *end;              // the end of that slab
    char **slabs;           // the slabs in the order they were made (plain malloc)
    std::size_t slab_count; // slabs in `slabs`
    std::size_t slab_room;  // room in `slabs`
    std::size_t next_slab;  // the next of them to cut again; slab_count when none is left
};

// Slabs are cut from arenas of 2 MB, each but the first offered to the system for huge pages,
// which saves most page faults of a large grammar and none of a small one's memory; the first
// too when the text is 16 KiB or more (model_expect_text_bytes).
constexpr std::size_t ARENA_BYTES = 32 * SLAB_BYTES;
// Arenas kept for the next run once every small block is released (the window checks one text
// after another): their pages are the process's already, so the next run's nodes cost no page
// faults. Enough for a grammar of some 20000 rules; a larger one's further arenas go back.
constexpr std::size_t KEPT_ARENAS = 32;

}  // namespace model_slabs

// The slabs' bookkeeping: the pools by size, the arenas and the table of their addresses.
// arena_ids holds each arena's first byte divided by ARENA_BYTES, open-addressed, zero marking a
// free slot: a block lies in a slab exactly when its arena is there. It stays small (two slots
// per arena of 2 MB) so that the test of each release finds it in the cache, and comes from plain
// malloc, so that it does not count as the model's storage.
struct SlabHeap {
    model_slabs::SizePool pools[model_slabs::POOLS][model_slabs::CLASSES];  // by pool and size class
    long small_blocks_in_use;        // small blocks handed out and not yet released
    long pool_blocks_in_use[model_slabs::POOLS];  // the same by pool
    void **arenas;                   // every arena, from plain malloc: those in use, then those kept
    std::size_t arena_count;         // arenas in `arenas`
    std::size_t arenas_in_use;       // the first of them that slabs are cut from; the rest wait
    std::size_t arena_room;          // room in `arenas`
    char *arena_cut;                 // the next slab not yet cut from the newest arena
    char *arena_end;                 // the end of that arena
    std::uintptr_t *arena_ids;       // arenas by address / ARENA_BYTES, open-addressed; 0: free
    std::size_t arena_id_slots;      // a power of two, or 0
    char **spare_slabs;              // slabs of pools with no block in use, for any pool to cut
    std::size_t spare_count;         // slabs in `spare_slabs`, taken from the end
    std::size_t spare_room;          // room in `spare_slabs` (plain malloc)
    bool huge_first_arena;           // the first arena offered for huge pages too
};
