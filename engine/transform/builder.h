// builder.h: what every step shares: the grammar it builds rule by rule with its size charged
// against the limit, new nonterminals named by the readable grammar's rule, the log, and the
// stops that end a step early (thrown inside the engine, caught by apply()).
#pragma once
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/textbook/fresh_names.h"
#include "engine/transform/transform.h"

namespace transform {

using Alternative = std::vector<int32_t>;
using textbook::Grammar;

struct OverLimitStop {};      // the result outgrew Limits::max_size
struct EmptyLanguageStop {};  // the start derives nothing

// The log of one apply(), and what its steps were given.
struct Run {
    const Context &ctx;
    std::vector<LogEntry> &log;
    std::uint64_t allowed;  // the size a result may reach: the limit, or the given grammar's
                            // size when that is larger (a step that does not grow it never stops)
    void note(Event event, int32_t symbol = -1, int32_t other = -1, Alternative symbols = {})
    {
        log.push_back(LogEntry{event, symbol, other, std::move(symbols)});
    }
    void part(Step step, int32_t why = WHY_NONE)
    {
        log.push_back(LogEntry{Event::Part, -1, why, {}, step});
    }
};

// A result grammar made from `in`: the names of `in` (ids kept), then rules added one by one.
class Builder {
public:
    Builder(const Grammar &in, const Run &run);
    int32_t add_rule(int32_t lhs);                   // its index among the result's rules
    void add(int32_t rule, Alternative alt);         // appended to the rule, charged
    // A new nonterminal named after `base` (A → APrim, APrimX, …); its rule is added later.
    int32_t new_nonterminal(int32_t base);
    std::vector<textbook::Rule> &rules() { return rules_; }
    const std::vector<std::string> &names() const { return names_; }
    // The grammar: rules in the order added, rule_of and terminals numbered.
    Grammar finish();

private:
    void charge(std::uint64_t n);

    const Run &run_;
    std::vector<std::string> names_;
    std::vector<textbook::Rule> rules_;
    std::optional<textbook::FreshNames> fresh_;  // made on the first new name
    std::uint64_t size_ = 0;                      // charged so far
};

// Alternatives of one rule seen so far, so that each goes in once.
struct AlternativeHash {
    std::size_t operator()(const Alternative &alt) const;
};
using AlternativeSet = std::unordered_set<Alternative, AlternativeHash>;

// rule_of and the terminals of `g` from its names and rules.
void number_symbols(Grammar &g);

// The result when a step finds nothing to do.
Grammar unchanged(const Grammar &g, Run &run);

// ==== the steps (one file each) ====

Grammar remove_useless(const Grammar &g, Run &run);
Grammar remove_empty(const Grammar &g, Run &run);
Grammar remove_units(const Grammar &g, Run &run);
Grammar remove_left_recursion(const Grammar &g, Run &run);
Grammar left_factor(const Grammar &g, Run &run);
Grammar chomsky_form(const Grammar &g, Run &run);
Grammar toward_ll1(const Grammar &g, Run &run);

// Whether `g` has no empty alternative but at most one of the start's, which then stands on no
// right side (epsilon.cpp).
bool free_of_empty(const Grammar &g);
// Whether some nonterminals reach one another through unit alternatives alone (unit.cpp).
bool has_unit_cycle(const Grammar &g);

// Rules left without alternatives removed, with every alternative that uses them, until none
// is left (the empty language when the start is one of them). `g` unchanged when there is none.
Grammar drop_rules_without_alternatives(const Grammar &g, Run &run);

}  // namespace transform
