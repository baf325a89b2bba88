// transform.cpp: the entry points: step names, one step applied with its stops caught, the
// steps applied in order.
#include "engine/transform/transform.h"

#include <algorithm>
#include <new>

#include "engine/transform/builder.h"

namespace transform {

namespace {

struct StepInfo {
    Step step;
    const char *name;
    Grammar (*apply)(const Grammar &, Run &);
};

// Lookups compare the `step` field, so the order of rows is free except that the first row is also
// the fallback of `info`. Each Step needs its own row, or it would run as that fallback.
const StepInfo kSteps[] = {
    {Step::Useless, "useless", remove_useless},
    {Step::Epsilon, "epsilon", remove_empty},
    {Step::Unit, "unit", remove_units},
    {Step::LeftRecursion, "left-recursion", remove_left_recursion},
    {Step::Factor, "factor", left_factor},
    {Step::Cnf, "cnf", chomsky_form},
    {Step::Ll1, "ll1", toward_ll1},
};

const StepInfo &info(Step step)
{
    for (const StepInfo &s : kSteps)
        if (s.step == step)
            return s;
    return kSteps[0];
}

}  // namespace

const char *step_name(Step step)
{
    return info(step).name;
}

std::optional<Step> step_by_name(std::string_view name)
{
    for (const StepInfo &s : kSteps)
        if (name == s.name)
            return s.step;
    return std::nullopt;
}

StepResult apply(Step step, const Grammar &g, const Context &ctx)
{
    StepResult result{step, Status::Done, {}, {}};
    // A grammar already above the limit may keep its size: with max_size 4000000 and a given size
    // of 5000000, 5000000 is allowed.
    Run run{ctx, result.log, std::max(ctx.limits.max_size, grammar_size(g))};
    try {
        result.grammar = info(step).apply(g, run);
        return result;
    } catch (const EmptyLanguageStop &) {
        result.status = Status::EmptyLanguage;
    } catch (const OverLimitStop &) {
        result.status = Status::OverLimit;
    } catch (const std::bad_alloc &) {
        result.status = Status::NoMemory;
    }
    // The copy has its own try because it can run out of memory too, and the handlers above no
    // longer cover it; NoMemory then replaces the earlier status.
    try {
        result.grammar = g;
    } catch (const std::bad_alloc &) {
        result.status = Status::NoMemory;
    }
    return result;
}

std::vector<StepResult> apply_all(const std::vector<Step> &steps, const Grammar &g,
                                  const Context &ctx)
{
    std::vector<StepResult> out;
    for (Step step : steps) {
        // The reference into `out` is safe to pass, as `apply` has returned before push_back can
        // move the elements.
        out.push_back(apply(step, out.empty() ? g : out.back().grammar, ctx));
        // The stopped step's result stays last in the list, so its status reaches the caller.
        if (out.back().status != Status::Done)
            break;
    }
    return out;
}

std::uint64_t grammar_size(const Grammar &g)
{
    // For S ::= a S | ε with the names S and a: 1 rule + 2 name bytes + (1 + 2) + (1 + 0) = 7.
    std::uint64_t size = g.rules.size();
    for (const std::string &name : g.names)
        size += name.size();
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            size += 1 + alt.size();
    return size;
}

}  // namespace transform
