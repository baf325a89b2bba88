// predictive.cpp: the predictive parser: a stack of symbols over ⊣, one table cell per
// expansion, one match per token. Linear in the sentence for a grammar without conflicts.
#include "engine/sentence/predictive.h"

#include <algorithm>

namespace sentence {

using textbook::END_MARKER;

// The stack's top symbols, top first, as one step shows them.
static Step state(const std::vector<int32_t> &stack, int32_t position)
{
    Step s{{}, static_cast<int32_t>(stack.size()), position, Action::Error, END_MARKER, -1};
    const std::size_t shown = std::min(stack.size(), SHOWN_STACK);
    s.top.assign(stack.rbegin(), stack.rbegin() + static_cast<std::ptrdiff_t>(shown));
    return s;
}

// What the top allows on the lookahead: a terminal itself, ⊣ the end, a nonterminal its cells.
static std::vector<int32_t> allowed(const textbook::Grammar &g, const textbook::Analysis &a,
                                    int32_t top)
{
    if (top == END_MARKER || g.rule_of[top] < 0)
        return {top};
    std::vector<int32_t> out;
    for (const textbook::Cell &c : a.table[g.rule_of[top]])
        out.push_back(c.lookahead);
    return out;
}

// The conflict of `rule` on `lookahead`, or -1.
static int32_t conflict_at(const textbook::Analysis &a, int32_t rule, int32_t lookahead)
{
    auto it = std::lower_bound(a.conflicts.begin(), a.conflicts.end(), rule,
                               [](const textbook::Conflict &c, int32_t r) { return c.rule < r; });
    for (; it != a.conflicts.end() && it->rule == rule; ++it)
        if (it->lookahead == lookahead)
            return static_cast<int32_t>(it - a.conflicts.begin());
    return -1;
}

namespace {

// The parser's state: the stack (top last) and the next token.
struct Parser {
    const textbook::Grammar &g;
    const textbook::Analysis &a;
    const std::vector<int32_t> &sentence;
    std::vector<int32_t> stack;
    int32_t pos = 0;

    Step step(PredictiveResult &r);
};

// X on top, lookahead t:  X = t = ⊣ accept;  X = t match;  X nonterminal, cell [X, t] = X ::= α
// expand (α pushed, first symbol on top);  a cell of two alternatives is a conflict;  anything
// else is the error.
Step Parser::step(PredictiveResult &r)
{
    Step s = state(stack, pos);
    const int32_t top = stack.back();
    const int32_t look = pos < static_cast<int32_t>(sentence.size()) ? sentence[pos] : END_MARKER;
    const int32_t rule = top == END_MARKER ? -1 : g.rule_of[top];
    const int32_t alt = rule < 0 ? -1 : textbook::predicted_alternative(a, rule, look);
    s.symbol = top;
    if (alt >= 0 && !a.conflicts.empty() && (r.conflict = conflict_at(a, rule, look)) >= 0) {
        s.action = Action::Conflict;
    } else if (top == look) {
        s.action = top == END_MARKER ? Action::Accept : Action::Match;
        stack.pop_back();
        ++pos;
    } else if (alt >= 0) {
        s.action = Action::Expand;
        s.alternative = alt;
        stack.pop_back();
        const auto &seq = g.rules[rule].alternatives[alt];
        stack.insert(stack.end(), seq.rbegin(), seq.rend());
    } else {
        r.expected = allowed(g, a, top);
    }
    return s;
}

bool goes_on(const Step &s)
{
    return s.action == Action::Expand || s.action == Action::Match;
}

}  // namespace

PredictiveResult parse_predictive(const textbook::Grammar &g, const textbook::Analysis &a,
                                  const std::vector<int32_t> &sentence)
{
    PredictiveResult r;
    Parser p{g, a, sentence, {END_MARKER, g.rules[0].lhs}};
    // An expansion that matches nothing cannot repeat more often than there are rules.
    const std::size_t bound = (sentence.size() + 1) * (g.rules.size() + 2) + 2;
    do
        r.steps.push_back(p.step(r));
    while (goes_on(r.steps.back()) && r.steps.size() < bound);
    if (goes_on(r.steps.back())) {  // the bound: an error rather than a hang
        r.steps.push_back(state(p.stack, p.pos));
        r.steps.back().symbol = p.stack.back();
        r.expected = allowed(g, a, p.stack.back());
    }
    r.accepted = r.steps.back().action == Action::Accept;
    return r;
}

}  // namespace sentence
