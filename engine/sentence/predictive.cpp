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

// X on top, lookahead t:  X = t = ⊣ accept;  X = t match;  X nonterminal, cell [X, t] = X ::= α
// expand (α pushed, first symbol on top);  anything else is the error.
PredictiveResult parse_predictive(const textbook::Grammar &g, const textbook::Analysis &a,
                                  const std::vector<int32_t> &sentence)
{
    PredictiveResult r;
    std::vector<int32_t> stack{END_MARKER, g.rules[0].lhs};
    const auto n = static_cast<int32_t>(sentence.size());
    // An expansion that matches nothing cannot repeat more often than there are rules.
    const std::size_t bound = (sentence.size() + 1) * (g.rules.size() + 2) + 2;
    int32_t pos = 0;
    while (r.steps.size() < bound) {
        Step s = state(stack, pos);
        const int32_t top = stack.back(), look = pos < n ? sentence[pos] : END_MARKER;
        const int32_t alt = top == END_MARKER || g.rule_of[top] < 0
                                ? -1 : textbook::predicted_alternative(a, g.rule_of[top], look);
        s.symbol = top;
        if (alt >= 0 && !a.conflicts.empty() &&
            (r.conflict = conflict_at(a, g.rule_of[top], look)) >= 0) {
            s.action = Action::Conflict;
        } else if (top == look) {
            s.action = top == END_MARKER ? Action::Accept : Action::Match;
            stack.pop_back();
            ++pos;
        } else if (alt >= 0) {
            s.action = Action::Expand;
            s.alternative = alt;
            stack.pop_back();
            const auto &seq = g.rules[g.rule_of[top]].alternatives[alt];
            stack.insert(stack.end(), seq.rbegin(), seq.rend());
        } else {
            r.expected = allowed(g, a, top);
        }
        r.steps.push_back(std::move(s));
        if (r.steps.back().action != Action::Expand && r.steps.back().action != Action::Match)
            break;
    }
    if (r.steps.back().action == Action::Expand || r.steps.back().action == Action::Match) {
        r.steps.push_back(state(stack, pos));  // the bound: an error rather than a hang
        r.steps.back().symbol = stack.back();
        r.expected = allowed(g, a, stack.back());
    }
    r.accepted = r.steps.back().action == Action::Accept;
    return r;
}

}  // namespace sentence
