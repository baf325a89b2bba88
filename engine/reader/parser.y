/* parser.y: accepts or rejects the token sequence of a grammar text; no actions, since the
   scanner's actions have already built the grammar store. Nothing survives a call. */
%{
#include <cstring>

#include "engine/reader/reader.h"

/* A stack of 200 entries at first. After every push bison doubles a full stack, capped at
   YYMAXDEPTH, and fails with 2 when it is full at YYMAXDEPTH: at most 9999 entries. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

static int yylex() { return scan_token(); }
static void yyerror(const char *message);
%}

/* Own names, so that nothing clashes with another parser. */
%define api.prefix {qel_parse_}
/* A new conflict breaks the build. */
%expect 0
/* The codes that scan_token() returns. */
%token DEFINES 259
%token LINE_END 260
%token BAR 261
%token SYMBOL 262

%start grammar_file

%%

grammar_file
    : production_list line_ends
    | production_list
    ;

production_list
    : production
    | production_list line_ends production
    ;

line_ends
    : LINE_END
    | LINE_END line_ends
    ;

production
    : SYMBOL DEFINES alternative_list
    ;

alternative_list
    : symbol_sequence
    | symbol_sequence BAR alternative_list
    ;

symbol_sequence
    : SYMBOL
    | SYMBOL symbol_sequence
    ;

%%

/* Compiled as C++, bison moves the stack to a larger one only for a trivial value type. */
#if !defined QEL_PARSE_STYPE_IS_TRIVIAL || !QEL_PARSE_STYPE_IS_TRIVIAL
#error "the parse stack could not grow beyond YYINITDEPTH"
#endif

static_assert(int{DEFINES} == TOKEN_DEFINES && int{LINE_END} == TOKEN_LINE_END
                  && int{BAR} == TOKEN_BAR && int{SYMBOL} == TOKEN_SYMBOL
                  && int{QEL_PARSE_EOF} == END_OF_INPUT,
              "the parser's token codes are the scanner's");

int (*parse_failure_hook)(const char *message) = parse_error_hook;

void parser_set_error_hook(int (*hook)(const char *message))
{
    parse_failure_hook = hook ? hook : parse_error_hook;
}

/* The generated parser's two messages, in the hook's words; its result is ignored. */
static void yyerror(const char *message)
{
    if (std::strcmp(message, "memory exhausted") == 0)
        parse_failure_hook("parser stack overflow");
    else
        parse_failure_hook("parse error");
}

int parse_grammar()
{
    return yyparse();
}
