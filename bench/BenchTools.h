#pragma once
// What the timed end-to-end programs share besides the application session:
// their QApplication, clocks for wall and CPU time, and an idle run of the
// event loop.

#include <sys/types.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <set>

#include "tests/support/AppTestSupport.h"

namespace Bench {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start);
// The command line of the timed runs: [runs per rate, default 3] [drive turnaround ms, default 1].
struct Runs {
    int count = 3;
    int turnaroundMs = 1;
};
Runs ReadRuns(int argc, char** argv);

// The calling thread's CPU time.
double ThreadCpuMs();
// The process's resident memory.
double ResidentMb();

// The time the machine's hypervisor gave to others while this machine had
// work (steal, from /proc/stat), in ms since boot. A run with much of it
// measures the host as much as the program.
double StealMs();

// The ids of the process's threads now.
std::set<pid_t> ThreadIds();

// Processor time, user and system apart, in ms.
struct CpuTime {
    double user = 0, system = 0;
    double Total() const { return user + system; }
    CpuTime operator-(const CpuTime& other) const {
        return {user - other.user, system - other.system};
    }
    CpuTime operator+(const CpuTime& other) const {
        return {user + other.user, system + other.system};
    }
};

// The process's processor time split three ways, from the kernel's tick
// counts of each thread: the main thread (all of the application's logic),
// the stand-in drive's threads, and the rest of the process (timer and port
// threads, and threads that have ended).
struct CpuSplit {
    CpuTime main, drive, other;
    CpuSplit operator-(const CpuSplit& o) const {
        return {main - o.main, drive - o.drive, other - o.other};
    }
    CpuSplit operator+(const CpuSplit& o) const {
        return {main + o.main, drive + o.drive, other + o.other};
    }
};

// Reads the split; the drive's threads are the ones named at construction.
class CpuMeter {
  public:
    explicit CpuMeter(std::set<pid_t> driveThreads) : driveThreads_(std::move(driveThreads)) {}
    CpuSplit Now() const;

  private:
    std::set<pid_t> driveThreads_;
};
// Says that the application could not go on line at `baud` or open its window.
void NotOnLine(int baud);
// Runs the event loop idle-waiting for `ms`, so the CPU time is the application's own.
void RunFor(double ms);

// The QApplication of a benchmark: offscreen unless a platform is asked for,
// and a throw-away settings store, so a run neither reads nor changes the
// user's stored settings and placements.
class Application {
  public:
    Application(int& argc, char** argv);

  private:
    ScratchSettings settings_;
    std::unique_ptr<QApplication> application_;
};

}  // namespace Bench
