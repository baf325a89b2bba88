// fresh_names.cpp: letters-only names that no symbol has, made one at a time.
#include "engine/textbook/fresh_names.h"

#include "engine/reader/byte_classes.h"

namespace textbook {

// Names are only ever added to `taken_`, so the X's tried for `wanted` before are all still
// taken: the search goes on from where it stopped, and finds what a search from none would.
std::string FreshNames::fresh(const std::string &wanted)
{
    std::size_t &xs = xs_[wanted];
    std::string name = wanted + std::string(xs, 'X');
    while (taken_.count(name)) {
        name += 'X';
        ++xs;
    }
    taken_.insert(name);
    return name;
}

std::string FreshNames::letters_name(const std::string &name)
{
    std::size_t quote = name.find('\'');
    std::string base = name.substr(0, quote);
    std::string out = is_letters_only(base) ? base : "Znak";
    for (std::size_t i = quote; i < name.size(); ++i)
        if (name[i] == '\'')
            out += "Prim";
    return fresh(out);
}

}  // namespace textbook
