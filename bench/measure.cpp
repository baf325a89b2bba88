// measure.cpp: qel-bench-measure, runs a command a few times and reports its wall time and the
// peak resident memory of the child (getrusage through wait4), with a CPU-time and an
// address-space limit, so that a run that would take hours or exhaust the machine is cut off.
//   qel-bench-measure REPS LIMIT_S LIMIT_MB OUTFILE -- COMMAND ARGS...
// prints: STATUS MEDIAN_S MIN_S PEAK_KB OUTPUT_BYTES, STATUS one of ok, exitN, timeout, signalN.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The result of one run.
struct RunResult {
    std::string status;  // "ok", "exitN", "timeout", "signalN"
    double seconds;      // wall time from fork to the child's end
    long peak_kb;        // the child's maximum resident set
};

static double now_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// In the child: limits, standard output to `out`, standard error dropped, then the command.
[[noreturn]] static void exec_child(char **command, long limit_s, long limit_mb, const char *out)
{
    rlimit cpu{static_cast<rlim_t>(limit_s), static_cast<rlim_t>(limit_s + 1)};
    rlimit as{static_cast<rlim_t>(limit_mb) << 20, static_cast<rlim_t>(limit_mb) << 20};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_AS, &as);
    int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    if (fd >= 0)
        dup2(fd, 1);
    if (null >= 0)
        dup2(null, 2);
    execvp(command[0], command);
    _exit(127);
}

static RunResult run_once(char **command, long limit_s, long limit_mb, const char *out)
{
    // The output of the previous run is emptied before the clock starts: truncating it in the
    // child would charge this run with freeing the last one's file.
    struct stat st{};
    if (stat(out, &st) == 0 && S_ISREG(st.st_mode) && truncate(out, 0) != 0)
        std::perror(out);
    double start = now_seconds();
    pid_t pid = fork();
    if (pid == 0)
        exec_child(command, limit_s, limit_mb, out);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    RunResult r{"ok", now_seconds() - start, usage.ru_maxrss};
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        r.status = "exit" + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        r.status = WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL
                       ? "timeout"
                       : "signal" + std::to_string(WTERMSIG(status));
    return r;
}

int main(int argc, char **argv)
{
    if (argc < 7 || std::string(argv[5]) != "--") {
        std::fprintf(stderr, "usage: qel-bench-measure REPS LIMIT_S LIMIT_MB OUTFILE -- COMMAND...\n");
        return 2;
    }
    int reps = std::max(1, std::atoi(argv[1]));
    long limit_s = std::atol(argv[2]), limit_mb = std::atol(argv[3]);
    const char *out = argv[4];
    std::vector<double> times;
    RunResult last{"ok", 0, 0};
    long peak = 0;
    double spent = 0;
    // Repeats stop once two seconds have been spent, so a slow run is made only once.
    for (int i = 0; i < reps && last.status == "ok" && spent < 2.0; ++i) {
        last = run_once(argv + 6, limit_s, limit_mb, out);
        times.push_back(last.seconds);
        peak = std::max(peak, last.peak_kb);
        spent += last.seconds;
    }
    std::sort(times.begin(), times.end());
    struct stat st{};
    long bytes = stat(out, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    std::printf("%s %.6f %.6f %ld %ld\n", last.status.c_str(), times[times.size() / 2], times[0],
                peak, bytes);
    return 0;
}
