// For the benchmarks that measure a fresh process per run: the clock they
// share with their child, the child's memory figures, and starting this
// program again with its standard output read back.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavlo::bench {

// Milliseconds on the system's monotonic clock, the same in every process.
inline double MonotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds of CPU time this process has used so far, all its threads.
inline double ProcessCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A value of /proc/self/status in kB, -1 when it is not there.
inline long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(wanted, 0) == 0)
            return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
    return -1;
}

// The process's peak resident memory (VmHWM) in megabytes.
inline double PeakMegabytes()
{
    return static_cast<double>(StatusKb("VmHWM")) / 1024.0;
}

// The numbers a child wrote, in their order.
inline std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> values;
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// "min/median" of the runs' figures, "-" without any.
inline std::string MinMedian(std::vector<double> values)
{
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.0f/%.0f", values.front(), values[values.size() / 2]);
    return text;
}

struct TChildRun {
    bool Started = false;
    double StartMs = 0; // the clock just before the child was made
    std::string Output; // what it wrote to its standard output
    bool ExitedWithZero = false;
};

// Runs this program again with the given arguments (after its own name),
// with the environment variable mark set to markValue while it starts when
// mark is given, and waits for it.
inline TChildRun RunThisProgramAgain(std::vector<std::string> args, const char* mark = nullptr,
                                     const char* markValue = "1")
{
    TChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (mark != nullptr)
        setenv(mark, markValue, 1);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv{self.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    run.StartMs = MonotonicMs();
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (mark != nullptr)
        unsetenv(mark);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return run;
    }
    run.Started = true;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        run.Output.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ExitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace tavlo::bench
