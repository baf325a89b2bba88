// textbook_cli_tests.cpp: qel-cli --textbook, --json, --readable and --epsilon end to end: the
// expression example's sets, the JSON read back against the text report, the readable grammar
// read back on the corpus generator's accepted grammars, and the default run's errors.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/corpus/grammar_generator.h"
#include "tests/support/files.h"

using Json = nlohmann::json;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

class TextbookCli : public ::testing::Test {
public:
    void SetUp() override { ASSERT_NE(dir_ = make_test_folder("qel-textbook-test"), ""); }
    void TearDown() override { ASSERT_TRUE(remove_test_folder(dir_)); }

    // qel-cli with `args` and the grammar text as its file (the last argument).
    Outcome cli(std::vector<std::string> args, const std::string &grammar)
    {
        write_file(dir_ + "/g.qel", grammar);
        args.push_back(dir_ + "/g.qel");
        int status = run_program(QEL_CLI, args, "/dev/null", dir_ + "/out", dir_ + "/err");
        return {status, read_file(dir_ + "/out"), read_file(dir_ + "/err")};
    }
    Json json(std::vector<std::string> args, const std::string &grammar)
    {
        args.insert(args.begin(), {"--textbook", "--json"});
        Outcome o = cli(args, grammar);
        EXPECT_EQ(o.status, 0) << o.err;
        return Json::parse(o.out);
    }
    std::string dir_;
};

