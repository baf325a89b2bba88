// options.cpp: qel-cli's options, one table for getopt_long, the help text and the usage errors.
#include "cli/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "driver/readable_grammar.h"

// Shared by usage_error, which puts it on standard error, and by --help, which prints it before
// kHelp.
static const char *const kUsage = "Użycie: qel-cli [OPCJE] PLIK\n";
// The defaults and memory figures in this text are plain words, not built from the values the
// program uses, so a change of a default or a peak factor has to be repeated here by hand.
static const char *const kHelp =
    "Sprawdza gramatykę zapisaną w PLIKU (\"-\" oznacza standardowe wejście), wyznacza symbole\n"
    "pierwsze i następne, poprawia gramatykę i wypisuje wyniki w układzie pliku z wynikami.\n"
    "\n"
    "  -o PLIK        zapisuje wyniki do PLIKU zamiast na standardowe wyjście\n"
    "      --sets     wypisuje tylko symbole pierwsze i następne gramatyki wejściowej\n"
    "      --corrected  wypisuje tylko gramatykę poprawioną z jej symbolami\n"
    "      --textbook wypisuje analizę podręcznikową gramatyki wejściowej i poprawionej:\n"
    "                 zbiory pierwsze ze słowem pustym, następne ze znacznikiem końca,\n"
    "                 tablicę i konflikty LL(1), rekursję lewostronną i różnice od wyników Qel\n"
    "      --json     z --textbook, --lr, --parse lub --transform: wyniki jako jeden\n"
    "                 dokument JSON\n"
    "      --readable wypisuje gramatykę poprawioną w zapisie, który Qel wczyta ponownie\n"
    "      --epsilon NAZWA  z --textbook, --lr, --parse i --transform: NAZWA oznacza\n"
    "                 słowo puste; z --readable: słowo puste zapisywane jest jako NAZWA\n"
    "                 (domyślnie eps)\n"
    "      --parse ZDANIE  sprawdza, czy gramatyka (domyślnie poprawiona) wyprowadza ZDANIE:\n"
    "                 analiza predykcyjna LL(1) krok po kroku oraz analiza ogólna (algorytm\n"
    "                 Earleya) z drzewem wyprowadzenia; kod wyjścia 0 wyprowadza, 1 nie\n"
    "      --parse-file PLIK  jak --parse, ze zdaniem zapisanym w PLIKU\n"
    "      --lr RODZAJ  analiza wstępująca: RODZAJ to lr0, slr1, lalr1 lub lr1; gramatyka\n"
    "                 zredukowana i rozszerzona, stany automatu z sytuacjami, tablice ACTION\n"
    "                 i GOTO, konflikty z wyjaśnieniem i podsumowanie czterech rodzajów;\n"
    "                 z --parse: analiza wstępująca zdania krok po kroku\n"
    "      --grammar input|corrected  z --lr i --parse: gramatyka wejściowa lub poprawiona\n"
    "                 (domyślnie: z --lr wejściowa, z --parse poprawiona)\n"
    "      --parse-with input|corrected  dawna nazwa --grammar\n"
    "      --lr-states N  z --lr: najwyżej N stanów automatu LR(1) (domyślnie 200000)\n"
    "      --dot      z --parse: drzewo wyprowadzenia, z --lr: automat w języku DOT\n"
    "                 programu Graphviz\n"
    "      --dot-items all  z --lr i --dot: w stanach także sytuacje domknięcia\n"
    "      --steps all  z --parse: wszystkie kroki analizy predykcyjnej i całe drzewa\n"
    "                 (domyślnie najwyżej 100 kroków i 200 węzłów drzewa)\n"
    "      --transform KROKI  przekształca gramatykę wejściową krok po kroku i wypisuje, co\n"
    "                 zrobił każdy krok, gramatykę po nim i analizę podręcznikową wyniku;\n"
    "                 KROKI to lista oddzielona przecinkami: useless (symbole bezużyteczne),\n"
    "                 epsilon (alternatywy puste), unit (alternatywy jednostkowe),\n"
    "                 left-recursion (cała rekursja lewostronna), factor (lewostronna\n"
    "                 faktoryzacja), cnf (postać normalna Chomsky'ego), ll1 (useless,\n"
    "                 left-recursion, factor i werdykt LL(1)); z --readable tylko gramatyka\n"
    "                 wynikowa, z --json jeden dokument JSON, z --epsilon NAZWA oznacza\n"
    "                 słowo puste\n"
    "      --transform-limit N  z --transform: największy rozmiar wyniku kroku (reguły,\n"
    "                 alternatywy, wystąpienia symboli i litery nazw; domyślnie 4000000)\n"
    "      --max-input=ROZMIAR  czyta najwyżej ROZMIAR bajtów wejścia (domyślnie 128M;\n"
    "                 przyrostki K, M, G); sprawdzenie potrzebuje do ok. 210 bajtów pamięci\n"
    "                 na bajt wejścia (z --textbook --json do 300, zdanie do 900), a wejście,\n"
    "                 które się nie zmieści, nie jest sprawdzane\n"
    "      --help     wyświetla tę pomoc i kończy działanie\n"
    "      --version  wyświetla wersję programu i kończy działanie\n"
    "\n"
    "Kod wyjścia: 0 gramatyka poprawna, 1 gramatyka odrzucona, 2 błąd użycia, pliku lub pamięci.\n";

