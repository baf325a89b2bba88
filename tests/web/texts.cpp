// texts.cpp: qel-web-texts, writes the grammar files that the browser tests feed the page.
//   qel-web-texts corpus COUNT DIR        the corpus generator's cases 0 .. COUNT-1 as DIR/N.qel
//   qel-web-texts bench FAMILY RULES FILE  one benchmark grammar
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/families.h"
#include "tests/corpus/grammar_generator.h"

static bool write_file(const std::string &path, const std::string &text)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}

int main(int argc, char **argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "corpus" && argc == 4) {
        int count = std::atoi(argv[2]);
        for (int seed = 0; seed < count; ++seed)
            if (!write_file(std::string(argv[3]) + "/" + std::to_string(seed) + ".qel",
                            generate_grammar(static_cast<uint64_t>(seed))))
                return 1;
        return 0;
    }
    const GrammarFamily *family = argc == 5 && mode == "bench" ? find_family(argv[2]) : nullptr;
    if (!family) {
        std::fprintf(stderr, "usage: qel-web-texts corpus COUNT DIR | bench FAMILY RULES FILE\n");
        return 2;
    }
    return write_file(argv[4], family->generate(std::atoi(argv[3]))) ? 0 : 1;
}
