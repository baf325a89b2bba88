// ll1.cpp: the way toward LL(1): useless symbols, then all left recursion, then left factoring,
// and the textbook's LL(1) verdict of the result with its remaining conflicts. Some languages
// have no LL(1) grammar at all, so conflicts that remain are reported, not promised away.
#include "engine/transform/builder.h"

namespace transform {

Grammar toward_ll1(const Grammar &g, Run &run)
{
    run.part(Step::Useless);
    Grammar out = remove_useless(g, run);
    run.part(Step::LeftRecursion);
    out = remove_left_recursion(out, run);
    run.part(Step::Factor);
    out = left_factor(out, run);
    const textbook::Analysis a = textbook::analyse(out);
    run.note(a.ll1() ? Event::Ll1 : Event::NotLl1);
    for (const auto &c : a.conflicts)
        run.note(Event::Conflict, out.rules[c.rule].lhs, c.lookahead,
                 Alternative(c.alternatives.begin(), c.alternatives.end()));
    return out;
}

}  // namespace transform