// The part of `text` from the line `from` up to the next line that starts with "===".
std::string section(const std::string &text, const std::string &from)
{
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return "";
    std::size_t end = text.find("\n===", at + from.size());
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(TextbookCli, ExpressionExampleGivesTheTextbookSetsOfBothGrammars)
{
    Outcome o = cli({"--textbook"}, read_file(QEL_EXAMPLES "/expression.qel"));
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    std::string corrected = section(o.out, "=== Gramatyka poprawiona ===");
    for (const char *line : {"FOLLOW(E) = { „)”, ⊣ }", "FOLLOW(E') = { „)”, ⊣ }",
                             "FOLLOW(T) = { +, „)”, ⊣ }", "FOLLOW(T') = { +, „)”, ⊣ }",
                             "FOLLOW(F) = { +, *, „)”, ⊣ }", "FIRST(E') = { +, ε }",
                             "Gramatyka jest LL(1).", "nast(F): brakuje +, „)” [4]; ⊣ [5]",
                             "  T': ⊣ → 2, + → 2, * → 1, „)” → 2\n"})
        EXPECT_NE(corrected.find(line), std::string::npos) << line;
    std::string input = section(o.out, "=== Gramatyka wejściowa ===");
    for (const char *line : {"FOLLOW(E) = { +, „)”, ⊣ }",
                             "E: E ⇒ E … (bezpośrednia; poprawianie ją usunęło)",
                             "Gramatyka nie jest LL(1); konflikty: 4",
                             "  E przy „(”, a: alternatywy 1, 2 (FIRST/FIRST)\n"
                             "  T przy „(”, a: alternatywy 1, 2 (FIRST/FIRST)\n",
                             "  E: „(” → 1, 2 (konflikt), a → 1, 2 (konflikt)\n"})
        EXPECT_NE(input.find(line), std::string::npos) << line;
    EXPECT_NE(o.out.find("ε to słowo puste, ⊣ to koniec wejścia"), std::string::npos);
    EXPECT_NE(o.out.find("Symbole ( ) : ; [ ] { } stoją w listach w cudzysłowie, np. „(”"),
              std::string::npos);
}

struct ReportCase {
    const char *name;
    const char *grammar;
    const char *section;                 // "" for the whole report
    std::vector<const char *> present;  // texts the part holds
    std::vector<const char *> absent;   // texts it must not hold
};

void PrintTo(const ReportCase &c, std::ostream *out) { *out << c.grammar; }

// A grammar of `n` rules S0 … each beginning with the next: "Ra ::= Rb x | y", the last with
// the first.
std::string ring(int n)
{
    auto name = [](int i) {
        std::string out;
        do {
            out.insert(out.begin(), static_cast<char>('a' + i % 26));
            i /= 26;
        } while (i);
        return "R" + out;
    };
    std::string out;
    for (int i = 0; i < n; ++i)
        out += name(i) + " ::= " + name((i + 1) % n) + " x | y\r\n";
    return out;
}

// Many terminals: one rule with `n` alternatives, "t1 ::= ta | tb | …", whose sets are long.
std::string wide(int n)
{
    std::string out = "S ::= ";
    for (int i = 0; i < n; ++i)
        out += std::string(i ? " | " : "") + "t" + static_cast<char>('a' + i % 26) +
               static_cast<char>('a' + i / 26);
    return out + "\r\n";
}

const std::string kRing = ring(30), kWide = wide(40);

const ReportCase kReportCases[] = {
    // The correction removes the direct recursion and leaves the indirect one.
    {"PartialCorrection", "A ::= A B | B C\r\nB ::= x A | A y | C n\r\nC ::= z | r\r\n",
     "=== Gramatyka wejściowa ===",
     {"  A: A ⇒ A … (bezpośrednia; poprawianie ją usunęło)\n"
      "  A: A → B → A (pośrednia; pozostaje w gramatyce poprawionej: A → B → A)\n"
      "  B: B → A → B (pośrednia; pozostaje w gramatyce poprawionej: B → A → B)\n",
      "  A przy x, z, r: alternatywy 1, 2 (FIRST/FIRST)\n  B przy x: alternatywy 1, 2 "
      "(FIRST/FIRST)\n  B przy z, r: alternatywy 2, 3 (FIRST/FIRST)\n"},
     {"nie usunęło"}},
    {"HiddenRecursion", "S ::= A S x | y\r\nA ::= eps | a\r\n", "=== Gramatyka wejściowa ===",
     {"  S: S ⇒* S … (ukryta za symbolem dającym słowo puste"}, {}},
    // Rows that refer to each other never resolve: the reason says so, not "more passes".
    {"RowsReferringToEachOther", "S ::= A t\r\nA ::= b B\r\nB ::= d A | e\r\n", "",
     {"nast(B): brakuje t [1]",
      "[1] odwołanie do innego wiersza nigdy nierozwiązane: wiersz przejmuje symbole tylko z "
      "wiersza bez odwołań, a wiersze odwołujące się do siebie w koło nie pozbywają się ich nigdy\n"},
     {"ustalonej liczbie przejść"}},
    {"NeighbourReasons", "E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n",
     "=== Gramatyka poprawiona ===",
     {"[4] Qel bierze tylko jeden symbol za nieterminalem (albo za regułą, na której końcu on "
      "stoi), a ten może dać słowo puste: to, co stoi dalej, nie przechodzi\n"},
     {}},
    // A ring of rules: each cycle cut at 20 symbols, with its length, and the cut told once.
    {"LongCyclesCut", kRing.c_str(), "=== Gramatyka wejściowa ===",
     {"  Ra: Ra → Rb → Rc → Rd → Re → Rf → Rg → Rh → Ri → Rj → Rk → Rl → Rm → Rn → Ro → Rp → Rq "
      "→ Rr → Rs → Rt → …, długość cyklu: 30 (pośrednia; poprawianie jej nie usunęło)\n",
      "Cykle dłuższe niż 20 symboli skrócono do pierwszych 20.\n"},
     {}},
    // Long lists wrap at a symbol near 100 characters, the rest indented.
    {"LongSetsWrap", kWide.c_str(), "",
     {"  FIRST(S) = { taa, tba, tca, tda, tea, tfa, tga, tha, tia, tja, tka, tla, tma, tna, toa, "
      "tpa, tqa,\n      tra, tsa, tta,",
      "Terminale: taa, tba,"},
     {"Symbole ( ) : ; [ ] { }"}},
    {"PunctuationQuoted", "S ::= ; S | : | [ | ]\r\n", "=== Gramatyka wejściowa ===",
     {"FIRST(S) = { „;”, „:”, „[”, „]” }", "Terminale: „;”, „:”, „[”, „]”\n"}, {}},
};

class TextbookReportText : public TextbookCli, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(TextbookReportText, Says)
{
    Outcome o = cli({"--textbook", "--epsilon", "eps"}, GetParam().grammar);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string part = *GetParam().section ? section(o.out, GetParam().section) : o.out;
    for (const char *text : GetParam().present)
        EXPECT_NE(part.find(text), std::string::npos) << text << "\n" << part;
    for (const char *text : GetParam().absent)
        EXPECT_EQ(part.find(text), std::string::npos) << text;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  FIRST(", 0) == 0 || line.rfind("  FOLLOW(", 0) == 0) {
            EXPECT_LE(line.size(), 110u) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextbookCli, TextbookReportText, ::testing::ValuesIn(kReportCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextbookCli, UnchangedGrammarAnalysedOnce)
{
    const std::string grammar = read_file(QEL_EXAMPLES "/unchanged.qel");
    Outcome o = cli({"--textbook"}, grammar);
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Poprawianie nie zmieniło gramatyki"), std::string::npos);
    EXPECT_EQ(o.out.find("=== Gramatyka poprawiona"), std::string::npos);
    Json doc = json({}, grammar);
    EXPECT_TRUE(doc["corrected"].is_null());
    EXPECT_FALSE(doc["corrected_changed"].get<bool>());
}

// Text report lines "  FIRST(A) = { a, b, ε }" of one section, by nonterminal.
std::map<std::string, std::string> set_lines(const std::string &text, const std::string &head)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    std::string *last = nullptr;  // the set that a wrapped line goes on with
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  " + head + "(", 0) == 0) {
            std::size_t close = line.find(") = ");
            last = &lines[line.substr(head.size() + 3, close - head.size() - 3)];
            *last = line.substr(close + 4);
        } else if (last && line.rfind("      ", 0) == 0) {
            *last += " " + line.substr(6);
        } else {
            last = nullptr;
        }
    return lines;
}

// The text form of a JSON set: "{ a, b, „(”, ε }".
std::string set_text(const Json &set, const char *special, const char *mark)
{
    std::string out = "{";
    for (const auto &t : set["terminals"]) {
        std::string name = t.get<std::string>();
        if (name.size() == 1 && std::string("():;[]{}").find(name) != std::string::npos)
            name = "„" + name + "”";
        out += (out.size() > 1 ? ", " : " ") + name;
    }
    if (set[special].get<bool>())
        out += (out.size() > 1 ? ", " : " ") + std::string(mark);
    return out + " }";
}

void expect_report_matches(const Json &g, const std::string &text)
{
    auto first = set_lines(text, "FIRST"), follow = set_lines(text, "FOLLOW");
    ASSERT_EQ(first.size(), g["nonterminals"].size());
    for (const auto &name : g["nonterminals"]) {
        EXPECT_EQ(first[name], set_text(g["first"][name.get<std::string>()], "empty", "ε")) << name;
        EXPECT_EQ(follow[name], set_text(g["follow"][name.get<std::string>()], "end", "⊣")) << name;
    }
    std::size_t conflicts = g["conflicts"].size();
    EXPECT_NE(text.find(conflicts ? "konflikty: " + std::to_string(conflicts) : "jest LL(1)."),
              std::string::npos);
    EXPECT_EQ(g["ll1"].get<bool>(), conflicts == 0);
}

TEST_F(TextbookCli, JsonHoldsWhatTheTextReportSays)
{
    int checked = 0;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        const std::string grammar = generate_grammar(seed);
        Outcome text = cli({"--textbook"}, grammar);
        if (text.status != 0)
            continue;
        ++checked;
        Json doc = json({}, grammar);
        SCOPED_TRACE(grammar);
        expect_report_matches(doc["input"], section(text.out, "=== Gramatyka wejściowa ==="));
        if (doc["corrected_changed"].get<bool>())
            expect_report_matches(doc["corrected"], section(text.out, "=== Gramatyka poprawiona ==="));
    }
    EXPECT_GT(checked, 10);
    Json doc = json({}, read_file(QEL_EXAMPLES "/expression.qel"));
    const Json &c = doc["corrected"];
    EXPECT_EQ(c["follow"]["T'"], Json::parse(R"j({"terminals": ["+", ")"], "end": true})j"));
    EXPECT_EQ(c["predict"]["E'"][1], Json::parse(R"j({"terminals": [")"], "end": true})j"));
    EXPECT_EQ(doc["input"]["conflicts"][0],
              Json::parse(R"j({"nonterminal": "E", "lookahead": "(", "alternatives": [0, 1],
                              "kind": "first-first"})j"));
    EXPECT_EQ(doc["input"]["left_recursive"][0],
              Json::parse(R"j({"cycle": ["E", "E"], "cycle_length": 1, "direct": true,
                              "nonterminal": "E", "remaining_cycle": null,
                              "removed_by_correction": true, "self": true, "shortened": false})j"));
    EXPECT_EQ(c["qel_differences"][4]["missing"], Json::parse(R"j(["+", ")"])j"));
    EXPECT_EQ(c["qel_differences"][4]["reasons"],
              Json::parse(R"j(["nullable-neighbour", "no-end-marker"])j"));
    // Each symbol's reason, as the text's "brakuje +, „)” [4]; ⊣ [5]" gives it.
    EXPECT_EQ(c["qel_differences"][4]["missing_reasons"],
              Json::parse(R"j(["nullable-neighbour", "nullable-neighbour"])j"));
    EXPECT_EQ(c["qel_differences"][4]["missing_special_reason"], "no-end-marker");
    EXPECT_EQ(c["qel_differences"][0]["missing_special_reason"], "no-end-marker");
    // A cell in conflict holds every alternative.
    EXPECT_EQ(doc["input"]["table"]["E"],
              Json::parse(R"j([{"alternatives": [0, 1], "conflict": true, "lookahead": "("},
                               {"alternatives": [0, 1], "conflict": true, "lookahead": "a"}])j"));
    EXPECT_EQ(c["table"]["E'"][0],
              Json::parse(R"j({"alternatives": [1], "conflict": false, "lookahead": null})j"));

    // A recursion that the correction leaves gives its cycle in the corrected grammar.
    Json partial = json({}, "A ::= A B | B C\r\nB ::= x A | A y | C n\r\nC ::= z | r\r\n");
    EXPECT_EQ(partial["input"]["left_recursive"][1]["remaining_cycle"], Json::parse(R"j(["A", "B", "A"])j"));
    EXPECT_FALSE(partial["input"]["left_recursive"][1]["removed_by_correction"].get<bool>());
    // A ring cut at 20 symbols says so, with the whole length.
    Json ring30 = json({}, ring(30));
    EXPECT_EQ(ring30["input"]["left_recursive"][0]["cycle"].size(), 20u);
    EXPECT_EQ(ring30["input"]["left_recursive"][0]["cycle_length"], 30);
    EXPECT_TRUE(ring30["input"]["left_recursive"][0]["shortened"].get<bool>());
}

// The keys of every object below `value`, as written, that do not come in alphabetical order.
void unsorted_keys(const nlohmann::ordered_json &value, std::vector<std::string> &found)
{
    const std::string *previous = nullptr;
    for (auto it = value.begin(); value.is_structured() && it != value.end(); ++it) {
        if (value.is_object()) {
            if (previous && !(*previous < it.key()))
                found.push_back(*previous + " > " + it.key());
            previous = &it.key();
        }
        unsorted_keys(*it, found);
    }
}

// The manual promises the textbook document's keys in alphabetical order, objects keyed by
// nonterminal included; the writer streams them, so the order is the code's to keep.
TEST_F(TextbookCli, JsonKeysComeInAlphabeticalOrder)
{
    // Names longer than eight bytes that share them, and names that begin others.
    const std::string shared_starts =
        "Sabcdefghij ::= Sabcdefghi x | Sabcdefgh Sa | Sabcdefghia\nSabcdefghi ::= y\n"
        "Sabcdefgh ::= z | Sabcdefghib\nSabcdefghia ::= w Sab\nSabcdefghib ::= v\nSab ::= u\n"
        "Sa ::= t | Sabcdefghi\nSb ::= Sa\n";
    for (const char *example : {"/expression.qel", "/both-corrections.qel", "/statements.qel", ""}) {
        const std::string text = *example ? read_file(std::string(QEL_EXAMPLES) + example) : shared_starts;
        Outcome o = cli({"--textbook", "--json", "--epsilon", "eps"}, text);
        ASSERT_EQ(o.status, 0) << example;
        std::vector<std::string> found;
        unsorted_keys(nlohmann::ordered_json::parse(o.out), found);
        EXPECT_EQ(found, std::vector<std::string>{}) << example;
        if (!*example) {
            EXPECT_EQ(Json::parse(o.out)["input"]["first"].size(), 8u);
        }
    }
}

// The grammar's renamed nonterminals, by position: corrected → read back.
Json renamed(const Json &value, const std::map<std::string, std::string> &names)
{
    if (value.is_string()) {
        auto it = names.find(value.get<std::string>());
        return it == names.end() ? value : Json(it->second);
    }
    Json out = value;
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i)
            out[i] = renamed(value[i], names);
    if (value.is_object()) {
        out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[renamed(Json(it.key()), names).get<std::string>()] = renamed(it.value(), names);
    }
    return out;
}

