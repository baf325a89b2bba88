// reader.cpp: the scanner's token actions, which build the grammar store through the model's
// builders, with the scanner's position and echo stream, and the parser's error hook.
// Process-wide state: the position of the cursor and of the last token, the echo stream.
#include "engine/reader/reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_table.h"
#include "engine/reader/byte_classes.h"
#include "engine/reader/production_starts.h"
#include "engine/reader/scanner_actions.h"

static FILE *echo_stream = nullptr;        // skipped bytes go here for a test; null: nowhere
static uint64_t skipped = 0;               // bytes skipped since the last restart
TokenPosition cursor{1, 1, 0};
TokenPosition match_start{1, 1, 0};
TokenPosition last_token{1, 1, 0};

// ==== position ====

void scanner_reset_position()
{
    cursor = TokenPosition{1, 1, 0};
    match_start = cursor;
    last_token = cursor;
    forget_production_starts();
    skipped = 0;
}

TokenPosition scanner_last_token()
{
    return last_token;
}

// The last match is the token about to be returned.
static int token(int code)
{
    last_token = match_start;
    return code;
}

// ==== token actions ====

int symbol_token(const char *text)
{
    // The scanner has just reported this match's length through scanner_advance().
    add_occurrence(intern_symbol_of_length(text, static_cast<std::size_t>(match_start.length)));
    return token(TOKEN_SYMBOL);
}

// The left-hand side of a production is the token before its "::=" (in a text that the parser
// accepts; what is noted for any other text is never asked for).
int defines_token()
{
    note_production_start(last_token);
    begin_rule();
    return token(TOKEN_DEFINES);
}

int line_end_token()
{
    add_alternative();
    return token(TOKEN_LINE_END);
}

int bar_token()
{
    add_alternative();
    return token(TOKEN_BAR);
}

int end_of_input()
{
    add_alternative();
    last_token = TokenPosition{cursor.line, cursor.column, 0};
    return END_OF_INPUT;
}

void echo_byte(char byte)
{
    ++skipped;
    if (echo_stream)
        std::fputc(static_cast<unsigned char>(byte), echo_stream);
}

uint64_t scanner_skipped_bytes()
{
    return skipped;
}

void scanner_set_echo(FILE *stream)
{
    echo_stream = stream;
}

// ==== reading ====

// A run of letters is one symbol (the first rule of scanner.l, byte_classes.h).
int has_overlong_symbol(const char *text, std::size_t length)
{
    if (length <= LONGEST_SYMBOL)
        return 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((run = is_symbol_letter(c) ? run + 1 : 0) > LONGEST_SYMBOL)
            return 1;
    }
    return 0;
}

// Reads until the room is full or a read comes up short (the end of the input). A read that
// yields nothing while the stream reports an error is fatal, as flex's own reading is.
int scanner_read(FILE *stream, char *buffer, int room)
{
    const int read_size = 8192;
    int filled = 0;
    while (filled < room) {
        int want = room - filled < read_size ? room - filled : read_size;
        errno = 0;
        int got = static_cast<int>(std::fread(buffer + filled, 1, want, stream));
        filled += got;
        if (got == want)
            continue;
        if (filled == 0 && std::ferror(stream)) {
            if (errno != EINTR)
                scanner_fatal("input in flex scanner failed");
            std::clearerr(stream);
            continue;
        }
        break;
    }
    return filled;
}

// ==== failures ====

void scanner_fatal(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(2);
}

// Flex's messages of its own, each as the condition that it belongs to.
static const char *const flex_messages[][2] = {
    {"out of dynamic memory in yyensure_buffer_stack()",  // the stack that holds the buffer
     "out of dynamic memory in yy_create_buffer()"},
    {"out of dynamic memory in yy_get_next_buffer()",  // enlarging the room
     "fatal error - scanner input buffer overflow"},
    {"flex scanner jammed",  // the default rule, which no byte can reach
     "fatal flex scanner internal error--no action found"},
};

void scanner_flex_fatal(const char *message)
{
    for (const auto &m : flex_messages)
        if (std::strcmp(message, m[0]) == 0)
            scanner_fatal(m[1]);
    scanner_fatal(message);
}

int parse_error_hook(const char *)
{
    return 1;
}
