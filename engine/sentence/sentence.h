// sentence.h: a sentence to try on a grammar: its tokens, cut by the grammar notation's byte
// classes, matched to the grammar's terminals, and the derivation tree that a parser builds.
// Holds no process-wide state; works on textbook::Grammar copies only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/textbook/textbook.h"

namespace sentence {

// One token of a sentence.
struct Token {
    std::string text;  // a run of letters or one symbol character
    int32_t line;      // from 1
    int32_t column;    // from 1, in bytes
};

// Cuts `text` into tokens: a run of ASCII letters, or one symbol character; every other byte
// (blanks, digits, "|", line feeds, bytes from 128 up) separates.
std::vector<Token> tokenize(std::string_view text);

// The tokens as terminal ids of `g`; the index of the first token that is no terminal of `g`
// (a nonterminal, or a name the grammar never uses) in `unknown`, or -1 when all are.
std::vector<int32_t> terminal_ids(const textbook::Grammar &g, const std::vector<Token> &tokens,
                                  int32_t &unknown);

// A derivation tree.
struct Tree {
    struct Node {
        int32_t symbol;                 // symbol id in the grammar
        int32_t token;                  // a terminal's token index; -1 for a nonterminal
        int32_t alternative;            // a nonterminal's alternative in its rule; -1 for a leaf
        std::vector<int32_t> children;  // node indexes, left to right; none for the empty word
    };
    std::vector<Node> nodes;
    int32_t root = -1;  // the start symbol's node
};

}  // namespace sentence