// The textbook content of a grammar, without Qel's own lines (which follow Qel's names).
Json textbook_part(Json g)
{
    g.erase("qel_differences");
    for (auto &l : g["left_recursive"]) {
        l.erase("removed_by_correction");
        l.erase("remaining_cycle");
    }
    return g;
}

// The readable grammar of `grammar` read back gives the textbook analysis of the grammar it was
// written from; false when there is nothing to compare (rejected, or a rule left out).
bool reads_back_to_the_same_analysis(TextbookCli &t, const std::string &grammar)
{
    SCOPED_TRACE(grammar);
    Outcome readable = t.cli({"--readable"}, grammar);
    if (readable.status != 0)
        return false;
    bool left_out = readable.err.find("pominięta") != std::string::npos;
    if (left_out && readable.out.empty())
        return false;  // every rule was left without alternatives
    Outcome again = t.cli({}, readable.out);
    EXPECT_EQ(again.status, 0) << readable.out;
    if (left_out || again.status != 0)
        return false;  // a rule left out reads back as a terminal: another grammar
    std::string eps = "eps";
    if (std::size_t at = readable.err.find("zapisano jako "); at != std::string::npos)
        eps = readable.err.substr(at + 14, readable.err.find(',', at) - at - 14);
    Json before = t.json({}, grammar), after = t.json({"--epsilon", eps}, readable.out);
    const Json &analysed = before["corrected_changed"].get<bool>() ? before["corrected"] : before["input"];
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < analysed["nonterminals"].size(); ++i)
        names[analysed["nonterminals"][i]] = after["input"]["nonterminals"][i];
    EXPECT_EQ(textbook_part(renamed(analysed, names)), textbook_part(after["input"])) << readable.out;
    return true;
}

