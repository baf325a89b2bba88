// conflicts_json.cpp: one writer of the conflicts array for both JSON documents.
#include "driver/conflicts_json.h"

// Writes the array in one pass over the conflicts; `order` changes only the sequence of an
// object's members, never their text. Brackets, commas and keys are put by hand through one
// JsonRaw, so the Writer counts the whole array as a single value.
void write_conflicts(JsonWriter &w, const textbook::Grammar &g, const JsonNames &q,
                     const textbook::Analysis &a, ConflictKeys order)
{
    enum Member { Nonterminal, Lookahead, Alternatives, Kind };
    // Each table names every Member once: the inner loop reads exactly four entries, and a
    // repeated one would give a duplicate key.
    static constexpr Member kAlphabetical[] = {Alternatives, Kind, Lookahead, Nonterminal};
    static constexpr Member kReading[] = {Nonterminal, Lookahead, Alternatives, Kind};
    const Member *members = order == ConflictKeys::Alphabetical ? kAlphabetical : kReading;
    // `w` must stay unused until `out` ends at return and hands its write position back to the
    // parts.
    JsonRaw out = w.raw();
    out.text("[");
    for (std::size_t k = 0; k < a.conflicts.size(); ++k) {
        const textbook::Conflict &c = a.conflicts[k];
        out.comma(k).text("{");
        for (int i = 0; i < 4; ++i) {
            out.comma(i);
            switch (members[i]) {
            case Nonterminal:
                out.text("\"nonterminal\":").name(q, g.rules[c.rule].lhs);
                break;
            case Lookahead:
                out.text("\"lookahead\":");
                if (c.lookahead == textbook::END_MARKER)
                    out.null();
                else
                    out.name(q, c.lookahead);
                break;
            case Alternatives:
                out.text("\"alternatives\":[");
                // Alternatives 1 and 3 give [1,3], as comma(0) writes nothing; an empty list gives
                // [].
                for (std::size_t j = 0; j < c.alternatives.size(); ++j)
                    out.comma(j).integer(c.alternatives[j]);
                out.text("]");
                break;
            case Kind:
                if (c.first_follow)
                    out.text("\"kind\":\"first-follow\"");
                else
                    out.text("\"kind\":\"first-first\"");
                break;
            }
        }
        out.text("}");
    }
    out.text("]");
}
