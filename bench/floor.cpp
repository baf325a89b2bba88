// floor.cpp: qel-bench-floor, the least work that any reader of a grammar file must do: read
// the file, cut it into the notation's tokens and enter every name in a hash table. The
// benchmark's targets are ratios to its time on the same file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

static bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_symbol_char(unsigned char c) { return c && std::strchr("()*+-/:;<=>[]{}", c); }

static bool read_file(const char *path, std::string &text)
{
    FILE *in = std::fopen(path, "rb");
    if (!in)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    std::fclose(in);
    return true;
}

int main(int argc, char **argv)
{
    std::string text;
    if (argc != 2 || !read_file(argv[1], text)) {
        std::fprintf(stderr, "usage: qel-bench-floor FILE\n");
        return 2;
    }
    std::unordered_map<std::string_view, int32_t> names;  // name -> index of first entry
    long tokens = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t j = i + 1;
        if (is_letter(c)) {
            while (j < size && is_letter(static_cast<unsigned char>(text[j])))
                ++j;
        } else if (c == ':' && text.compare(i, 3, "::=") == 0) {
            j = i + 3;
        } else if (!is_symbol_char(c)) {
            tokens += c == '\n' || c == '|';
            i = j;
            continue;
        }
        if (j - i != 3 || c != ':')
            names.emplace(std::string_view(text.data() + i, j - i), static_cast<int32_t>(names.size()));
        ++tokens;
        i = j;
    }
    std::printf("%ld tokens, %zu names\n", tokens, names.size());
    return 0;
}