TEST_F(TextbookCli, ReadableGrammarReadsBackToTheSameAnalysis)
{
    int round_trips = 0;
    for (uint64_t seed = 0; seed < 200; ++seed)
        round_trips += reads_back_to_the_same_analysis(*this, generate_grammar(seed));
    EXPECT_GT(round_trips, 20);
}

// Names made fresh for the correction's rules that meet the grammar's own names and each other's:
// A' is APrim, taken, so APrimX, taken too; the rule APrim's own APrim' and A's A'' both want
// APrimPrim. Each rule keeps a name of its own, so the text reads back as the same grammar.
TEST_F(TextbookCli, ReadableNamesMadeFreshNeverMeet)
{
    const char *const kGrammars[] = {
        "A ::= A x | y\nC ::= APrim APrimX\n",
        "A ::= A x | y\nAPrim ::= APrim z | w\n",
        "A ::= A x | a y | a z\nAPrim ::= APrim z | w\nAPrimPrim ::= q\n",
        "A ::= a y | a z | A x\nAPrimX ::= APrimX z | w\nC ::= APrim\n",
    };
    for (const char *g : kGrammars)
        EXPECT_TRUE(reads_back_to_the_same_analysis(*this, g));
    EXPECT_EQ(cli({"--readable"}, kGrammars[0]).out,
              "A ::= y APrimXX\r\nAPrimXX ::= x APrimXX | eps\r\nC ::= APrim APrimX\r\n");
}

