// options.cpp: qel-cli's options, one table for getopt_long, the help text and the usage errors.
#include "cli/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const char *const kUsage = "Użycie: qel-cli [OPCJE] PLIK\n";
static const char *const kHelp =
    "Sprawdza gramatykę zapisaną w PLIKU (\"-\" oznacza standardowe wejście), wyznacza symbole\n"
    "pierwsze i następne, poprawia gramatykę i wypisuje wyniki w układzie pliku z wynikami.\n"
    "\n"
    "  -o PLIK        zapisuje wyniki do PLIKU zamiast na standardowe wyjście\n"
    "      --sets     wypisuje tylko symbole pierwsze i następne gramatyki wejściowej\n"
    "      --corrected  wypisuje tylko gramatykę poprawioną z jej symbolami\n"
    "      --max-input=ROZMIAR  czyta najwyżej ROZMIAR bajtów wejścia (domyślnie 128M;\n"
    "                 przyrostki K, M, G); sprawdzenie potrzebuje do ok. 90 bajtów pamięci\n"
    "                 na bajt wejścia, a gramatyka, która się nie zmieści, nie jest sprawdzana\n"
    "      --help     wyświetla tę pomoc i kończy działanie\n"
    "      --version  wyświetla wersję programu i kończy działanie\n"
    "\n"
    "Kod wyjścia: 0 gramatyka poprawna, 1 gramatyka odrzucona, 2 błąd użycia, pliku lub pamięci.\n";

// Codes of the long options that have no short form.
enum { OPT_SETS = 256, OPT_CORRECTED, OPT_MAX_INPUT, OPT_HELP, OPT_VERSION };

static const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"sets", no_argument, nullptr, OPT_SETS},
    {"corrected", no_argument, nullptr, OPT_CORRECTED},
    {"max-input", required_argument, nullptr, OPT_MAX_INPUT},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

static int usage_error(const std::string &what)
{
    std::fprintf(stderr, "qel-cli: %s\n%sWięcej informacji: qel-cli --help\n", what.c_str(), kUsage);
    return EXIT_TROUBLE;
}

// The usage error for the option getopt_long refused at argv[optind - 1].
static int refused_option(char **argv, int code)
{
    std::string arg = argv[optind - 1];
    if (code == ':' && (arg == "-o" || arg == "--output"))
        return usage_error("opcja -o wymaga nazwy pliku");
    if (code == ':')
        return usage_error("opcja " + arg + " wymaga argumentu");
    if (optopt != 0 && arg.size() > 2 && arg[1] != '-')  // an unknown letter inside "-xyz"
        arg = std::string("-") + static_cast<char>(optopt);
    return usage_error("nieznana opcja: " + arg);
}

// A count of bytes with an optional suffix K, M or G (powers of 1024); false if it is none.
static bool parse_size(const char *text, std::uint64_t &bytes)
{
    char *end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text || *text == '-' || errno == ERANGE)
        return false;
    int shift = 0;
    if (*end && end[1] == '\0') {
        static const char kUnits[] = "KkMmGg";
        const char *unit = std::strchr(kUnits, *end);
        if (!unit)
            return false;
        shift = 10 * (1 + static_cast<int>(unit - kUnits) / 2);
        ++end;
    }
    if (*end || n > (~0ULL >> shift))
        return false;
    bytes = static_cast<std::uint64_t>(n) << shift;
    return true;
}

int parse_options(int argc, char **argv, Options &opt)
{
    opterr = 0;  // the messages are ours, in Polish
    optind = 1;
    for (int code; (code = getopt_long(argc, argv, ":o:", kLongOptions, nullptr)) != -1;) {
        switch (code) {
        case 'o': opt.output = optarg; break;
        case OPT_SETS: opt.what = Output::Sets; break;
        case OPT_CORRECTED: opt.what = Output::Corrected; break;
        case OPT_MAX_INPUT:
            if (!parse_size(optarg, opt.max_input))
                return usage_error(std::string("niepoprawny rozmiar w --max-input: ") + optarg);
            break;
        case OPT_HELP:
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return EXIT_ACCEPTED;
        case OPT_VERSION:
            std::puts("qel-cli (Qel) 1.0");
            return EXIT_ACCEPTED;
        default:
            return refused_option(argv, code);
        }
    }
    if (optind >= argc)
        return usage_error("nie podano pliku z gramatyką");
    if (argc - optind > 1)
        return usage_error("podano więcej niż jeden plik");
    opt.file = argv[optind];
    return -1;
}