// Codes of the long options that have no short form.
enum {
    // Counting starts at 256 so that no code equals a character getopt_long may return, such as
    // 'o', ':' or '?'. No code is 0 either, which lets mode_code use 0 for "no mode chosen yet".
    OPT_SETS = 256, OPT_CORRECTED, OPT_TEXTBOOK, OPT_JSON, OPT_READABLE, OPT_EPSILON, OPT_MAX_INPUT,
    OPT_PARSE, OPT_PARSE_FILE, OPT_PARSE_WITH, OPT_GRAMMAR, OPT_DOT, OPT_STEPS, OPT_HELP, OPT_VERSION,
    OPT_LR, OPT_LR_STATES, OPT_DOT_ITEMS, OPT_TRANSFORM, OPT_TRANSFORM_LIMIT
};

// getopt_long also accepts an unambiguous beginning of a name, while an exact name wins over
// longer ones: --dot is not confused with --dot-items. A new entry can make an abbreviation
// ambiguous that worked before. option_name searches the same table backwards, from code to name;
// the closing entry has a null name and the value 0, so it must not be asked for code 0.
static const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"sets", no_argument, nullptr, OPT_SETS},
    {"corrected", no_argument, nullptr, OPT_CORRECTED},
    {"textbook", no_argument, nullptr, OPT_TEXTBOOK},
    {"json", no_argument, nullptr, OPT_JSON},
    {"readable", no_argument, nullptr, OPT_READABLE},
    {"epsilon", required_argument, nullptr, OPT_EPSILON},
    {"max-input", required_argument, nullptr, OPT_MAX_INPUT},
    {"parse", required_argument, nullptr, OPT_PARSE},
    {"parse-file", required_argument, nullptr, OPT_PARSE_FILE},
    {"parse-with", required_argument, nullptr, OPT_PARSE_WITH},
    {"grammar", required_argument, nullptr, OPT_GRAMMAR},
    {"lr", required_argument, nullptr, OPT_LR},
    {"lr-states", required_argument, nullptr, OPT_LR_STATES},
    {"dot-items", required_argument, nullptr, OPT_DOT_ITEMS},
    {"dot", no_argument, nullptr, OPT_DOT},
    {"steps", required_argument, nullptr, OPT_STEPS},
    {"transform", required_argument, nullptr, OPT_TRANSFORM},
    {"transform-limit", required_argument, nullptr, OPT_TRANSFORM_LIMIT},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// Returns the exit status so that callers can write "return usage_error(...)". Throughout the
// checks here a status of 0 or more ends the program, while -1 means go on.
static int usage_error(const std::string &what)
{
    std::fprintf(stderr, "qel-cli: %s\n%sWięcej informacji: qel-cli --help\n", what.c_str(), kUsage);
    return EXIT_TROUBLE;
}

// The usage error for the option getopt_long refused at argv[optind - 1].
static int refused_option(char **argv, int code)
{
    std::string arg = argv[optind - 1];
    // The code ':' stands for a missing argument, as the option string starts with a colon. Both
    // full spellings of -o get the message that asks for a file name; an abbreviation such as
    // --out gets the general one below.
    if (code == ':' && (arg == "-o" || arg == "--output"))
        return usage_error("opcja -o wymaga nazwy pliku");
    if (code == ':')
        return usage_error("opcja " + arg + " wymaga argumentu");
    // A plain "-x" is already right in arg, hence the size test. The test of arg[1] keeps long
    // options out: for "--sets=x" optopt can hold a table code of 256 or more, which does not fit
    // in a char.
    if (optopt != 0 && arg.size() > 2 && arg[1] != '-')  // an unknown letter inside "-xyz"
        arg = std::string("-") + static_cast<char>(optopt);
    return usage_error("nieznana opcja: " + arg);
}