TEST_F(TextbookCli, ReadableNamesAndEmptyWord)
{
    Outcome o = cli({"--readable"}, "A ::= A a | eps\r\nB ::= A\r\n");
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "A ::= eps APrim\r\nAPrim ::= a APrim | epsX\r\nB ::= A\r\n");
    EXPECT_NE(o.err.find("słowo puste zapisano jako epsX, bo eps jest już symbolem gramatyki"),
              std::string::npos);
    o = cli({"--readable", "--epsilon", "nic"}, "S ::= x S | x\r\n");
    EXPECT_EQ(o.out, "S ::= x SPrim\r\nSPrim ::= S | nic\r\n");
    EXPECT_EQ(o.err, "");
    o = cli({"--readable"}, "A ::= A a\r\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "APrim ::= a APrim | eps\r\n");
    EXPECT_NE(o.err.find(": reguła A nie ma alternatyw i została pominięta; jej symbol zostanie "
                         "odczytany jako terminal, więc gramatyka wczytana ponownie nie da tej "
                         "samej analizy\n"),
              std::string::npos);
}

TEST_F(TextbookCli, EpsilonNameAlreadyUsedIsTheEmptyWord)
{
    Outcome o = cli({"--textbook", "--epsilon", "eps"}, "A ::= A a | eps\r\n");
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Symbol eps oznacza tu słowo puste; w analizie Qel pozostaje zwykłym "
                         "terminalem."),
              std::string::npos);
    std::string input = section(o.out, "=== Gramatyka wejściowa ===");
    EXPECT_NE(input.find("FIRST(A) = { a, ε }"), std::string::npos);
    EXPECT_NE(input.find("pierw(A): brakuje a [2]; ε [7]; nadmiar eps [7]"), std::string::npos) << input;
    o = cli({"--textbook", "--epsilon", "nic"}, "A ::= A a | eps\r\n");
    EXPECT_NE(o.out.find("Symbol nic nie jest terminalem gramatyki wejściowej, więc nie zmienia "
                         "tej analizy."),
              std::string::npos);
    Json doc = json({"--epsilon", "eps"}, "A ::= A a | eps\r\n");
    EXPECT_EQ(doc["input"]["rules"][0]["alternatives"], Json::parse(R"j([["A", "a"], []])j"));
    EXPECT_EQ(doc["input"]["terminals"], Json::parse(R"j(["a"])j"));
}

