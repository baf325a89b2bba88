// families.cpp: the scaled grammar families of the benchmarks (see the header).
// Each generator writes one production per line, tokens separated by single spaces.
#include "bench/families.h"

#include <sstream>

// ==== names ====

std::string index_letters(int index)
{
    std::string s;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        s.insert(s.begin(), static_cast<char>('a' + (n - 1) % 26));
    return s;
}

// A nonterminal: a capitalised base, "Q" as a separator the bases never hold, then the index.
static std::string nt(const std::string &base, int index)
{
    return base + "Q" + index_letters(index);
}

// ==== families ====

// E0 ::= E0 + E1 | E1, ..., down to a primary that refers back to the top: N levels of
// left recursion, a FIRST chain N rows deep and FOLLOW rows that gather every level above.
static std::string expression_chain(int rules)
{
    static const char *const kOps[] = {"+", "-", "*", "/", "<", ">", "=", "mod"};
    std::ostringstream out;
    for (int i = 0; i + 1 < rules; ++i)
        out << nt("E", i) << " ::= " << nt("E", i) << ' ' << kOps[i % 8] << ' ' << nt("E", i + 1)
            << " | " << nt("E", i + 1) << '\n';
    out << nt("E", rules - 1) << " ::= ( " << nt("E", 0) << " ) | id | num\n";
    return out.str();
}

// Eight alternatives per rule, in four pairs that share their first symbol; each rule refers
// to the next three, so that FIRST rows form a chain as long as the grammar.
static std::string shared_firsts(int rules)
{
    auto s = [rules](int i) { return i < rules ? nt("S", i) : std::string("x"); };
    std::ostringstream out;
    for (int i = 0; i < rules; ++i)
        out << s(i) << " ::= if " << s(i + 1) << " then " << s(i + 2) << " | if " << s(i + 1)
            << " | id : = " << s(i + 1) << " | id ( " << s(i + 2) << " ) | " << s(i + 1) << " ; | "
            << s(i + 1) << " sep " << s(i + 3) << " | while " << s(i + 2) << " do | while\n";
    return out.str();
}

// A small programming language; each copy gets its own names, and each program may name the
// next copy's program, so the copies form one grammar.
static const char *const kLanguage[] = {
    "Program ::= begin Decls StmtList end | module id Next",
    "Decls ::= Decls Decl ; | Decl ;",
    "Decl ::= var IdList : Type | ProcDecl",
    "IdList ::= IdList sep id | id",
    "Type ::= int | bool | array [ num ] of Type | record FieldList end",
    "FieldList ::= FieldList ; Field | Field",
    "Field ::= IdList : Type",
    "ProcDecl ::= procedure id ( Params ) ; Block | procedure id ; Block",
    "Params ::= Params ; Param | Param",
    "Param ::= IdList : Type | var IdList : Type",
    "Block ::= { StmtList }",
    "StmtList ::= StmtList ; Stmt | Stmt",
    "Stmt ::= IfStmt | WhileStmt | Assign | Call | Block | Return",
    "IfStmt ::= if Cond then Stmt | if Cond then Stmt else Stmt",
    "WhileStmt ::= while Cond do Stmt",
    "Assign ::= Var : = Expr",
    "Call ::= id ( Args ) | id ( )",
    "Args ::= Args sep Expr | Expr",
    "Return ::= return Expr | return",
    "Cond ::= Expr Rel Expr | not Cond | ( Cond )",
    "Rel ::= < | > | = | < = | > = | < >",
    "Expr ::= Expr + Term | Expr - Term | Term",
    "Term ::= Term * Factor | Term / Factor | Factor",
    "Factor ::= ( Expr ) | Var | num | Call | - Factor",
    "Var ::= id | id [ Expr ] | Var dot id",
};

// One copy of the language: every capitalised word gets the copy's suffix.
static void write_language_copy(std::ostringstream &out, int copy, int copies)
{
    for (const char *line : kLanguage) {
        std::istringstream words(line);
        std::string w;
        for (bool first = true; words >> w; first = false) {
            if (!first)
                out << ' ';
            if (w == "Next")
                out << (copy + 1 < copies ? nt("Program", copy + 1) : std::string("eof"));
            else if (w[0] >= 'A' && w[0] <= 'Z')
                out << nt(w, copy);
            else
                out << w;
        }
        out << '\n';
    }
}

static std::string language_copies(int rules)
{
    const int per_copy = static_cast<int>(sizeof kLanguage / sizeof kLanguage[0]);
    int copies = rules / per_copy > 0 ? rules / per_copy : 1;
    std::ostringstream out;
    for (int k = 0; k < copies; ++k)
        write_language_copy(out, k, copies);
    return out.str();
}

