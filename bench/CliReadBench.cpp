// Times vrx5-cli as a script runs it: `read FILE` of all 133 slots against
// the stand-in drive on a pty paced at 9600 and 115200 baud, set against the
// line time of the same bytes (the figure to hold against the parameter
// editor's READ, bench_parameter_read), and the process's start-up time.
//
// Usage: bench_cli_read [runs per figure, default 3] [drive turnaround ms, default 1]
//
// "read" is process start to exit, start-up included; "start-up" is the
// same for `--version` (no Qt application, no port) and for `info` against
// an unpaced drive (the QCoreApplication, the settings, the port, three
// exchanges).

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "parameters/Catalogue.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What a full read puts on the line, taken from the stand-in drive's answers.
std::size_t BytesOfFullRead() {
    DriveSim sim;
    std::size_t bytes = 0;
    for (const std::string& address : AllAddresses()) {
        const std::string request = Frame::BuildRequest("SET", address);
        bytes += request.size();
        for (const std::string& chunk : sim.Feed(request)) bytes += chunk.size();
    }
    return bytes;
}

// Milliseconds from start to exit; negative when the run failed.
double TimeRun(const QStringList& args, const QString& configHome) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_CONFIG_HOME", configHome);
    process.setProcessEnvironment(env);
    const Clock::time_point start = Clock::now();
    process.start(VRX5_CLI_PATH, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return -1;
    return MsSince(start);
}

void Report(const char* what, std::vector<double> ms, double wireMs) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %9.1f – %9.1f ms", what, ms.front(), ms.back());
    if (wireMs > 0)
        std::printf("   wire %7.1f ms   ratio %.3f – %.3f", wireMs, ms.front() / wireMs,
                    ms.back() / wireMs);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int turnaroundMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1;
    QTemporaryDir config;
    const std::size_t bytes = BytesOfFullRead();
    const QString file = config.filePath("bench.pf");

    for (const int baud : {9600, 115200}) {
        PtyDrive drive(DriveSim(), PtyDriveOptions{.baud = baud, .turnaroundMs = turnaroundMs});
        const QString port = QString::fromStdString(drive.SlavePath());
        const double wireMs = bytes * 10.0 * 1000.0 / baud + kSlotCount * turnaroundMs;
        std::vector<double> ms;
        for (int run = 0; run < runs; ++run) {
            const double took = TimeRun({"--port", port, "read", file}, config.path());
            if (took < 0) {
                std::fprintf(stderr, "read at %d baud failed\n", baud);
                return 1;
            }
            ms.push_back(took);
        }
        Report(baud == 9600 ? "read at 9600 baud" : "read at 115200 baud", ms, wireMs);
    }

    std::vector<double> version, info;
    PtyDrive drive;
    const QString port = QString::fromStdString(drive.SlavePath());
    for (int run = 0; run < runs * 3; ++run) {
        version.push_back(TimeRun({"--version"}, config.path()));
        info.push_back(TimeRun({"--port", port, "info"}, config.path()));
    }
    if (std::ranges::any_of(info, [](double ms) { return ms < 0; })) return 1;
    Report("start-up (--version)", version, 0);
    Report("start-up and info (unpaced)", info, 0);
    return 0;
}