// Rejected grammars give the default run's status and message in every mode.
TEST_F(TextbookCli, RejectedGrammarsAsInTheDefaultRun)
{
    for (const char *grammar : {"A ::= | b\r\n", "A ::= a\r\nA ::= b\r\n", "::= a\r\n"}) {
        Outcome plain = cli({}, grammar);
        ASSERT_EQ(plain.status, 1) << grammar;
        for (std::vector<std::string> mode : {std::vector<std::string>{"--textbook"},
                                              {"--textbook", "--json"}, {"--readable"}}) {
            Outcome o = cli(mode, grammar);
            EXPECT_EQ(o.status, 1) << grammar << mode[0];
            EXPECT_EQ(o.err, plain.err);
            EXPECT_EQ(o.out, "");
        }
    }
}

struct BadOptions {
    std::vector<std::string> args;
    const char *message;
};

TEST_F(TextbookCli, BadOptionsAreUsageErrors)
{
    const BadOptions cases[] = {
        {{"--json"}, "qel-cli: opcja --json działa tylko z --textbook, --lr, --parse lub --transform\n"},
        {{"--readable", "--json"}, "qel-cli: opcja --json działa tylko z --textbook, --lr, --parse lub --transform\n"},
        {{"--epsilon", "eps"}, "qel-cli: opcja --epsilon działa tylko z --textbook, --readable, --lr, --parse lub --transform\n"},
        {{"--textbook", "--epsilon", "e1"},
         "qel-cli: nazwa słowa pustego musi składać się z samych liter: e1\n"},
        {{"--textbook", "--epsilon", ""}, "qel-cli: nazwa słowa pustego musi składać się z samych liter: \n"},
    };
    for (const auto &c : cases) {
        Outcome o = cli(c.args, "S ::= a\r\n");
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.message);
        EXPECT_EQ(o.out, "");
    }
    int status = run_program(QEL_CLI, {"--textbook", "--epsilon"}, "/dev/null", dir_ + "/out",
                             dir_ + "/err");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(read_file(dir_ + "/err").rfind("qel-cli: opcja --epsilon wymaga argumentu\n", 0), 0u);
}

TEST_F(TextbookCli, StandardInputAndOutputFile)
{
    write_file(dir_ + "/in", "S ::= a S | b\r\n");
    std::string report = dir_ + "/report.txt";
    int status = run_program(QEL_CLI, {"--textbook", "-o", report, "-"}, dir_ + "/in",
                             dir_ + "/out", dir_ + "/err");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(dir_ + "/out"), "");
    EXPECT_NE(read_file(report).find("FOLLOW(S) = { ⊣ }"), std::string::npos);
}