// --transform's combinations: only --readable or --json beside it, not both.
static int check_transform(const Options &opt)
{
    // Tested before the early return below, or a lone --transform-limit would be accepted and have
    // no effect.
    if (opt.transform_limit_given && !opt.transform())
        return usage_error("opcja --transform-limit działa tylko z --transform");
    if (!opt.transform())
        return -1;
    // Results is the value while no mode option was given. With --lr beside --transform,
    // parse_options has already turned it into Lr, so that pair is refused here as well.
    if (opt.what != Output::Results && opt.what != Output::Readable)
        return usage_error("opcja --transform działa tylko sama, z --readable lub z --json");
    // This pair needs its own test, because the general --json rule in check_combination lets
    // everything with --transform pass.
    if (opt.what == Output::Readable && opt.json)
        return usage_error("opcji --readable i --json nie można użyć razem");
    return -1;
}

// The steps of "useless,epsilon,…", each known; false with the usage error written.
static bool parse_steps(const std::string &list, std::vector<transform::Step> &steps, int &status)
{
    // A second --transform replaces the steps of the first instead of adding to them.
    steps.clear();
    std::size_t from = 0;
    while (true) {
        std::size_t comma = list.find(',', from);
        // Without a further comma the length is npos, which takes the rest of the list. For
        // "useless,,cnf" the first comma is at 7 and gives "useless"; the next search starts at 8,
        // finds a comma there and gives an empty name.
        std::string name = list.substr(from, comma == std::string::npos ? comma : comma - from);
        std::optional<transform::Step> step = transform::step_by_name(name);
        if (!step) {
            // An empty name would show nothing in the message, so the whole list is quoted
            // instead.
            status = usage_error(name.empty() ? "pusty krok na liście --transform: " + list
                                              : "nieznany krok przekształcenia: " + name);
            return false;
        }
        steps.push_back(*step);
        if (comma == std::string::npos)
            return true;
        // After a trailing comma this equals the list's length, which find and substr both accept;
        // the last name is then empty, as in "cnf,".
        from = comma + 1;
    }
}

// The options that only go with others; -1 when the combination holds.
static int check_combination(const Options &opt)
{
    // The rules below rely on opt.what being final: parse_options calls this only after a lone
    // --lr has become Output::Lr.
    if (int status = check_transform(opt); status >= 0)
        return status;
    const bool parse = opt.what == Output::Parse;
    const bool lr = opt.what == Output::Lr;
    // A mode such as --sets has kept its own value in opt.what, so --lr beside it is refused here
    // instead of being ignored.
    if (!opt.lr.empty() && !lr && !parse)
        return usage_error("opcja --lr działa sama lub z --parse albo --parse-file");
    if (opt.json && opt.what != Output::Textbook && !parse && !lr && !opt.transform())
        return usage_error("opcja --json działa tylko z --textbook, --lr, --parse lub --transform");
    // When both options are misplaced, the message names --dot only. The flag parse_with_given is
    // set by --grammar and by its former name --parse-with.
    if ((opt.dot || opt.parse_with_given) && !parse && !lr)
        return usage_error(std::string("opcja ") + (opt.dot ? "--dot" : "--grammar") +
                           " działa tylko z --lr, --parse lub --parse-file");
    // Tests the kind, not the mode, so that --lr-states also goes with --parse when --lr is given.
    if (opt.lr_states_given && opt.lr.empty())
        return usage_error("opcja --lr-states działa tylko z --lr");
    // Needs the Lr mode itself: with --parse and --lr together, --dot draws the derivation tree,
    // which has no automaton states to fill.
    if (opt.dot_items_all && (!lr || !opt.dot))
        return usage_error("opcja --dot-items działa tylko z --lr i --dot");
    if (opt.all_steps && !parse)
        return usage_error("opcja --steps działa tylko z --parse lub --parse-file");
    if (opt.dot && opt.json)
        return usage_error("opcji --dot i --json nie można użyć razem");
    // The name is checked only if the user gave one, and only after the mode is known to use it,
    // so a misplaced --epsilon is reported as misplaced whatever its name.
    if (opt.epsilon_given) {
        if (opt.what != Output::Textbook && opt.what != Output::Readable && !parse && !lr &&
            !opt.transform())
            return usage_error("opcja --epsilon działa tylko z --textbook, --readable, --lr, --parse "
                               "lub --transform");
        if (!is_epsilon_name(opt.epsilon))
            return usage_error("nazwa słowa pustego musi składać się z samych liter: " + opt.epsilon);
    }
    return -1;
}

