// heap.h: the C heap made ready for a large run of qel-cli, so that the run's arrays fill
// huge pages instead of faulting in one small page at a time.
#pragma once
#include <cstddef>

// Before a run over `input_bytes` bytes whose arrays take about `per_byte` bytes each: a stretch
// of the heap that large made at once and backed by huge pages where the system offers them,
// and blocks below 256 MB taken from the heap (larger ones mapped, so that an output that grows
// by doubling grows in place). Only a hint: refused, the pages stay small; failed, nothing is
// held. Nothing happens outside glibc or for a stretch of under 8 MiB, not even the thresholds.
void prepare_heap(std::size_t input_bytes, std::size_t per_byte);

// Before the default run, the check with the texts of its sets and of the corrected grammar,
// over `input_bytes` bytes: prepare_heap's stretch for the heap's part of it (the model's
// arenas are mapped apart), when the largest stretch holds it; once the stretch cannot hold a
// block of 1 MiB or more, the block is mapped, so that an array that outgrows the stretch by
// doubling leaves no old copy's pages behind. A larger run keeps the heap as the C library sets
// it up, whose large blocks are mapped on their own and give their pages back as they are
// released: beyond a stretch, the heap would keep every released block's pages; there the
// analysis gives the free blocks that it leaves back from 8 MB on (model_set_give_back()).
// A stretch of one huge page is made already (prepare_heap's least is 8 MiB). Only the first
// call with a size of more than 0 counts.
void prepare_check_heap(std::size_t input_bytes);
