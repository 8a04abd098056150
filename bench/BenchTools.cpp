/*
 * Provides the measuring helpers that the benchmark programs share: a wall-clock difference, the
 * calling thread's CPU time, and resident memory and steal time read from /proc. It also lists the
 * process's current thread ids and splits the process's CPU time between the main thread, a named
 * set of threads and the rest. CpuMeter::Now reads the process's stat file and each thread's, then
 * takes "other" as the remainder, so the three parts add up to the process total at that reading.
 * Application picks the offscreen platform before it constructs QApplication.
 */
#include "bench/BenchTools.h"

#include <dirent.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace Bench {

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Runs ReadRuns(int argc, char** argv) {
    Runs runs;
    // std::atoi gives 0 for text that is not a number, so a run count of "abc" or "0" becomes 1.
    if (argc > 1) runs.count = std::max(1, std::atoi(argv[1]));
    // A negative turnaround is clamped to 0.
    if (argc > 2) runs.turnaroundMs = std::max(0, std::atoi(argv[2]));
    return runs;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // For example, 2 s and 500000 ns give 2000.5 ms.
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field is the count of resident pages, and each page is counted as 4096 bytes, so
    // 25600 pages give 100 MB. An unreadable file gives 0.
    return resident * 4096.0 / (1024 * 1024);
}

double StealMs() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    // The first line is the all-CPU total, and its eighth number is steal in clock ticks. At 100
    // ticks a second, 250 ticks give 2500 ms.
    return steal * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return ids;
    while (const dirent* entry = readdir(tasks)) {
        // The "." and ".." entries parse to 0 and are skipped.
        if (const int id = std::atoi(entry->d_name); id > 0) ids.insert(id);
    }
    closedir(tasks);
    return ids;
}

namespace {

// utime and stime of a /proc stat file, in ms; zero when it is gone (a thread that ended).
CpuTime ReadStatCpu(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    // The command name may hold blanks and brackets: the fields start after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    // Skipping the ')' and the blank after it makes the first field read the state (field 3).
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    // This discards fields 3 to 13 so that the next two reads are utime (14) and stime (15).
    for (int field = 3; field < 14; ++field) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return {user * msPerTick, system * msPerTick};
}

}  // namespace

CpuSplit CpuMeter::Now() const {
    CpuSplit split;
    const CpuTime process = ReadStatCpu("/proc/self/stat");
    // The main thread's task id is the process id.
    split.main = ReadStatCpu("/proc/self/task/" + std::to_string(getpid()) + "/stat");
    for (pid_t id : driveThreads_)
        split.drive = split.drive + ReadStatCpu("/proc/self/task/" + std::to_string(id) + "/stat");
    // The remainder covers threads that were not named, including ended ones, whose own files now
    // read as zero.
    split.other = process - split.main - split.drive;
    return split;
}

void NotOnLine(int baud) {
    std::printf("%7d  could not go on line\n", baud);
}

void RunFor(double ms) {
    QEventLoop loop;
    // A fractional ms is truncated, so 0.5 waits 0 ms.
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

Application::Application(int& argc, char** argv) {
    // This must happen before QApplication is built, because the platform is chosen then. A
    // platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QApplication>(argc, argv);
}

}  // namespace Bench
