// byte_classes.h: the classes of bytes that make grammar symbols: letters, which run together
// into one symbol, and the symbol characters, each a symbol of its own. Every other byte but
// "::=", "|" and the line feed separates. Kept beside the scanner, whose rules a test checks
// against these functions for every byte.
#pragma once
#include <string_view>

// A-Z and a-z only: no digit, no byte from 128 up.
constexpr bool is_symbol_letter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The fifteen characters that are each a symbol by themselves.
constexpr bool is_symbol_character(unsigned char b)
{
    switch (b) {
    case '(': case ')': case '*': case '+': case '-': case '/': case ':': case ';':
    case '<': case '=': case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

// Whether `name` is one run of letters, so that a grammar file reads it back as one symbol.
constexpr bool is_letters_only(std::string_view name)
{
    for (char c : name)
        if (!is_symbol_letter(static_cast<unsigned char>(c)))
            return false;
    return !name.empty();
}