// Long distinct names everywhere: three new terminals per rule, and one nonterminal that is
// followed by every rule's own trailing terminal, so that its FOLLOW row holds them all.
static std::string long_names(int rules)
{
    const std::string rule = "DeclarationOfAVeryDescriptiveNonterminal";
    const std::string common = "CommonTrailingNonterminalSharedByAll";
    std::ostringstream out;
    for (int i = 0; i + 1 < rules; ++i) {
        std::string k = index_letters(i);
        out << nt(rule, i) << " ::= introducingkeywordforentryq" << k << ' ' << nt(rule, i + 1)
            << " closingpunctuationword | alternativeleadingwordq" << k << ' ' << common
            << " trailingwordafterthecommonq" << k << '\n';
    }
    out << nt(rule, rules - 1) << " ::= finalterminalwordofthechain\n";
    out << common << " ::= commonterminalword\n";
    return out.str();
}

// F2 ::= F1 | F0 and so on: every rule names the two before it. Copying whole rows, as the
// closure does, gives rows of Fibonacci length; each row shows only a and b.
static std::string fibonacci_chain(int rules)
{
    std::ostringstream out;
    out << nt("F", 0) << " ::= a\n";
    if (rules > 1)
        out << nt("F", 1) << " ::= b\n";
    for (int i = 2; i < rules; ++i)
        out << nt("F", i) << " ::= " << nt("F", i - 1) << " | " << nt("F", i - 2) << '\n';
    return out.str();
}

// T1 ::= T0 x | t1 and so on: the FIRST row of rule i holds i + 1 terminals, so the output
// grows with the square of the rules.
static std::string terminal_tower(int rules)
{
    std::ostringstream out;
    out << nt("T", 0) << " ::= t" << index_letters(0) << '\n';
    for (int i = 1; i < rules; ++i)
        out << nt("T", i) << " ::= " << nt("T", i - 1) << " x | t" << index_letters(i) << '\n';
    return out.str();
}

// R0 ::= R1 x | y and so on, the last back to R0: one ring of left recursion through every rule,
// so that every rule's cycle is as long as the grammar. The textbook report cuts each cycle at
// a fixed length, which keeps its output in proportion to the rules.
static std::string left_ring(int rules)
{
    std::ostringstream out;
    for (int i = 0; i < rules; ++i)
        out << nt("R", i) << " ::= " << nt("R", (i + 1) % rules) << " x | y\n";
    return out.str();
}

// Wi ::= 24 alternatives: seven keywords begin three alternatives each (the keyword followed by
// the next rule, by e and the rule after it, or alone), then two begin with the next rule and
// one is a lone terminal. The correction factors eight groups out of every rule, so its search
// for alternatives with the same first symbol meets long rules.
static std::string wide_rules(int rules)
{
    static const char *const kKeywords[] = {"if", "do", "let", "set", "put", "get", "run"};
    auto w = [rules](int i) { return i < rules ? nt("W", i) : std::string("x"); };
    std::ostringstream out;
    for (int i = 0; i < rules; ++i) {
        out << w(i) << " ::=";
        for (int j = 0; j < 21; ++j) {
            out << (j ? " | " : " ") << kKeywords[j % 7];
            if (j / 7 == 0)
                out << ' ' << w(i + 1);
            else if (j / 7 == 1)
                out << " e " << w(i + 2);
        }
        out << " | " << w(i + 1) << " a | " << w(i + 1) << " b | end\n";
    }
    return out.str();
}

const std::vector<GrammarFamily> &grammar_families()
{
    static const std::vector<GrammarFamily> families = {
        {"expr", "left-recursive expression chain of N levels", true, expression_chain},
        {"shared", "eight alternatives per rule in pairs with a shared first symbol", true,
         shared_firsts},
        {"lang", "a programming language of 25 rules, copied with distinct names", true,
         language_copies},
        {"names", "long distinct names, one FOLLOW row with a terminal per rule", true, long_names},
        {"fib", "Fi ::= Fi-1 | Fi-2 (rows of Fibonacci length when copied whole)", true,
         fibonacci_chain},
        {"tower", "Ti ::= Ti-1 x | ti (FIRST row i holds i+1 terminals: output ~ N^2)", false,
         terminal_tower},
        {"ring", "Ri ::= Ri+1 x | y, the last back to R0 (one left-recursive ring of N rules)", true,
         left_ring},
        {"wide", "24 alternatives per rule, 8 groups with a shared first symbol, for the factoring",
         true, wide_rules},
    };
    return families;
}

const GrammarFamily *find_family(const std::string &name)
{
    for (const GrammarFamily &f : grammar_families())
        if (name == f.name)
            return &f;
    return nullptr;
}
