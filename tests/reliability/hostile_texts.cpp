// hostile_texts.cpp: the hostile grammar texts of the reliability tests.
#include "tests/reliability/hostile_texts.h"

#include <cstring>
#include <iterator>
#include <random>

namespace hostile {

// Expects 0 to 255, so a plain char must be cast to unsigned char first. Digits, tabs, carriage
// returns and bytes above 127 match no test and end as Other.
ByteClass byte_class(int byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
        return ByteClass::Letter;
    if (byte == '\n')
        return ByteClass::LineFeed;
    if (byte == '|')
        return ByteClass::Bar;
    // strchr also finds the terminating null of its string, so without the first test byte 0 would
    // count as a symbol character.
    if (byte != 0 && std::strchr("()*+-/:;<=>[]{}", byte))
        return ByteClass::SymbolCharacter;
    return ByteClass::Other;
}

std::string random_bytes(uint64_t seed, std::size_t size)
{
    // The standard fixes this generator's sequence, so a seed gives the same text on every
    // platform and a failing seed can be replayed.
    std::mt19937_64 random(seed);
    std::string out(size, '\0');
    for (char &c : out)
        c = static_cast<char>(random() & 0xff);
    return out;
}

// Productions over a few names, some of them spoiled by a random piece put in or a byte
// taken out, with assorted separators and line ends.
std::string token_soup(uint64_t seed, int productions)
{
    static const char *const names[] = {"A", "B", "C", "E", "x", "yz", "+", "(", ")", ":"};
    static const char *const pieces[] = {"::=", "|", "\n", " ", "\t", "\r", "$", "'", "1",
                                         "\xb9", ":", "=", "A", "B"};
    static const char *const line_ends[] = {"\n", "\r\n", "\n\n", "\r"};
    std::mt19937_64 random(seed);
    auto pick = [&random](const auto &table) { return table[random() % std::size(table)]; };
    std::string out;
    for (int p = 0; p < productions; ++p) {
        // Left sides come from the same ten names as the symbols, so repeated rules are frequent
        // and even "+" can stand before "::=".
        std::string line = std::string(pick(names)) + " ::=";
        for (int alt = 0, alts = 1 + random() % 4; alt < alts; ++alt) {
            line += alt ? " |" : "";
            for (int sym = 0, syms = 1 + random() % 3; sym < syms; ++sym)
                line += std::string(" ") + pick(names);
        }
        // The + 1 lets the piece also land after the last character.
        if (random() % 8 == 0)
            line.insert(random() % (line.size() + 1), pick(pieces));
        // The line holds at least a name and " ::=", so the modulus is never zero.
        if (random() % 16 == 0)
            line.erase(random() % line.size(), 1);
        out += line + (p + 1 < productions ? pick(line_ends) : "");
    }
    return out;
}

std::string long_symbol(std::size_t length)
{
    std::string out(length, 'a');
    // Every seventh letter is a capital: index 0 gives 'A', 1 gives 'b', 28 gives 'C'.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>((i % 7 == 0 ? 'A' : 'a') + i % 26);
    return out;
}

std::string name(int i)
{
    std::string out = "n";
    // Base 26 digits, lowest first: 0 gives "na", 25 "nz", 26 "nab". Testing at the end gives 0
    // its letter.
    do {
        out += static_cast<char>('a' + i % 26);
        i /= 26;
    } while (i > 0);
    return out;
}

// " n0 n1 ... " with `n` names from `from` on, each preceded by `separator`.
static std::string names(int n, const char *separator, int from = 0)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += separator + name(from + i);
    return out;
}

const std::vector<LimitCase> &limit_cases()
{
    // In the alternatives cases "b" is itself the first one, hence n - 1 further names. The
    // lambdas capture nothing, so they convert to the plain function pointer in LimitCase.
    static const std::vector<LimitCase> cases = {
        {"first production's symbols", [](int n) { return "A ::=" + names(n, " ") + "\n"; }, 9996},
        {"later production's symbols", [](int n) { return "A ::= b\nB ::=" + names(n, " "); },
         9994},
        {"first production's alternatives",
         [](int n) { return "A ::= b" + names(n - 1, " | ") + "\n"; }, 4998},
        {"later production's alternatives",
         [](int n) { return "A ::= b\n\nB ::= b" + names(n - 1, " | "); }, 4997},
        {"line ends between productions",
         [](int n) { return "A ::= b" + std::string(n, '\n') + "B ::= c"; }, 9997},
    };
    return cases;
}

}  // namespace hostile
