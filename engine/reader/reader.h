// reader.h: the grammar reader, a flex scanner whose token actions build the grammar store
// and a bison parser without actions that accepts or rejects the token sequence.
// The scanner's buffer, input stream and position are process-wide state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Token codes returned by scan_token().
enum {
    END_OF_INPUT = 0,
    TOKEN_DEFINES = 259,   // "::="
    TOKEN_LINE_END = 260,  // one line feed
    TOKEN_BAR = 261,       // "|"
    TOKEN_SYMBOL = 262,    // a run of letters or one symbol character
};

int scan_token();                        // next token's code, its action performed; 0 at the end
void scanner_restart(FILE *stream);      // drop buffered text, read `stream` next
[[noreturn]] void scanner_fatal(const char *message);  // message and "\n" to stderr, exit(2)
// Skipped bytes are counted and written nowhere: never to a descriptor that the process did not
// open for them (a closed standard output may be a window's display connection, a pipe that
// nobody reads blocks). A test may ask for them on `stream`; null discards them again.
void scanner_set_echo(FILE *stream);
uint64_t scanner_skipped_bytes();        // skipped since the last restart

// Position of the token returned last (line and column from 1, column in bytes) and its length.
// 64-bit: one line may hold more than 2^31 bytes.
struct TokenPosition {
    int64_t line;
    int64_t column;
    int32_t length;  // bytes of the token's text; 0 for the end of input
};
TokenPosition scanner_last_token();
// Where the left-hand side of production `index` (from 0, in the order of the text) stands, as
// read; {1, 1, 0} for a production not read (or not noted for want of storage).
TokenPosition production_start(int32_t index);
void forget_production_starts();  // releases them; the driver calls it at the end of every run

// The longest symbol the reader takes in: the scanner keeps its room's size in an int and
// doubles it for a long token, so a longer run of letters would overflow it and end the process.
inline constexpr std::size_t LONGEST_SYMBOL = (std::size_t{1} << 30) - 2;
// 1 when the text holds a symbol longer than LONGEST_SYMBOL, which the reader does not take in
// (the caller asks before reading the text); else 0.
int has_overlong_symbol(const char *text, std::size_t length);

// Process-wide state of the reader, beside flex's own buffer and input stream (scanner.l), the
// echo stream and the count of skipped bytes (reader.cpp) and the production starts (production_starts.cpp, with their reset):
extern TokenPosition cursor;       // the byte after the last match
extern TokenPosition match_start;  // start and length of the last match, token or not
extern TokenPosition last_token;   // the token returned last
extern int (*parse_failure_hook)(const char *message);  // where the parser reports its failure

int parse_grammar();                      // 0 accepted, 1 syntax error, 2 stack overflow
int parse_error_hook(const char *message);  // "parse error" or "parser stack overflow"; returns 1
// Test hook: the function that the parser reports its failure to; null restores parse_error_hook.
void parser_set_error_hook(int (*hook)(const char *message));
