// set_pool.cpp: interned lookahead sets. Answers "which id has this set" in one hash look-up,
// where comparing with every set kept so far would cost a pass over them; LR(1) states are
// told apart by the ids of their kernel items' sets, and LALR(1) merges by them.
#include <algorithm>
#include <iterator>

#include "engine/lr/lr.h"

namespace lr {

std::size_t SetPool::Hash::operator()(const std::vector<int32_t> &v) const
{
    std::size_t h = v.size() * 0x9e3779b97f4a7c15ULL;
    for (int32_t x : v)
        h = (h ^ static_cast<std::size_t>(x)) * 0x100000001b3ULL;
    return h;
}

int32_t SetPool::intern(std::vector<int32_t> &&set)
{
    auto found = ids_.find(set);
    if (found != ids_.end())
        return found->second;
    if (budget)
        budget->charge(2 * set.size() * sizeof(int32_t) + 96);  // the set, its key, the nodes
    const auto id = static_cast<int32_t>(sets_.size());
    sets_.push_back(set);
    ids_.emplace(std::move(set), id);
    return id;
}

int32_t SetPool::empty_set() { return intern({}); }

void unite(std::vector<int32_t> &into, const std::vector<int32_t> &from, std::vector<int32_t> &tmp)
{
    if (from.empty())
        return;
    tmp.clear();
    std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(tmp));
    into.swap(tmp);
}

}  // namespace lr
