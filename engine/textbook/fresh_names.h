// fresh_names.h: the rule by which a name that cannot stand in a grammar file, or a new
// nonterminal, gets a letters-only name that no symbol has: A' → APrim, A'' → APrimPrim, the
// base "Znak" for a symbol character, "X" added while the name is taken. Shared by the readable
// grammar of the driver and the transformations, so that both name alike.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace textbook {

class FreshNames {
public:
    // Every name taken already (the grammar's symbols, a reserved word) is added first.
    void take(const std::string &name) { taken_.insert(name); }
    bool taken(const std::string &name) const { return taken_.count(name) != 0; }

    // `wanted` with "X" added until no symbol or earlier name has it; the result is then taken.
    std::string fresh(const std::string &wanted);
    // A' → APrim, A'' → APrimPrim (a symbol character's names start from "Znak"), made fresh.
    std::string letters_name(const std::string &name);

private:
    std::unordered_set<std::string> taken_;           // names of symbols and names made
    std::unordered_map<std::string, std::size_t> xs_;  // by wanted name: the X's tried so far,
                                                       // so that many names of one base cost
                                                       // one look-up each
};

}  // namespace textbook
