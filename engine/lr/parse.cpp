// parse.cpp: the LR parse of a sentence, step by step as the textbook draws it, with the tree
// that the reductions build. Legend: s the state on top, a the next token (⊣ at the end).
//   ACTION[s, a] = shift t        ⇒  push a and t, advance
//   ACTION[s, a] = reduce A → β   ⇒  pop |β| states and symbols, push A and GOTO[top, A]
//   ACTION[s, a] = accept         ⇒  stop: the sentence is derived
//   no action                     ⇒  stop: an error at a, the state's lookaheads expected
//   several actions               ⇒  stop: a conflict, the cell named
// Each reduction's node takes the nodes of the popped symbols as its children, so the tree
// comes out whole at accept.
#include <algorithm>

#include "engine/lr/lr.h"

namespace lr {

ParseResult parse(const Augmented &aug, const Table &table, const std::vector<int32_t> &sentence)
{
    ParseResult out;
    const Collection &states = *table.states;
    std::vector<int32_t> stack{0};   // states
    std::vector<int32_t> symbols;    // symbol ids, one below each state but the bottom
    std::vector<int32_t> nodes;      // tree nodes, one per symbol
    std::size_t pos = 0;
    auto step = [&](ParseStep::Type type, int32_t value) {
        ParseStep st{type, {}, {}, static_cast<int32_t>(stack.size()), static_cast<int32_t>(pos), value};
        const std::size_t from = stack.size() > SHOWN_STACK ? stack.size() - SHOWN_STACK : 0;
        st.states.assign(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
        st.symbols.assign(symbols.begin() + static_cast<std::ptrdiff_t>(from ? from - 1 : 0), symbols.end());
        out.steps.push_back(std::move(st));
    };
    for (;;) {
        const int32_t s = stack.back();
        int32_t la = 0;
        if (pos < sentence.size()) {
            const int32_t t = sentence[pos];
            la = t >= 0 && t < static_cast<int32_t>(aug.g->terminal_pos.size()) &&
                         aug.g->terminal_pos[t] >= 0 ? aug.lookahead_of(t) : -1;
        }
        std::vector<Action> acts;
        if (la >= 0)
            acts = table.actions_at(s, la);
        if (acts.size() > 1) {
            int32_t cell = -1;
            const auto cells = table.cells_of(s);
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i].lookahead == la)
                    cell = table.state_cells[s] + static_cast<int32_t>(i);
            step(ParseStep::Conflict, cell);
            out.error_position = static_cast<int32_t>(pos);
            return out;
        }
        if (acts.empty()) {
            step(ParseStep::Error, -1);
            out.error_position = static_cast<int32_t>(pos);
            for (int32_t x = 0; x < aug.lookahead_count(); ++x)
                if (!table.actions_at(s, x).empty())
                    out.expected.push_back(x);
            return out;
        }
        const Action act = acts[0];
        if (act.type == Action::Accept) {
            step(ParseStep::Accept, 0);
            out.accepted = true;
            out.tree.root = nodes.back();
            return out;
        }
        if (act.type == Action::Shift) {
            step(ParseStep::Shift, act.value);
            out.tree.nodes.push_back(ParseTree::Node{sentence[pos], static_cast<int32_t>(pos), -1, {}});
            nodes.push_back(static_cast<int32_t>(out.tree.nodes.size() - 1));
            symbols.push_back(sentence[pos]);
            stack.push_back(act.value);
            ++pos;
            continue;
        }
        step(ParseStep::Reduce, act.value);
        const Production &p = aug.productions[act.value];
        const std::size_t n = p.rhs.size();
        ParseTree::Node node{p.lhs, -1, act.value, {}};
        node.children.assign(nodes.end() - static_cast<std::ptrdiff_t>(n), nodes.end());
        nodes.resize(nodes.size() - n);
        symbols.resize(symbols.size() - n);
        stack.resize(stack.size() - n);
        out.tree.nodes.push_back(std::move(node));
        nodes.push_back(static_cast<int32_t>(out.tree.nodes.size() - 1));
        symbols.push_back(p.lhs);
        const int32_t to = goto_state(aug, states.states[stack.back()], p.lhs);
        if (to < 0) {  // cannot happen on a table built from the collection
            out.error_position = static_cast<int32_t>(pos);
            return out;
        }
        stack.push_back(to);
    }
}

}  // namespace lr
