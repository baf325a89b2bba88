// fuzz_seeds.cpp: writes seeds for the fuzzers into a folder: the grammar generator's texts for
// seeds 0 to N-1, and every string literal holding "::=" in the given test sources, decoded.
// Called by seeds.sh.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/corpus/grammar_generator.h"

static bool write_seed(const std::string &path, const std::string &text)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        std::perror(path.c_str());
    return ok;
}

// The escape sequence that starts at s[i] (just after the backslash); i moves past it.
static char decode_escape(const std::string &s, std::size_t &i)
{
    static const std::string simple = "nrtab0fv\\\"'?", meaning = "\n\r\t\a\b\0\f\v\\\"'?";
    char c = s[i++];
    if (c == 'x') {
        int value = 0;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
            value = value * 16 + std::stoi(std::string(1, s[i++]), nullptr, 16);
        return static_cast<char>(value);
    }
    std::size_t at = simple.find(c);
    return at == std::string::npos ? c : meaning[at];
}

// Every ordinary string literal of a C++ source, decoded (raw literals are not looked for).
static std::set<std::string> literals_of(const std::string &source)
{
    std::set<std::string> found;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\'' && i + 2 < source.size()) {  // a character literal such as '"'
            i += source[i + 1] == '\\' ? 3 : 2;
            continue;
        }
        if (source[i] != '"')
            continue;
        std::string text;
        for (++i; i < source.size() && source[i] != '"' && source[i] != '\n';) {
            if (source[i] == '\\' && i + 1 < source.size())
                text += decode_escape(source, ++i);
            else
                text += source[i++];
        }
        found.insert(text);
    }
    return found;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qel_fuzz_seeds FOLDER COUNT [TEST-SOURCE...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    long count = std::strtol(argv[2], nullptr, 10);
    for (long seed = 0; seed < count; ++seed)
        if (!write_seed(folder + "/generated-" + std::to_string(seed) + ".qel",
                        generate_grammar(static_cast<uint64_t>(seed))))
            return 1;
    std::set<std::string> grammars;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        for (const std::string &text : literals_of(source.str()))
            if (text.find("::=") != std::string::npos && text != "::=")
                grammars.insert(text);
    }
    int n = 0;
    for (const std::string &text : grammars)
        if (!write_seed(folder + "/test-" + std::to_string(n++) + ".qel", text))
            return 1;
    return 0;
}
