// ll1.cpp: the way toward LL(1): useless symbols, then all left recursion, then left factoring,
// and the textbook's LL(1) verdict of the result with its remaining conflicts. Some languages
// have no LL(1) grammar at all, so conflicts that remain are reported, not promised away.
// The preparations of left-recursion (epsilon, unit) can leave rules that the start no longer
// reaches; `useless` then runs once more, so that ll1 applied to its own result changes nothing.
#include <algorithm>

#include "engine/textbook/structure.h"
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
    const std::vector<bool> unreached = textbook::unreachable_rules(out);
    if (std::find(unreached.begin(), unreached.end(), true) != unreached.end()) {
        run.part(Step::Useless);
        out = remove_useless(out, run);
    }
    const textbook::Analysis a = textbook::analyse(out);
    run.note(a.ll1() ? Event::Ll1 : Event::NotLl1);
    for (const auto &c : a.conflicts)
        run.note(Event::Conflict, out.rules[c.rule].lhs, c.lookahead,
                 Alternative(c.alternatives.begin(), c.alternatives.end()));
    return out;
}

}  // namespace transform
