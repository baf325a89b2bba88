// storage.cpp: the grammar model's allocation function, with a test hook that makes one
// chosen call fail. storage_failed is cleared by reset_grammar().
#include "engine/model/storage.h"

#include <cstdlib>

int storage_failed = 0;

static long alloc_calls = 0;    // calls of model_alloc so far
static long fail_at_call = 0;   // the call number that is to fail; 0 for none

void *model_alloc(std::size_t size)
{
    ++alloc_calls;
    void *block = nullptr;
    if (fail_at_call == 0 || alloc_calls != fail_at_call)
        block = std::malloc(size ? size : 1);
    if (!block)
        storage_failed = 1;
    return block;
}

void model_free(void *block)
{
    std::free(block);
}

void model_alloc_fail_at(long k)
{
    fail_at_call = k > 0 ? alloc_calls + k : 0;
}

long model_alloc_calls()
{
    return alloc_calls;
}