std::uint64_t peak_bytes_per_grammar_byte(const Options &opt)
{
    // run_cli passes this factor to read_whole_file in its MemoryCheck, so it has to be asked for
    // after parse_options has settled the mode and --json.
    return opt.what == Output::Textbook && opt.json ? kTextbookJsonPeakBytesPerInputByte
                                                    : kPeakBytesPerInputByte;
}

std::uint64_t peak_bytes_per_sentence_byte(const Options &opt)
{
    // The order decides when several flags are set: --steps all may stand beside --json or --dot,
    // and then the output format picks the factor. check_combination has already excluded --json
    // together with --dot.
    return opt.json ? kSentenceJsonPeakBytesPerByte
           : opt.dot ? kSentenceDotPeakBytesPerByte
           : opt.all_steps ? kSentenceAllStepsPeakBytesPerByte : kSentenceTextPeakBytesPerByte;
}

// A count of bytes with an optional suffix K, M or G (powers of 1024); false if it is none.
static bool parse_size(const char *text, std::uint64_t &bytes)
{
    char *end = nullptr;
    // strtoull sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    unsigned long long n = std::strtoull(text, &end, 10);
    // The sign is refused by hand because strtoull accepts "-1" and returns it wrapped round to
    // the largest value.
    if (end == text || *text == '-' || errno == ERANGE)
        return false;
    int shift = 0;
    // Only a single character after the digits is taken as a suffix. "128MB" skips this block,
    // leaves end at the M and fails the test for leftover text below.
    if (*end && end[1] == '\0') {
        static const char kUnits[] = "KkMmGg";
        const char *unit = std::strchr(kUnits, *end);
        if (!unit)
            return false;
        // Each unit takes two places in kUnits, capital and small, so halving the index gives 0, 1
        // or 2. For "128M" the index is 2 and the shift 10 * (1 + 1) = 20, which makes 134217728
        // bytes.
        shift = 10 * (1 + static_cast<int>(unit - kUnits) / 2);
        ++end;
    }
    // The limit is shifted down instead of the number up, so the overflow is seen before it
    // happens: with G the largest count accepted is 17179869183. Zero passes, and a caller that
    // cannot use it must refuse it.
    if (*end || n > (~0ULL >> shift))
        return false;
    bytes = static_cast<std::uint64_t>(n) << shift;
    return true;
}

// The long option of `code` as the help text names it, whatever abbreviation the user wrote.
static std::string option_name(int code)
{
    // getopt_long returns only the code, so the full name is looked up again: a user who typed
    // --text reads about --textbook.
    for (const option &o : kLongOptions)
        if (o.val == code)
            return std::string("--") + o.name;
    return "?";
}

// Chooses the output of one mode option; a second mode, or a second sentence, is a usage
// error naming both options, since any choice between them would drop what the user asked for.
static int choose_mode(Options &opt, Output what, int code, int &mode_code)
{
    // Repeating a mode without an argument, as in "--sets --sets", is harmless and passes. A
    // second --parse is refused even with the same sentence. --parse and --parse-file have
    // different codes, so together they get the message with both names.
    if (mode_code != 0 && (mode_code != code || what == Output::Parse)) {
        if (mode_code == code)
            return usage_error("opcję " + option_name(code) + " podano dwa razy");
        return usage_error("opcji " + option_name(mode_code) + " i " + option_name(code) +
                           " nie można użyć razem");
    }
    mode_code = code;
    opt.what = what;
    return -1;
}

static bool is_lr_kind(const std::string &kind)
{
    // run_lr_mode dereferences the result of lr::kind_from_code without a test, so a name may be
    // added here only if that function knows it too.
    return kind == "lr0" || kind == "slr1" || kind == "lalr1" || kind == "lr1";
}

// A positive decimal count that fits in 32 bits.
static bool parse_count(const char *text, std::uint64_t &n)
{
    char *end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    // The upper bound is 2147483647, the largest signed 32-bit value. Unlike parse_size this takes
    // no suffix and refuses zero; n keeps its former value on failure.
    if (end == text || *end || *text == '-' || errno == ERANGE || v == 0 || v > 0x7fffffffULL)
        return false;
    n = v;
    return true;
}