// A report of many megabytes is written while it is made, part after part: the bytes are those
// of the file that -o writes whole, and a failing output is told once, as for a short report.
TEST_F(TextbookCli, LongReportWrittenWhileMadeGivesTheSameBytes)
{
    auto letters = [](int i) {  // names of letters only: a, b, ..., ba, bb, ...
        std::string name;
        do {
            name.insert(name.begin(), static_cast<char>('a' + i % 26));
            i /= 26;
        } while (i);
        return name;
    };
    std::string grammar;
    for (int i = 0; i < 5000; ++i) {
        const std::string n = letters(i), next = letters(i + 1);
        grammar += "E" + n + " ::= E" + n + " + T" + n + " | T" + n + "\n";
        grammar += "T" + n + " ::= ( E" + next + " ) | x" + n + "\n";
    }
    grammar += "E" + letters(5000) + " ::= x\n";
    for (const bool json : {true, false}) {
        std::vector<std::string> args = {"--textbook"};
        if (json)
            args.push_back("--json");
        Outcome streamed = cli(args, grammar);
        ASSERT_EQ(streamed.status, 0) << streamed.err;
        EXPECT_GT(streamed.out.size(), std::size_t{2} << 20);
        std::vector<std::string> to_file = args;
        to_file.insert(to_file.end(), {"-o", dir_ + "/report"});
        Outcome whole = cli(to_file, grammar);
        EXPECT_EQ(whole.status, 0) << whole.err;
        EXPECT_EQ(read_file(dir_ + "/report"), streamed.out);
        if (json) {
            EXPECT_EQ(Json::parse(streamed.out)["input"]["nonterminals"].size(), 10001u);
        }

        std::vector<std::string> full = args;
        full.insert(full.end(), {"-o", "/dev/full"});
        Outcome failed = cli(full, grammar);
        Outcome short_failed = cli(full, "S ::= a\n");
        EXPECT_EQ(failed.status, 2);
        EXPECT_EQ(short_failed.status, 2);
        EXPECT_EQ(failed.err, short_failed.err);
    }
}

// A large grammar's two reports are gathered on two threads: what joins them (which recursions
// remain after the correction, the empty word's name) is the same as for the small grammar
// alone, in both the JSON and the text.
TEST_F(TextbookCli, LargeGrammarsTwoReportsJoinAsASmallOnesDo)
{
    const std::string small = "S ::= S a | A\nA ::= B x | y | eps\nB ::= A z | w\n";
    std::string large = small;
    for (int i = 0; i < 2500; ++i) {  // names of letters only
        const std::string n = {static_cast<char>('a' + i / 676), static_cast<char>('a' + i / 26 % 26),
                               static_cast<char>('a' + i % 26)};
        large += "P" + n + " ::= p" + n + "\n";
    }
    // With and without a name read as the empty word: the names and orders of the corrected
    // grammar's objects are made ahead only without one.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--epsilon", "eps"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(args.empty() ? "no --epsilon" : "--epsilon eps");
        const Json alone = json(args, small);
        const Json joined = json(args, large);
        EXPECT_EQ(joined["epsilon"], alone["epsilon"]);
        EXPECT_EQ(joined["input"]["left_recursive"], alone["input"]["left_recursive"]);
        EXPECT_EQ(joined["corrected"]["left_recursive"], alone["corrected"]["left_recursive"]);
        ASSERT_EQ(alone["input"]["left_recursive"].size(), 3u);
        EXPECT_EQ(alone["input"]["left_recursive"][0]["removed_by_correction"], true);
        EXPECT_EQ(alone["input"]["left_recursive"][1]["remaining_cycle"],
                  Json::parse(R"(["A","B","A"])"));
        for (const char *grammar : {"input", "corrected"})
            for (const auto &[name, set] : alone[grammar]["first"].items()) {
                EXPECT_EQ(joined[grammar]["first"][name], set) << grammar << " " << name;
                EXPECT_EQ(joined[grammar]["table"][name], alone[grammar]["table"][name]) << name;
            }
    }
    EXPECT_EQ(json({"--epsilon", "eps"}, large)["epsilon"], "eps");

    auto recursions = [](const std::string &text) {  // the input grammar's lines of them
        const std::size_t at = text.find("Rekursja lewostronna:");
        return at == std::string::npos ? "" : text.substr(at, text.find("Dające", at) - at);
    };
    Outcome text_alone = cli({"--textbook", "--epsilon", "eps"}, small);
    Outcome text_joined = cli({"--textbook", "--epsilon", "eps"}, large);
    ASSERT_EQ(text_joined.status, 0) << text_joined.err;
    EXPECT_NE(recursions(text_alone.out).find("pozostaje w gramatyce poprawionej: A → B → A"),
              std::string::npos);
    EXPECT_EQ(recursions(text_joined.out), recursions(text_alone.out));
    EXPECT_NE(text_joined.out.find("Symbol eps oznacza tu słowo puste"), std::string::npos);
}

}  // namespace
