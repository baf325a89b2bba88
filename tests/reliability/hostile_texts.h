// hostile_texts.h: hostile grammar texts for the reliability tests: random bytes, random token
// soup, very long symbols, texts at the parser's stack limits, and the byte classes of the
// notation to judge a byte by.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

enum class ByteClass { Letter, SymbolCharacter, LineFeed, Bar, Other };
ByteClass byte_class(int byte);  // the class of a byte value 0-255 in the notation

std::string random_bytes(uint64_t seed, std::size_t size);  // any byte values
// Random productions over a few names, some spoiled: accepted, rejected and duplicate-rule texts.
std::string token_soup(uint64_t seed, int productions);
std::string long_symbol(std::size_t length);  // one run of letters, not all the same
std::string name(int i);                      // the i-th of distinct names made of letters

struct LimitCase {
    const char *name;            // what is counted
    std::string (*text)(int n);  // the text with n of the counted items
    int limit;                   // the largest n that the parser accepts
};
const std::vector<LimitCase> &limit_cases();

}  // namespace hostile
