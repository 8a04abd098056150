// Counts the MDM/STS exchanges per second the monitoring window achieves in
// the real application (main window, serial port, engine, threaded timers)
// while it monitors four items with the I/O word against the stand-in drive
// on a pty paced at 9600 and 115200 baud, and sets the rate against what the
// wire and the 10 ms poll tick allow: each exchange takes its line time plus
// the drive's turnaround, and the next request leaves on the next tick.
// Also the processor time over the run as a share of one core: the main
// thread's, the program's other threads', the stand-in drive's thread's, and
// the resident memory; each minute apart in a run longer than one.
//
// Usage: bench_monitoring_poll [seconds per rate, default 10] [drive turnaround ms, default 1]
//                              [baud: only this rate, 0: both] [motor speed rpm, default 0]
//                              [receive run: bytes the PC's receiver hands on at once, default 1]

#include <QComboBox>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "bench/BenchTools.h"
#include "monitoring/MonitoringFrm.h"
#include "platform/ThreadTimers.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "widgets/ToggleSwitch.h"

namespace {

using Bench::Clock;
using Bench::RunFor;
using Bench::ThreadCpuMs;
constexpr const char* kItems = "00010304";  // speed feedback and command, torque, position
constexpr double kTickMs = 10.0;

// Line time of one exchange in ms, from the stand-in drive's own answer.
double ExchangeMs(const std::string& command, const std::string& data, int baud, int turnaroundMs) {
    DriveSim sim;
    const std::string request = Frame::BuildRequest(command, data);
    std::size_t bytes = request.size();
    for (const std::string& chunk : sim.Feed(request)) bytes += chunk.size();
    return bytes * 10'000.0 / baud + turnaroundMs;
}

// What one stretch of the run achieved and cost.
struct Stretch {
    double ms = 0;
    std::size_t exchanges = 0;
    Bench::CpuSplit cpu;
};

void PrintHeader() {
    std::printf("%7s %6s %8s %8s %8s %8s %7s %7s %7s %7s %7s %7s\n", "baud", "min", "wire ms",
                "exch/s", "allowed", "ratio", "cpu", "(sys)", "other", "drive", "(sys)", "rss MB");
}

// One row: `label` names the stretch (a minute, or "all" for the whole run).
// "cpu" is the main thread's share of one core, as before; "other" the rest of
// the program's threads, "drive" the stand-in drive's.
void PrintRow(int baud, const char* label, double wireMs, double allowed, const Stretch& s,
              bool ok) {
    const auto share = [&](double ms) { return 100.0 * ms / s.ms; };
    const double achieved = s.exchanges * 1000.0 / s.ms;
    std::printf(
        "%7d %6s %8.1f %8.1f %8.1f %8.3f %6.2f%% %6.2f%% %6.2f%% %6.2f%% %6.2f%% %7.1f %s\n", baud,
        label, wireMs, achieved, allowed, achieved / allowed, share(s.cpu.main.Total()),
        share(s.cpu.main.system), share(s.cpu.other.Total()), share(s.cpu.drive.Total()),
        share(s.cpu.drive.system), Bench::ResidentMb(), ok ? "" : "ERROR");
    std::fflush(stdout);
}

void Measure(int baud, double seconds, int turnaroundMs, double rpm, int receiveRun) {
    const std::set<pid_t> before = Bench::ThreadIds();
    PtyDrive drive(
        DriveSim(),
        PtyDriveOptions{.baud = baud, .turnaroundMs = turnaroundMs, .receiveRun = receiveRun});
    std::set<pid_t> driveThreads;
    for (pid_t id : Bench::ThreadIds())
        if (!before.count(id)) driveThreads.insert(id);
    const Bench::CpuMeter meter(driveThreads);
    AppSession s(drive, {.baud = baud});
    auto* window = s.OpenOnLine<TFrm_Monitoring>("Monitoring");
    if (!window) return Bench::NotOnLine(baud);
    RunFor(3000);  // the start-up sequence
    if (rpm != 0) {
        // A turning motor: its position changes between any two replies.
        drive.WithSim([rpm](DriveSim& sim) {
            sim.CatchUp();
            sim.MotorModel().SetSpeedCommand(rpm);
        });
    }
    for (int slot = 5; slot <= 8; ++slot)
        window->findChild<QComboBox*>(QString("Combo%1").arg(slot))
            ->setCurrentIndex(std::array{1, 2, 4, 5}[slot - 5]);
    window->findChild<ToggleSwitch*>("Sw_Monitoring")->setChecked(true);
    RunFor(1000);  // settle

    const std::string mdm = std::string(kItems) + "15";
    auto count = [&] {
        std::size_t n = 0;
        for (const std::string& frame : s.Requests())
            n +=
                frame == Frame::BuildRequest("MDM", mdm) || frame == Frame::BuildRequest("STS", "");
        return n;
    };
    const double mdmMs = ExchangeMs("MDM", mdm, baud, turnaroundMs);
    const double stsMs = ExchangeMs("STS", "", baud, turnaroundMs);
    const double wireMs = (mdmMs + stsMs) / 2;
    const double allowedPeriod =
        (std::ceil(mdmMs / kTickMs) + std::ceil(stsMs / kTickMs)) * kTickMs / 2;
    const double allowed = 1000.0 / allowedPeriod;
    const auto ok = [&] {
        return window->findChild<ToggleSwitch*>("Sw_Monitoring")->isChecked() &&
               s.Engine().CommError == 0;
    };

    // The request log keeps the last few thousand frames: count in slices of a
    // second, and report each minute of a run longer than one.
    const int slices = static_cast<int>(std::ceil(seconds));
    const bool byMinute = slices > 60;
    Stretch all, minute;
    Bench::CpuSplit cpuAt = meter.Now();
    const double mainAt = ThreadCpuMs();
    auto sliceStart = Clock::now();
    for (int i = 0; i < slices; ++i) {
        drive.WithSim([](DriveSim& sim) { sim.ClearRequests(); });
        RunFor(1000.0 * seconds / slices);
        const std::size_t exchanges = count();
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - sliceStart).count();
        sliceStart = now;
        const Bench::CpuSplit cpuNow = meter.Now();
        const Bench::CpuSplit used = cpuNow - cpuAt;
        cpuAt = cpuNow;
        for (Stretch* s : {&all, &minute}) {
            s->ms += ms;
            s->exchanges += exchanges;
            s->cpu = s->cpu + used;
        }
        if (byMinute && ((i + 1) % 60 == 0 || i + 1 == slices)) {
            PrintRow(baud, std::to_string((i + 60) / 60).c_str(), wireMs, allowed, minute, ok());
            minute = {};
        }
    }
    // The main thread's own clock is finer than the kernel's ticks: the
    // whole run's main-thread figure comes from it.
    all.cpu.main.user = ThreadCpuMs() - mainAt - all.cpu.main.system;
    PrintRow(baud, "all", wireMs, allowed, all, ok());
    window->findChild<ToggleSwitch*>("Sw_Monitoring")->setChecked(false);
    RunFor(200);
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Application application(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const int turnaroundMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1;
    std::printf("Monitoring four items + I/O word for %.0f s a rate, drive turnaround %d ms\n",
                seconds, turnaroundMs);
    PrintHeader();
    const int onlyBaud = argc > 3 ? std::atoi(argv[3]) : 0;
    const double rpm = argc > 4 ? std::atof(argv[4]) : 0.0;
    if (rpm != 0) std::printf("The motor turns at %.0f rpm\n", rpm);
    const int receiveRun = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
    if (receiveRun > 1) std::printf("The PC's receiver hands on %d bytes at once\n", receiveRun);
    for (int baud : {9600, 115200})
        if (onlyBaud == 0 || onlyBaud == baud)
            Measure(baud, seconds, turnaroundMs, rpm, receiveRun);
    return 0;
}
