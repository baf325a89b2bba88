// sentence.cpp: the sentence's tokens and their terminal ids.
#include "engine/sentence/sentence.h"

#include <unordered_map>

#include "engine/reader/byte_classes.h"

namespace sentence {

// Cuts text into letter runs and single symbol characters, each with its line and byte column,
// then turns those tokens into terminal ids by looking their text up among the grammar's
// terminals, stopping at the first one it cannot find.
std::vector<Token> tokenize(std::string_view text)
{
    std::vector<Token> out;
    int32_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        if (is_symbol_letter(b))
            while (i + n < text.size() && is_symbol_letter(static_cast<unsigned char>(text[i + n])))
                ++n;
        else if (is_symbol_character(b))
            n = 1;
        if (n > 0)
            out.push_back(Token{std::string(text.substr(i, n)), line, column});
        if (b == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        // A separator leaves n at 0 but must still advance one byte, or the loop would never end.
        // In "ab 1c" the column goes 1, 3, 4, 5, so c is at column 5.
        n = n ? n : 1;
        column += static_cast<int32_t>(n);
        i += n;
    }
    return out;
}

std::vector<int32_t> terminal_ids(const textbook::Grammar &g, const std::vector<Token> &tokens,
                                  int32_t &unknown)
{
    std::unordered_map<std::string_view, int32_t> by_name;
    for (int32_t t : g.terminals)
        by_name.emplace(g.names[t], t);
    std::vector<int32_t> ids;
    ids.reserve(tokens.size());
    unknown = -1;
    for (const Token &t : tokens) {
        auto it = by_name.find(t.text);
        if (it == by_name.end()) {
            // One id was pushed per earlier token, so the count is this token's index.
            unknown = static_cast<int32_t>(ids.size());
            return ids;
        }
        ids.push_back(it->second);
    }
    return ids;
}

}  // namespace sentence
