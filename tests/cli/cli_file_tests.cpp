// cli_file_tests.cpp: qel-cli under file and process faults: outputs that cannot be written,
// replaced whole or written directly, runs at the same time in one folder, signals in the middle
// of a run, low memory limits, inputs too large, unreadable or changing while read.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace {

const char kOld[] = "old bytes, longer than nothing\n";

// A name of letters only (digits would split it into symbols).
std::string name_of(int i)
{
    std::string s;
    do
        s += static_cast<char>('a' + i % 26), i /= 26;
    while (i > 0);
    return s;
}

// `n` pairs of rules that the correction rewrites: a large input with a larger output.
std::string large_grammar(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string a = "A" + name_of(i), b = "B" + name_of(i);
        text += a + " ::= " + a + " x | y " + b + "\n" + b + " ::= c | c d\n";
    }
    return text;
}

// Rules whose FIRST rows grow one by one: a short input with a long output.
std::string tower_grammar(int n)
{
    std::string text = "T ::= t\n";
    for (int i = 1; i <= n; ++i)
        text += "T" + name_of(i) + " ::= T" + (i > 1 ? name_of(i - 1) : "") + " x | t" + name_of(i) + "\n";
    return text;
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Names in `folder` beginning with `prefix`: the temporary files that -o leaves, if any.
std::vector<std::string> names_beginning(const std::string &folder, const std::string &prefix)
{
    std::vector<std::string> found;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path().filename().string());
    return found;
}

class CliFileTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        write_file(dir_ + "/g.qel", "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a\n");
        write_file(dir_ + "/tower.qel", tower_grammar(16));
        expected_ = cli("g.qel").out;
        ASSERT_FALSE(expected_.empty());
    }
    // A character device with the numbers of /dev/`name` (1, minor): one of our own where we may
    // make one, so that no test can harm the machine's; the machine's otherwise.
    std::string device(const char *name, unsigned minor)
    {
        std::string path = dir_ + "/" + name;
        return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path
                                                                          : std::string("/dev/") + name;
    }
    std::string expected_;  // qel-cli's output for g.qel
};