// Returns -1 when the run should go on, EXIT_ACCEPTED after --help or --version, and otherwise the
// status of a usage error already written. Options act from left to right, so an error before
// --help wins over it, while anything after --help is not looked at.
int parse_options(int argc, char **argv, Options &opt)
{
    opterr = 0;  // the messages are ours, in Polish
    optind = 1;
    int mode_code = 0;  // the option that chose the output so far
    // The leading colon makes a missing argument come back as ':' instead of '?', which
    // refused_option needs to tell them apart. A lone "-" counts as a file name, not as an option,
    // so standard input can be named that way.
    for (int code; (code = getopt_long(argc, argv, ":o:", kLongOptions, nullptr)) != -1;) {
        int status = -1;
        switch (code) {
        case 'o': opt.output = optarg; break;
        case OPT_SETS: status = choose_mode(opt, Output::Sets, code, mode_code); break;
        case OPT_CORRECTED: status = choose_mode(opt, Output::Corrected, code, mode_code); break;
        case OPT_TEXTBOOK: status = choose_mode(opt, Output::Textbook, code, mode_code); break;
        case OPT_JSON: opt.json = true; break;
        case OPT_READABLE: status = choose_mode(opt, Output::Readable, code, mode_code); break;
        case OPT_EPSILON:
            opt.epsilon = optarg;
            opt.epsilon_given = true;
            break;
        case OPT_MAX_INPUT:
            if (!parse_size(optarg, opt.max_input))
                return usage_error(std::string("niepoprawny rozmiar w --max-input: ") + optarg);
            break;
        case OPT_PARSE:
        case OPT_PARSE_FILE:
            // The sentence is stored even if the mode is refused, but the status test after the
            // switch returns before it is used.
            status = choose_mode(opt, Output::Parse, code, mode_code);
            opt.sentence = optarg;
            opt.sentence_file = code == OPT_PARSE_FILE;
            break;
        case OPT_PARSE_WITH:
        case OPT_GRAMMAR:
            if (std::string(optarg) != "input" && std::string(optarg) != "corrected")
                return usage_error(std::string("opcja ") +
                                   (code == OPT_GRAMMAR ? "--grammar" : "--parse-with") +
                                   " przyjmuje input lub corrected: " + optarg);
            // Both spellings write the same field, and the last one given wins.
            opt.parse_input = std::string(optarg) == "input";
            opt.parse_with_given = true;
            break;
        case OPT_DOT: opt.dot = true; break;
        case OPT_LR:
            if (!is_lr_kind(optarg))
                return usage_error(std::string("opcja --lr przyjmuje lr0, slr1, lalr1 lub lr1: ") + optarg);
            // The same kind given twice passes, since nothing is lost by it.
            if (!opt.lr.empty() && opt.lr != optarg)  // two kinds at once: neither is dropped
                return usage_error("opcję --lr podano dwa razy: " + opt.lr + " i " + optarg);
            opt.lr = optarg;
            break;
        case OPT_LR_STATES:
            if (!parse_count(optarg, opt.lr_states))
                return usage_error(std::string("niepoprawna liczba stanów w --lr-states: ") + optarg);
            opt.lr_states_given = true;
            break;
        case OPT_DOT_ITEMS:
            if (std::string(optarg) != "all")
                return usage_error(std::string("opcja --dot-items przyjmuje all: ") + optarg);
            opt.dot_items_all = true;
            break;
        case OPT_STEPS:
            if (std::string(optarg) != "all")
                return usage_error("opcja --steps przyjmuje tylko all: " + std::string(optarg));
            opt.all_steps = true;
            break;
        case OPT_TRANSFORM:
            // This status is a separate variable that hides the outer one; parse_steps fills it
            // whenever it returns false, so the -1 is not returned from here.
            if (int status = -1; !parse_steps(optarg, opt.transform_steps, status))
                return status;
            break;
        case OPT_TRANSFORM_LIMIT:
            // parse_size is reused for a count that is not in bytes, so suffixes work here too:
            // "4M" means 4194304. It accepts zero, hence the extra test.
            if (!parse_size(optarg, opt.transform_limit) || opt.transform_limit == 0)
                return usage_error(std::string("niepoprawny limit w --transform-limit: ") + optarg);
            opt.transform_limit_given = true;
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
        if (status >= 0)
            return status;
    }
    // Done after the loop so that the order of the options does not matter: "--lr lr0 --parse x"
    // and its reverse both stay in the Parse mode, with the kind kept in opt.lr.
    if (!opt.lr.empty() && opt.what == Output::Results)
        opt.what = Output::Lr;
    if (int status = check_combination(opt); status >= 0)
        return status;
    // optind is now the index of the first argument that is not an option. Wrong combinations were
    // reported earlier, so they come before a missing file.
    if (optind >= argc)
        return usage_error("nie podano pliku z gramatyką");
    if (argc - optind > 1)
        return usage_error("podano więcej niż jeden plik");
    opt.file = argv[optind];
    return -1;
}
