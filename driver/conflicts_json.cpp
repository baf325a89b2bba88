// conflicts_json.cpp: one writer of the conflicts array for both JSON documents.
#include "driver/conflicts_json.h"

// Walks a table of four members for each conflict, so the two key orders share one set of cases.
// With Alphabetical, i = 0 writes "alternatives" and i = 3 "nonterminal"; with Reading, i = 0
// writes "nonterminal" and i = 3 "kind".
void write_conflicts(JsonWriter &w, const textbook::Grammar &g, const textbook::Analysis &a,
                     ConflictKeys order)
{
    enum Member { Nonterminal, Lookahead, Alternatives, Kind };
    static constexpr Member kAlphabetical[] = {Alternatives, Kind, Lookahead, Nonterminal};
    static constexpr Member kReading[] = {Nonterminal, Lookahead, Alternatives, Kind};
    const Member *members = order == ConflictKeys::Alphabetical ? kAlphabetical : kReading;
    w.begin_array();
    for (const textbook::Conflict &c : a.conflicts) {
        w.begin_object();
        // The bound must equal the length of both tables: a new member needs an entry in each, a
        // case below and a higher bound.
        for (int i = 0; i < 4; ++i) {
            switch (members[i]) {
            case Nonterminal:
                w.key("nonterminal").string(g.names[g.rules[c.rule].lhs]);
                break;
            case Lookahead:
                w.key("lookahead");
                // The end marker is tested before `names` is indexed, and becomes null so that it
                // can't be confused with a symbol's name.
                if (c.lookahead == textbook::END_MARKER)
                    w.null();
                else
                    w.string(g.names[c.lookahead]);
                break;
            case Alternatives:
                w.key("alternatives").begin_array();
                for (int32_t alt : c.alternatives)
                    w.integer(alt);
                w.end_array();
                break;
            case Kind:
                w.key("kind").string(c.first_follow ? "first-follow" : "first-first");
                break;
            }
        }
        w.end_object();
    }
    w.end_array();
}
