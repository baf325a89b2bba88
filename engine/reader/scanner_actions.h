// scanner_actions.h: the functions that scanner.l's actions call, defined in reader.cpp.
// Internal to the reader; the scanner keeps its position and echo stream through them.
#pragma once
#include <cstdio>

#include "engine/reader/reader.h"

int symbol_token(const char *text);  // interns the symbol, appends an occurrence; TOKEN_SYMBOL
int defines_token();                 // begins a rule; TOKEN_DEFINES
int line_end_token();                // closes the pending alternative; TOKEN_LINE_END
int bar_token();                     // closes the pending alternative; TOKEN_BAR
int end_of_input();                  // closes a last alternative; 0
void echo_byte(char byte);           // a skipped byte, counted (and echoed for a test)

// A match of `length` bytes at the cursor. A line feed starts the next line at column 1; every
// other byte is one column. Only the line feed's own rule matches a line feed (the other rules
// match letters, fixed strings of symbol characters or one byte that is not a line feed), so a
// match holds one exactly when it is that one byte, and no match is searched for more.
inline void scanner_advance(const char *text, int length)
{
    match_start = TokenPosition{cursor.line, cursor.column, length};
    if (length == 1 && text[0] == '\n') {
        ++cursor.line;
        cursor.column = 1;
    } else {
        cursor.column += length;
    }
}
void scanner_reset_position();                       // back to line 1, column 1
[[noreturn]] void scanner_flex_fatal(const char *message);  // flex's fatal errors, as ours
// Fills up to `room` bytes from `stream` in reads of at most 8192 bytes; 0 at the end of input.
int scanner_read(FILE *stream, char *buffer, int room);
