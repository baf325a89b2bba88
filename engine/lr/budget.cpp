// budget.cpp: the memory bound of one analysis (see lr.h).
#include <new>

#include "engine/lr/lr.h"

namespace lr {

void Budget::charge(std::size_t bytes)
{
    used_ += bytes;
    if (used_ > max_)
        throw std::bad_alloc();
}

}  // namespace lr
