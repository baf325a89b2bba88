// gen.cpp: qel-bench-gen, writes one benchmark grammar to standard output.
//   qel-bench-gen FAMILY RULES     the grammar text
//   qel-bench-gen --list           the families, one a line: name, output growth, description
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/families.h"

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const GrammarFamily &f : grammar_families())
            std::printf("%s\t%s\t%s\n", f.name, f.linear_output ? "linear" : "faster", f.description);
        return 0;
    }
    const GrammarFamily *family = argc == 3 ? find_family(argv[1]) : nullptr;
    int rules = argc == 3 ? std::atoi(argv[2]) : 0;
    if (!family || rules < 1) {
        std::fprintf(stderr, "usage: qel-bench-gen FAMILY RULES | --list\n");
        return 2;
    }
    std::string text = family->generate(rules);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
