// reader_fixture.cpp: the fixture of the reader's tests and the text forms of the store.
// Reads the model's process-wide state; changes it only through reset_grammar().
#include "tests/reader/reader_fixture.h"

#include "engine/model/grammar_store.h"
#include "engine/model/symbol_table.h"
#include "engine/reader/reader.h"

// The error hook is a plain function and carries no object, so the running test is reached through
// this pointer.
static ReaderTest *current_test = nullptr;  // receives the parser's reports

static int record_report(const char *message);

void ReaderTest::SetUp()
{
    reset_grammar();
    sink_ = std::fopen("/dev/null", "w");
    ASSERT_NE(sink_, nullptr);
    scanner_set_echo(sink_);
    current_test = this;
    parser_set_error_hook(record_report);
}

void ReaderTest::TearDown()
{
    reset_grammar();
    // The hook and the echo stream are detached before the sink is closed, so the scanner never
    // holds a closed stream.
    parser_set_error_hook(nullptr);
    current_test = nullptr;
    scanner_set_echo(nullptr);
    std::fclose(sink_);
    if (input_)
        std::fclose(input_);
}

static int record_report(const char *message)
{
    if (current_test)
        current_test->reports.push_back(message);
    // Messages that arrive while no test is set are dropped, with the same result.
    return 1;
}

// The stream stays open after the call because the scanner reads from it later; the next restart
// or TearDown() closes it. Writing by size keeps NUL bytes in the text.
void ReaderTest::restart(const std::string &text)
{
    if (input_)
        std::fclose(input_);
    input_ = std::tmpfile();
    ASSERT_NE(input_, nullptr);
    std::fwrite(text.data(), 1, text.size(), input_);
    // Goes back to the start, and also makes the required switch from writing to reading on the
    // same stream.
    std::rewind(input_);
    scanner_restart(input_);
}

// A symbol's code does not say which symbol it is; the name comes from the occurrence the scanner
// has just appended to the store. The call must therefore follow its scan_token() before the next
// token is scanned.
static std::string token_text(int code)
{
    switch (code) {
    case TOKEN_DEFINES: return "::=";
    case TOKEN_LINE_END: return "↵";
    case TOKEN_BAR: return "|";
    case TOKEN_SYMBOL: return pending_seq ? symbol_name(pending_seq->symbol) : "?symbol";
    default: return "?" + std::to_string(code);
    }
}

std::string ReaderTest::tokens(const std::string &text)
{
    restart(text);
    std::string out;
    // Code 0 ends the loop and writes nothing, so "A ::= b" comes back unchanged. The bound on n
    // stops a scanner that never reports the end.
    for (int code = scan_token(), n = 0; code != 0 && n < 100000; code = scan_token(), ++n)
        out += (out.empty() ? "" : " ") + token_text(code);
    return out;
}

std::vector<int> ReaderTest::codes(const std::string &text)
{
    restart(text);
    std::vector<int> out;
    do
        out.push_back(scan_token());
    while (out.back() != 0 && out.size() < 100000);
    return out;
}

// Clears the old reports but not the grammar: a test that parses twice must call reset_grammar()
// between, or the rules add up.
int ReaderTest::parse(const std::string &text)
{
    reports.clear();
    restart(text);
    return parse_grammar();
}

// The names of a chain of occurrences, each after a space.
static std::string sequence_text(const GrammarNode *first)
{
    std::string out;
    for (const GrammarNode *n = first; n; n = n->seq_next)
        out += std::string(" ") + (symbol_name(n->symbol) ? symbol_name(n->symbol) : "?");
    return out;
}

// For "A ::= x y | z" the pieces are "A ::=", " x y", " |" and " z". Each sequence brings its own
// leading space, which substr(1) removes from the left side; an empty left side would make it
// throw.
std::string store_text()
{
    std::string out;
    for (const GrammarNode *r = RuleList; r; r = r->rule_next) {
        out += (out.empty() ? "" : "\n") + sequence_text(r->seq_next).substr(1) + " ::=";
        for (const GrammarNode *a = r->alt_next; a; a = a->alt_next)
            out += (a == r->alt_next ? "" : " |") + sequence_text(a->seq_next);
    }
    if (pending_seq) {
        // `pending_seq` is the last waiting occurrence, so the walk goes back to the first to
        // write them in reading order.
        const GrammarNode *first = pending_seq;
        while (first->seq_prev)
            first = first->seq_prev;
        out += (out.empty() ? "pending:" : "\npending:") + sequence_text(first);
    }
    return out;
}

std::string symbol_table_text()
{
    std::string out;
    // The first null name marks the end; an empty name is not null and does not stop the loop.
    for (int32_t i = 0; symbol_name(i); ++i)
        out += (i ? " " : "") + std::string(symbol_name(i));
    return out;
}

// A sequence hangs from `owner`: first seq_prev is the owner, then each the one before.
static void expect_sequence(const GrammarNode *owner)
{
    const GrammarNode *prev = owner;
    for (const GrammarNode *n = owner->seq_next; n; prev = n, n = n->seq_next) {
        EXPECT_EQ(n->kind, KIND_OCCURRENCE);
        EXPECT_EQ(n->seq_prev, prev);
        EXPECT_TRUE(!n->rule_next && !n->rule_prev && !n->alt_next && !n->alt_prev);
    }
}

// The chains start differently: the first rule has no predecessor, while the first alternative
// points back to its rule. Rules and alternatives carry symbol -1, as names live in the
// occurrences hung from them.
void expect_store_links()
{
    const GrammarNode *prev_rule = nullptr;
    for (const GrammarNode *r = RuleList; r; prev_rule = r, r = r->rule_next) {
        EXPECT_EQ(r->kind, KIND_RULE);
        EXPECT_EQ(r->symbol, -1);
        EXPECT_EQ(r->rule_prev, prev_rule);
        EXPECT_EQ(r->seq_prev, nullptr);
        EXPECT_EQ(r->alt_prev, nullptr);
        expect_sequence(r);
        const GrammarNode *prev_alt = r;
        for (const GrammarNode *a = r->alt_next; a; prev_alt = a, a = a->alt_next) {
            EXPECT_EQ(a->kind, KIND_ALTERNATIVE);
            EXPECT_EQ(a->symbol, -1);
            EXPECT_EQ(a->alt_prev, prev_alt);
            EXPECT_TRUE(!a->seq_prev && !a->rule_next && !a->rule_prev);
            expect_sequence(a);
        }
    }
}
