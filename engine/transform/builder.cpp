// builder.cpp: the result grammar built rule by rule, charged against the limit.
#include "engine/transform/builder.h"

#include "engine/textbook/textbook.h"

namespace transform {

// Symbol ids of `in` stay valid in the result because its names are copied in the same order;
// their letters count toward the size before any rule is added.
Builder::Builder(const Grammar &in, const Run &run) : run_(run), names_(in.names)
{
    for (const std::string &name : names_)
        charge(name.size());
}

// A size equal to the limit still passes; one more throws, and the half-built result is abandoned
// with the builder.
void Builder::charge(std::uint64_t n)
{
    size_ += n;
    if (size_ > run_.allowed)
        throw OverLimitStop{};
}

int32_t Builder::add_rule(int32_t lhs)
{
    charge(1);
    rules_.push_back(textbook::Rule{lhs, {}});
    return static_cast<int32_t>(rules_.size() - 1);
}

// `rule` is an index from add_rule, not a symbol id. The extra 1 makes even an empty alternative
// cost something.
void Builder::add(int32_t rule, Alternative alt)
{
    charge(1 + alt.size());
    rules_[rule].alternatives.push_back(std::move(alt));
}

// The names are taken only now: most steps make no new name and so never pay for the set.
int32_t Builder::new_nonterminal(int32_t base)
{
    if (!fresh_) {
        fresh_.emplace();
        for (const std::string &name : names_)
            fresh_->take(name);
        // The word that denotes the empty word is reserved too, so no new nonterminal can be
        // spelled like it.
        fresh_->take(run_.ctx.epsilon_word);
    }
    names_.push_back(fresh_->letters_name(names_[base] + "'"));
    charge(names_.back().size());
    return static_cast<int32_t>(names_.size() - 1);
}

// Moves the names and rules out, so the builder is spent afterwards.
Grammar Builder::finish()
{
    Grammar g;
    g.names = std::move(names_);
    g.rules = std::move(rules_);
    number_symbols(g);
    return g;
}

std::size_t AlternativeHash::operator()(const Alternative &alt) const
{
    std::size_t h = alt.size();
    for (int32_t s : alt)
        h = h * 1000003u ^ static_cast<std::size_t>(s);
    return h;
}

void number_symbols(Grammar &g)
{
    g.rule_of.assign(g.names.size(), -1);
    // Runs backwards so that the first rule wins if a left side occurs twice.
    for (std::size_t i = g.rules.size(); i-- > 0;)
        g.rule_of[g.rules[i].lhs] = static_cast<int32_t>(i);
    // Must follow the loop above, since terminals are told apart by rule_of being -1.
    textbook::number_terminals(g);
}

Grammar unchanged(const Grammar &g, Run &run)
{
    run.note(Event::Unchanged);
    return g;
}

// ==== rules without alternatives ====

// A ::= (none)  =>  A gone, and with it every alternative in which A stands; repeated while
// that leaves another rule without alternatives. A work list over the rules that use each one.
Grammar drop_rules_without_alternatives(const Grammar &g, Run &run)
{
    const std::size_t n = g.rules.size();
    std::vector<bool> gone(n, false);
    std::vector<int32_t> todo, alive(n);
    for (std::size_t r = 0; r < n; ++r) {
        alive[r] = static_cast<int32_t>(g.rules[r].alternatives.size());
        if (alive[r] == 0) {
            gone[r] = true;
            todo.push_back(static_cast<int32_t>(r));
        }
    }
    if (todo.empty())
        return g;
    // users[start[k] .. start[k+1]): (rule, alternative) pairs in which rule k stands.
    std::vector<int32_t> start(n + 1, 0);
    for (const auto &rule : g.rules)
        for (const auto &alt : rule.alternatives)
            for (int32_t s : alt)
                if (g.rule_of[s] >= 0)
                    ++start[g.rule_of[s] + 1];
    // Counts sit one slot up, so summing turns them into offsets: uses 2 and 1 give {0,2,1}, then
    // {0,2,3}, and rule 1's users lie in [2,3).
    for (std::size_t k = 0; k < n; ++k)
        start[k + 1] += start[k];
    std::vector<std::pair<int32_t, int32_t>> users(start[n]);
    // A moving copy of the offsets, so that `start` still bounds each list after the filling.
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t a = 0; a < g.rules[r].alternatives.size(); ++a)
            for (int32_t s : g.rules[r].alternatives[a])
                if (g.rule_of[s] >= 0)
                    users[fill[g.rule_of[s]]++] = {static_cast<int32_t>(r), static_cast<int32_t>(a)};
    std::vector<std::vector<bool>> dropped(n);
    for (std::size_t r = 0; r < n; ++r)
        dropped[r].assign(g.rules[r].alternatives.size(), false);
    // With S ::= A | b, A ::= B c and B empty of alternatives, B takes A's count from 1 to 0, A is
    // queued, and S falls from 2 to 1 and stays.
    while (!todo.empty()) {
        int32_t k = todo.back();
        todo.pop_back();
        run.note(Event::NoAlternatives, g.rules[k].lhs);
        for (int32_t u = start[k]; u < start[k + 1]; ++u) {
            auto [r, a] = users[u];
            // An alternative that uses k twice is listed twice; without this test it would lower
            // `alive` twice.
            if (gone[r] || dropped[r][a])
                continue;
            dropped[r][a] = true;
            if (--alive[r] == 0) {
                // Marked when queued, so no rule enters the list again.
                gone[r] = true;
                todo.push_back(r);
            }
        }
    }
    if (gone[0]) {
        run.note(Event::EmptyLanguage, g.rules[0].lhs);
        throw EmptyLanguageStop{};
    }
    Builder out(g, run);
    // Order is kept and rule 0 survives, so the start stays first. Removed rules keep their names,
    // but no remaining alternative mentions them, so they are not mistaken for terminals.
    for (std::size_t r = 0; r < n; ++r) {
        if (gone[r])
            continue;
        int32_t k = out.add_rule(g.rules[r].lhs);
        for (std::size_t a = 0; a < g.rules[r].alternatives.size(); ++a)
            if (!dropped[r][a])
                out.add(k, g.rules[r].alternatives[a]);
    }
    return out.finish();
}

}  // namespace transform
