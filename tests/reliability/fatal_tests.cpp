// fatal_tests.cpp: no grammar text reaches a fatal condition of the scanner (message on standard
// error, exit status 2). qel-cli checks, each in a child process, every input of the kept fuzz
// corpus, the examples and the hostile texts; each must end in acceptance or rejection.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/reliability/hostile_texts.h"
#include "tests/reliability/reliability_fixture.h"

namespace {

// The scanner's fatal messages and flex's own, which the scanner maps onto them.
const char *const kFatalMessages[] = {
    "out of dynamic memory in yy_create_buffer()",
    "fatal error - scanner input buffer overflow",
    "input in flex scanner failed",
    "fatal flex scanner internal error--end of buffer missed",
    "fatal flex scanner internal error--no action found",
    "out of dynamic memory in yyensure_buffer_stack()",
    "out of dynamic memory in yy_get_next_buffer()",
    "flex scanner jammed",
};

struct CliRun {
    int status;       // exit status, or 128 + signal
    std::string err;  // standard error
};

// qel-cli on one grammar file, standard output discarded.
CliRun run_cli(const std::string &file, const std::string &err_path)
{
    int status = run_program(QEL_CLI, {"--", file}, "/dev/null", "/dev/null", err_path);
    return {status, read_file(err_path)};
}

std::vector<std::string> files_in(const std::string &folder)
{
    std::vector<std::string> files;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                files.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The hostile texts, named.
std::vector<std::pair<std::string, std::string>> hostile_texts()
{
    std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"random 1 MB", hostile::random_bytes(7, 1 << 20)},
        {"symbol of 10 MB", "S ::= " + hostile::long_symbol(10 << 20) + " | b\n"},
        {"lone carriage returns", "A ::= b\rB ::= c\r"},
    };
    std::string every_byte, every_separator;
    for (int b = 0; b < 256; ++b) {
        every_byte += std::string("A ::= x") + static_cast<char>(b) + "y | z\n";
        if (hostile::byte_class(b) == hostile::ByteClass::Other)
            every_separator += std::string("B ::= x") + static_cast<char>(b) + "y\n";
    }
    texts.push_back({"every byte between tokens", every_byte});
    texts.push_back({"every separator between tokens", "A ::= a\n" + every_separator});
    for (uint64_t seed = 0; seed < 20; ++seed)
        texts.push_back({"productions " + std::to_string(seed), hostile::token_soup(seed, 6)});
    for (const hostile::LimitCase &c : hostile::limit_cases())
        for (int n : {c.limit, c.limit + 1})
            texts.push_back({std::string(c.name) + " " + std::to_string(n), c.text(n)});
    return texts;
}

class ScannerFatal : public RunTest {
protected:
    // Accepted or rejected, and nothing on standard error that the scanner's end would write.
    void expect_no_fatal(const std::string &file, const std::string &what)
    {
        CliRun r = run_cli(file, dir_ + "/stderr");
        EXPECT_TRUE(r.status == 0 || r.status == 1) << what << ": exit status " << r.status
                                                    << ", standard error: " << r.err;
        for (const char *message : kFatalMessages)
            EXPECT_EQ(r.err.find(message), std::string::npos) << what << ": " << message;
        ++checked_;
    }
    int checked_ = 0;  // files checked by this test
};

TEST_F(ScannerFatal, NoInputOfTheFuzzCorpusReachesOne)
{
    for (const char *folder : {"/plain", "/no-memory"})
        for (const std::string &file : files_in(std::string(QEL_FUZZ_CORPUS) + folder))
            expect_no_fatal(file, file);
    for (const std::string &file : files_in(QEL_EXAMPLES))
        expect_no_fatal(file, file);
    EXPECT_GT(checked_, 100) << "the kept fuzz corpus is missing";
}

TEST_F(ScannerFatal, NoHostileTextReachesOne)
{
    for (const auto &[what, text] : hostile_texts()) {
        write_file(dir_ + "/hostile.qel", text);
        expect_no_fatal(dir_ + "/hostile.qel", what);
    }
}

}  // namespace