TEST_F(CliFileTest, EveryFailedWriteIsReportedWithItsReasonAndKeepsTheOldFile)
{
    const std::string full = device("full", 7);
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
    const std::string closed = "standardowe wyjście jest zamknięte";
    struct Case {
        const char *what;
        std::string args, before, streams, reason;
        bool other_user;  // run as a user other than root, who may not write a read-only file
    } cases[] = {
        {"-o onto a full device", "-o '" + full + "' g.qel", "", "", std::strerror(ENOSPC), false},
        {"-o into a missing folder", "-o no/such/out.txt g.qel", "", "", std::strerror(ENOENT), false},
        {"-o onto a folder", "-o folder g.qel", "", "", std::strerror(EISDIR), false},
        {"-o onto a read-only file", "-o ro.txt g.qel", "", "", std::strerror(EACCES), true},
        {"-o onto a disk that fails to keep it", "-o old.txt g.qel",
         "export ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD='" QEL_FAILING_FSYNC "'", "",
         std::strerror(EIO), false},
        {"-o onto a disk that fails to rename", "-o old.txt g.qel",
         "export ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD='" QEL_FAILING_RENAME "'", "",
         std::strerror(EIO), false},
        {"-o new file onto a disk that fails to link", "-o new.txt g.qel",
         "export ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD='" QEL_FAILING_RENAME "'", "",
         std::strerror(EIO), false},
        {"-o beyond the file-size limit", "-o old.txt tower.qel", "ulimit -f 1", "",
         std::strerror(EFBIG), false},
        {"standard output full", "g.qel", "", "</dev/null >'" + full + "'", std::strerror(ENOSPC), false},
        {"standard output closed", "g.qel", "", "</dev/null >&-", closed, false},
        {"--help onto a full device", "--help", "", "</dev/null >'" + full + "'",
         std::strerror(ENOSPC), false},
        {"--version onto a full device", "--version", "", "</dev/null >'" + full + "'",
         std::strerror(ENOSPC), false},
        {"--version with standard output closed", "--version", "", "</dev/null >&-", closed, false},
        {"--parse with standard output closed", "--parse a g.qel", "", "</dev/null >&-", closed, false},
        {"--parse onto a full device", "--parse a g.qel", "", "</dev/null >'" + full + "'",
         std::strerror(ENOSPC), false},
        {"--textbook with standard output closed", "--textbook g.qel", "", "</dev/null >&-", closed,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir_ + "/old.txt", kOld);
        write_file(dir_ + "/ro.txt", kOld);
        ASSERT_EQ(chmod((dir_ + "/ro.txt").c_str(), 0444), 0);
        if (c.other_user && geteuid() == 0) {
            ASSERT_EQ(std::system(("chmod -R a+rwX '" + dir_ + "'; chmod a-w '" + dir_ + "/ro.txt'").c_str()), 0);
            runner_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        Outcome r = cli(c.args, "", c.before, c.streams);
        runner_.clear();
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(read_file(dir_ + "/old.txt"), kOld);
        EXPECT_EQ(read_file(dir_ + "/ro.txt"), kOld);
        EXPECT_FALSE(exists(dir_ + "/new.txt"));
        EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{}) << "a temporary output was left";
    }
    struct stat st;
    ASSERT_EQ(stat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
}

TEST_F(CliFileTest, OutputFileIsReplacedWholeThroughLinksAndDevicesAreWrittenDirectly)
{
    // An existing longer file: neither appended to nor overwritten only in part; its mode stays.
    write_file(dir_ + "/out.txt", std::string(20000, 'x'));
    ASSERT_EQ(chmod((dir_ + "/out.txt").c_str(), 0640), 0);
    ASSERT_EQ(cli("-o out.txt g.qel").status, 0);
    EXPECT_EQ(read_file(dir_ + "/out.txt"), expected_);
    struct stat st;
    ASSERT_EQ(stat((dir_ + "/out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A symbolic link stays one; what it names is replaced, or made when it is missing.
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
    write_file(dir_ + "/sub/target.txt", kOld);
    ASSERT_EQ(symlink("sub/target.txt", (dir_ + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink("new.txt", (dir_ + "/sub/dangling.txt").c_str()), 0);
    EXPECT_EQ(cli("-o link.txt g.qel").status, 0);
    EXPECT_EQ(cli("-o sub/dangling.txt g.qel").status, 0);
    ASSERT_EQ(lstat((dir_ + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(dir_ + "/sub/target.txt"), expected_);
    EXPECT_EQ(read_file(dir_ + "/sub/new.txt"), expected_);

    // A device node and a FIFO are written, never replaced by a regular file.
    const std::string null = device("null", 3);
    EXPECT_EQ(cli("-o '" + null + "' g.qel").status, 0);
    ASSERT_EQ(stat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    std::string through_fifo;
    std::thread reader([&] { through_fifo = read_file(dir_ + "/fifo"); });
    EXPECT_EQ(cli("-o fifo g.qel").status, 0);
    reader.join();
    EXPECT_EQ(through_fifo, expected_);
    ASSERT_EQ(lstat((dir_ + "/fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{});
    EXPECT_EQ(names_beginning(dir_ + "/sub", "."), std::vector<std::string>{});

    // With the standard descriptors closed, no file of qel-cli's takes their place.
    Outcome r = cli("-o closed.txt g.qel", "", "", "<&- >&- 2>&-");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir_ + "/closed.txt"), expected_);
}

// Two runs at a time in one folder, each on its own grammar: every output is its own grammar's,
// and the -o file that both write holds one complete result.
TEST_F(CliFileTest, RunsAtTheSameTimeInOneFolderKeepTheirOwnResults)
{
    write_file(dir_ + "/a.qel", large_grammar(3000));
    write_file(dir_ + "/b.qel", large_grammar(2000));
    const std::string a = cli("a.qel").out, b = cli("b.qel").out;
    ASSERT_NE(a, b);
    const int runs = 12;
    std::string loop = "for i in $(seq " + std::to_string(runs) + "); do '" QEL_CLI "' X.qel >X.$i && '" QEL_CLI
                       "' -o shared.txt X.qel || echo failed >>failures; done";
    auto loop_for = [&](const char *x) {
        std::string s = loop;
        for (std::size_t at; (at = s.find('X')) != std::string::npos;)
            s.replace(at, 1, x);
        return s;
    };
    std::string cmd = "cd '" + dir_ + "' && export TMPDIR='" + tmp_ + "' && { (" + loop_for("a") + ") & (" +
                      loop_for("b") + ") & wait; }";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(exists(dir_ + "/failures")) << read_file(dir_ + "/failures");
    for (int i = 1; i <= runs; ++i) {
        EXPECT_TRUE(read_file(dir_ + "/a." + std::to_string(i)) == a) << "run " << i;
        EXPECT_TRUE(read_file(dir_ + "/b." + std::to_string(i)) == b) << "run " << i;
    }
    const std::string shared = read_file(dir_ + "/shared.txt");
    EXPECT_TRUE(shared == a || shared == b) << "mixed output of " << shared.size() << " bytes";
    EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{});
}

// qel-cli started with $TMPDIR set and nothing else in its environment; its process id. The
// ending signals start at their default, but for `ignored` (when not 0), which starts as this
// test has it.
pid_t spawn_cli(const std::string &tmp, const std::vector<std::string> &args, int ignored = 0)
{
    std::vector<std::string> words{QEL_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string tmpdir = "TMPDIR=" + tmp;
    std::vector<char *> env{tmpdir.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The signals at their default, even where this test was started with them ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        if (s != ignored)
            sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, QEL_CLI, &actions, &attributes, argv.data(), env.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether process `pid` holds a file of `folder` that has no name yet (O_TMPFILE shows in /proc as
// "FOLDER/#INODE (deleted)").
bool writes_unnamed_file(pid_t pid, const std::string &folder)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(fds, ec)) {
        char target[4096];
        ssize_t n = readlink(entry.path().c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)).rfind(folder + "/#", 0) == 0)
            return true;
    }
    return false;
}

// A signal while the check runs, or while the results are being written: the private folder and
// the temporary output are gone, and the old output file is as it was.
TEST_F(CliFileTest, SignalInTheMiddleOfARunLeavesNothingBehind)
{
    const std::string input = dir_ + "/large.qel", out = dir_ + "/out.txt";
    write_file(input, large_grammar(60000));
    struct Case {
        int signal;
        bool while_writing;  // else while checking
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false},
                 {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true},  {SIGQUIT, true}};
    struct rlimit no_core{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);  // SIGQUIT's core is not wanted here
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.while_writing ? " while writing" : " while checking"));
        bool signalled = false;
        for (int attempt = 0; attempt < 5 && !signalled; ++attempt) {
            write_file(out, kOld);
            pid_t pid = spawn_cli(tmp_, {"-o", out, input});
            ASSERT_GT(pid, 0);
            auto in_phase = [&] {
                return c.while_writing ? writes_unnamed_file(pid, dir_) : !tmp_is_empty();
            };
            int status = 0;
            while (!in_phase() && waitpid(pid, &status, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            kill(pid, c.signal);
            waitpid(pid, &status, 0);
            signalled = WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
            if (!signalled)  // it ended before the signal came: no phase to test this time
                continue;
            EXPECT_TRUE(tmp_is_empty()) << "the private folder was left behind";
            EXPECT_EQ(read_file(out), kOld);
            EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{});
        }
        EXPECT_TRUE(signalled) << "the run always ended before the signal";
    }
}

// Started with a signal ignored (nohup, `trap "" TERM`): it stays ignored, and the run goes on
// to its end with the whole output.
TEST_F(CliFileTest, SignalIgnoredByTheParentStaysIgnored)
{
    const std::string input = dir_ + "/large.qel", out = dir_ + "/out.txt";
    write_file(input, large_grammar(60000));
    const std::string whole = cli("large.qel").out;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(s));
        bool during_run = false;
        for (int attempt = 0; attempt < 5 && !during_run; ++attempt) {
            struct sigaction ignore{}, before{};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(s, &ignore, &before);
            pid_t pid = spawn_cli(tmp_, {"-o", out, input}, s);
            sigaction(s, &before, nullptr);
            ASSERT_GT(pid, 0);
            int status = 0;
            while (tmp_is_empty() && waitpid(pid, &status, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            during_run = !tmp_is_empty() && kill(pid, s) == 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(read_file(out) == whole);
            EXPECT_TRUE(tmp_is_empty());
        }
        EXPECT_TRUE(during_run) << "the run always ended before the signal";
    }
}

bool under_address_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Limits of the address space from 8 MB up: every run ends in a result or a message (the
// scanner's fatal end included), never in a signal, and leaves no private folder.
TEST_F(CliFileTest, LowMemoryLimitsEndInAMessageNeverACrash)
{
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limits allow";
    write_file(dir_ + "/mid.qel", large_grammar(3000));
    write_file(dir_ + "/symbol.qel", "S ::= " + std::string(6 << 20, 'q') + " | b\n");
    for (const char *file : {"mid.qel", "symbol.qel"}) {
        int refused = 0, accepted = 0;
        for (int mb = 8; mb <= 64; mb += 4) {
            SCOPED_TRACE(std::string(file) + " in " + std::to_string(mb) + " MB");
            Outcome r = cli(file, "", "ulimit -v " + std::to_string(mb * 1024));
            ASSERT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << ": " << r.err;
            if (r.status == 2) {
                EXPECT_EQ(r.out, "");
                EXPECT_NE(r.err, "");
            }
            (r.status == 0 ? accepted : refused) += 1;
        }
        EXPECT_GT(refused, 0) << file;
        EXPECT_EQ(cli(file, "", "ulimit -v 1000000").status, 0) << file;
    }
}

// The same for the textbook, readable, LR, transformation and sentence modes in text, JSON and
// DOT, whose outputs are built after the check: a failed allocation anywhere in them ends in
// the no-memory message naming what was analysed, never in an abort (exit 134 through
// std::terminate). The limits start at 12 MB, where the program and its libraries load but a
// check of the larger grammar does not fit.
TEST_F(CliFileTest, LowMemoryLimitsInEveryModeEndInAMessage)
{
    if (under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limits allow";
    write_file(dir_ + "/mid.qel", large_grammar(1500));
    std::string sentence = "a";
    for (int i = 0; i < 50000; ++i)
        sentence += " + a * ( a )";
    write_file(dir_ + "/s.txt", sentence);
    write_file(dir_ + "/e.qel", "E ::= E + T | T\nT ::= T * F | F\nF ::= ( E ) | a\n");
    const struct {
        const char *args, *named;  // named: the input that the no-memory message names
    } kModes[] = {
        {"--textbook mid.qel", "mid.qel"},
        {"--textbook --json mid.qel", "mid.qel"},
        {"--readable mid.qel", "mid.qel"},
        {"--parse-file s.txt e.qel", "s.txt"},
        {"--parse-file s.txt --json e.qel", "s.txt"},
        {"--parse-file s.txt --dot e.qel", "s.txt"},
        {"--lr lalr1 --json mid.qel", "mid.qel"},
        {"--parse-file s.txt --lr lalr1 --json e.qel", "s.txt"},
        {"--transform ll1 --json mid.qel", "mid.qel"},
    };
    for (const auto &mode : kModes) {
        int refused = 0;
        for (int mb = 12; mb <= 400; mb += 24) {
            SCOPED_TRACE(std::string(mode.args) + " in " + std::to_string(mb) + " MB");
            Outcome r = cli(mode.args, "", "ulimit -v " + std::to_string(mb * 1024));
            ASSERT_TRUE(r.status == 0 || r.status == 2) << "status " << r.status << ": " << r.err;
            if (r.status == 2) {
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
                if (r.err.find("Brak pamięci") != std::string::npos) {
                    EXPECT_EQ(r.err.rfind(mode.named, 0), 0u) << r.err;
                }
                ++refused;
            }
        }
        EXPECT_GT(refused, 0) << mode.args;
        EXPECT_EQ(cli(mode.args, "", "ulimit -v 4000000").status, 0) << mode.args;
    }
}

TEST_F(CliFileTest, InputsTooLargeUnreadableOrClosedExitWithTwo)
{
    write_file(dir_ + "/kb.qel", "S ::= a" + std::string(1016, ' ') + "\n");  // 1024 bytes
    write_file(dir_ + "/sparse.qel", "");
    ASSERT_EQ(truncate((dir_ + "/sparse.qel").c_str(), off_t{1} << 40), 0);  // 1 TB, none of it on disk
    struct Case {
        std::string args, streams, err;  // err: a part of the one error line
    } cases[] = {
        {"--max-input=1M /dev/zero", "", "--max-input"},
        {"--max-input=1023 kb.qel", "", "1023 bajtów"},
        {"--max-input=100 -", "<'" + dir_ + "/kb.qel' >'" + dir_ + "/stdout'", "100 bajtów"},
        {"--max-input=2048G sparse.qel", "", "Brak pamięci do sprawdzenia gramatyki."},
        // A pipe or a device is weighed as it grows, long before 3 GB are read.
        {"--max-input=3G /dev/zero", "", "/dev/zero: Brak pamięci do sprawdzenia gramatyki. (potrzeba ok."},
        {"--max-input=3G -", "</dev/zero >'" + dir_ + "/stdout'", "-: Brak pamięci do sprawdzenia gramatyki. (potrzeba ok."},
        // The sentence file is weighed too, at the sentence's own rate.
        {"--max-input=2048G --parse-file sparse.qel g.qel", "", "sparse.qel: Brak pamięci do analizy zdania. (potrzeba"},
        {"/proc/self/mem", "", std::string("nie można odczytać pliku: ") + std::strerror(EIO)},
        {"tmp", "", std::string("nie można odczytać pliku: ") + std::strerror(EISDIR)},
        {"-", "<&- >'" + dir_ + "/stdout'", "standardowe wejście jest zamknięte"},
        {"--max-input=5T g.qel", "", "--max-input: 5T"},
        {"--max-input=-1 g.qel", "", "--max-input: -1"},
        {"--max-input=99999999999G g.qel", "", "--max-input: 99999999999G"},
        {"--max-input= g.qel", "", "--max-input: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = cli(c.args, "", "", c.streams);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    for (const char *ok : {"--max-input=1024 kb.qel", "--max-input=1k kb.qel", "--max-input=2M g.qel",
                           "--max-input 1G g.qel"}) {
        SCOPED_TRACE(ok);
        EXPECT_EQ(cli(ok).status, 0);
    }
}

// The file grows or shrinks all the while qel-cli reads it: reported, never a result of a part.
TEST_F(CliFileTest, InputThatChangesSizeWhileReadIsReported)
{
    const std::string input = dir_ + "/moving.qel";
    for (bool grows : {true, false}) {
        SCOPED_TRACE(grows ? "grows" : "shrinks");
        // The change has to fall within qel-cli's read, which a loaded machine may schedule
        // entirely between two of the changer's steps: a run that read a file standing still
        // (an analysis, status 0 or 1) is tried again, a few times at most.
        Outcome r{};
        for (int attempt = 0; attempt < 10 && (attempt == 0 || r.status == 0 || r.status == 1);
             ++attempt) {
            const std::string text = large_grammar(200000);
            write_file(input, text);
            std::atomic<bool> done{false}, changing{false};
            std::thread changer([&] {
                int fd = open(input.c_str(), O_WRONLY | O_APPEND);
                off_t size = static_cast<off_t>(text.size());
                while (!done && fd >= 0) {
                    if (grows)
                        (void)!write(fd, "Z ::= z\n", 8);
                    else if (ftruncate(fd, size -= 8) != 0)
                        break;
                    changing = true;
                }
                changing = true;
                close(fd);
            });
            while (!changing)
                std::this_thread::yield();
            r = cli("moving.qel");
            done = true;
            changer.join();
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("plik zmienił rozmiar podczas czytania"), std::string::npos) << r.err;
    }
}

// "qel.tmp" cut short by a file-size limit is a failure, not a check of a part of the text.
TEST_F(CliFileTest, ShortWriteOfTheTemporaryFileIsReported)
{
    write_file(dir_ + "/long.qel", large_grammar(500));
    Outcome r = cli("long.qel", "", "ulimit -f 4");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("qel.tmp"), std::string::npos) << r.err;
}

// A name of one of qel-cli's own descriptors is written through the descriptor: a pipe is
// written, a log opened for appending keeps its earlier lines; never the path that the
// descriptor's link shows.
TEST_F(CliFileTest, OutputOntoTheProcessesOwnDescriptorsWritesThem)
{
    ASSERT_EQ(symlink("/dev/stdout", (dir_ + "/to-stdout").c_str()), 0);
    const std::string earlier = "earlier line\n";
    const struct {
        const char *name, *streams;  // streams: the log appended to, or "|" for a pipe
    } kCases[] = {
        {"/dev/stdout", ">>log"},  {"/dev/fd/1", ">>log"}, {"/proc/self/fd/1", ">>log"},
        {"/dev/stderr", "2>>log"}, {"/dev/fd/7", "7>>log"}, {"to-stdout", ">>log"},
        {"/dev/stdout", "|"},      {"/proc/thread-self/fd/1", "|"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.streams);
        write_file(dir_ + "/log", earlier);
        std::remove((dir_ + "/piped").c_str());
        const std::string run = "TMPDIR='" + tmp_ + "' '" QEL_CLI "' -o " + c.name + " g.qel";
        const std::string cmd =
            std::string(c.streams) == "|"
                ? "cd '" + dir_ + "' && { " + run + " 2>err; echo $? >status; } | cat >piped"
                : "cd '" + dir_ + "' && { " + run + " " + c.streams + "; echo $? >status; } 2>>err";
        write_file(dir_ + "/err", "");
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(read_file(dir_ + "/status"), "0\n") << read_file(dir_ + "/err");
        if (std::string(c.streams) == "|")
            EXPECT_EQ(read_file(dir_ + "/piped"), expected_);
        else
            EXPECT_EQ(read_file(dir_ + "/log"), earlier + expected_);
        EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{});
    }
    Outcome closed = cli("-o /dev/stdout g.qel", "", "", "</dev/null >&-");
    EXPECT_EQ(closed.status, 2);
    EXPECT_NE(closed.err.find("standardowe wyjście jest zamknięte"), std::string::npos) << closed.err;
}

// Where a replacement would lose what the user relies on, the file is written in place: its hard
// links, its owner, a sticky folder's rules and a folder that only allows appending. Where it is
// replaced, it keeps its owner and group. Nothing temporary is ever left behind.
TEST_F(CliFileTest, OutputKeepsLinksOwnerAndFolderRulesAndLeavesNothingBehind)
{
    struct stat st, twin;
    // Hard links: both names show the new results.
    write_file(dir_ + "/out.txt", kOld);
    ASSERT_EQ(link((dir_ + "/out.txt").c_str(), (dir_ + "/twin.txt").c_str()), 0);
    EXPECT_EQ(cli("-o out.txt g.qel").status, 0);
    EXPECT_EQ(read_file(dir_ + "/twin.txt"), expected_);
    ASSERT_EQ(stat((dir_ + "/out.txt").c_str(), &st), 0);
    ASSERT_EQ(stat((dir_ + "/twin.txt").c_str(), &twin), 0);
    EXPECT_EQ(st.st_ino, twin.st_ino);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(names_beginning(dir_, "."), std::vector<std::string>{});
    if (geteuid() != 0)
        GTEST_SKIP() << "the owners and the folders' rules need root to be set up";

    // Root replacing another user's file gives it back to that user, mode included.
    write_file(dir_ + "/theirs.txt", kOld);
    ASSERT_EQ(chown((dir_ + "/theirs.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir_ + "/theirs.txt").c_str(), 0604), 0);
    EXPECT_EQ(cli("-o theirs.txt g.qel").status, 0);
    EXPECT_EQ(read_file(dir_ + "/theirs.txt"), expected_);
    ASSERT_EQ(stat((dir_ + "/theirs.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    // A file that another user may write, in a sticky folder of root's: written in place.
    const std::string sticky = dir_ + "/sticky";
    ASSERT_EQ(mkdir(sticky.c_str(), 0777), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("chmod a+rx '" + dir_ + "' '" + tmp_ + "' && chmod a+rwx '" + tmp_ +
                           "' && chmod a+r '" + dir_ + "/g.qel'").c_str()), 0);
    write_file(sticky + "/shared.txt", kOld);
    ASSERT_EQ(chmod((sticky + "/shared.txt").c_str(), 0666), 0);
    runner_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    Outcome r = cli("-o sticky/shared.txt g.qel");
    runner_.clear();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(sticky + "/shared.txt"), expected_);
    ASSERT_EQ(stat((sticky + "/shared.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(names_beginning(sticky, "."), std::vector<std::string>{});

    // A folder that allows appending only: an existing file is written in place, a new one made;
    // a failure leaves no name behind that the folder would then keep for ever.
    const std::string append = dir_ + "/append";
    ASSERT_EQ(mkdir(append.c_str(), 0755), 0);
    write_file(append + "/out.txt", kOld);
    if (std::system(("chattr +a '" + append + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no append-only folders here";
    Outcome in_place = cli("-o append/out.txt g.qel");
    Outcome made = cli("-o append/new.txt g.qel");
    Outcome too_long = cli("-o append/long.txt tower.qel", "", "ulimit -f 1");
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(append))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(std::system(("chattr -a '" + append + "'").c_str()), 0);
    EXPECT_EQ(in_place.status, 0) << in_place.err;
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(too_long.status, 2);
    EXPECT_EQ(read_file(append + "/out.txt"), expected_);
    EXPECT_EQ(read_file(append + "/new.txt"), expected_);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"new.txt", "out.txt"}));
}

}  // namespace
