// storage.h: the one allocation function through which the grammar model obtains storage.
// Tests can make the k-th call fail; a failure is remembered in storage_failed until the next
// reset_grammar(), so that the driver never reports success from a run that ran out of storage.
#pragma once
#include <cstddef>

void *model_alloc(std::size_t size);  // null when storage runs out (or a test says so)
void model_free(void *block);         // releases a block from model_alloc; null is ignored

// Process-wide state of the allocator.
extern int storage_failed;  // 1 once an allocation has failed since the last reset_grammar()

// Test hook: the k-th call of model_alloc from now on fails (1 = the next call); 0 turns it off.
// Every later call succeeds again, so one failure is injected per setting.
void model_alloc_fail_at(long k);
// Number of model_alloc calls made since the process started (for sweeping k in tests).
long model_alloc_calls();
