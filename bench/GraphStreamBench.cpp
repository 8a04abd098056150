// Streams two items at 1 ms from the stand-in drive into the real application
// (main window, serial port, engine, threaded timers, graph page) over a pty
// paced at 256000 baud, the rate at which the wire carries 1000 two-item
// samples a second with room to spare, and reports: samples the drive sent
// against samples the window plotted, what the drive dropped and the window
// overwrote, the main thread's CPU time as a share of one core, the
// process's resident memory at start and end (the stand-in drive runs in
// the same process), the longest turn of the main thread's event loop (its
// worst stall: the longest new input could wait to be looked at) and its own
// processor time in that turn, how often the loop woke, the plot's frames
// (their median and longest paint), the paints of the communication lamp and
// of the stream's status line, the machine's steal time, and the processor
// time of the main thread, the program's other threads and the stand-in
// drive's thread apart.
//
// Usage: bench_graph_stream [seconds, default 60]
//                           [receive run: bytes the PC's receiver hands on at once, default 1]

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "bench/BenchTools.h"
#include "bench/LoopWatch.h"
#include "monitoring/MonitoringFrm.h"
#include "qcustomplot.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "tests/support/PaintCount.h"
#include "widgets/Plot.h"
#include "widgets/ToggleSwitch.h"

namespace {

constexpr int kBaud = 256000;

using Bench::ResidentMb;
using Bench::RunFor;
using Bench::ThreadCpuMs;

}  // namespace

int main(int argc, char** argv) {
    Bench::Application application(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 60.0;
    const int receiveRun = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    const std::set<pid_t> before = Bench::ThreadIds();
    PtyDrive drive(DriveSim(), PtyDriveOptions{.baud = kBaud, .receiveRun = receiveRun});
    std::set<pid_t> driveThreads;
    for (pid_t id : Bench::ThreadIds())
        if (!before.count(id)) driveThreads.insert(id);
    const Bench::CpuMeter meter(driveThreads);
    drive.WithSim([](DriveSim& sim) { sim.SetSlot("201", "300"); });
    AppSession s(drive, {.baud = kBaud});
    s.GoOnLine();
    auto* window = s.Open<TFrm_Monitoring>("Monitoring");
    if (!s.Connected() || !window) {
        std::printf("could not go on line\n");
        return 1;
    }
    RunFor(3000);  // the start-up sequence
    window->findChild<QTabWidget*>("PageControl_Monitor")
        ->setCurrentIndex(TFrm_Monitoring::GraphPage);
    window->findChild<QComboBox*>("Combo5")->setCurrentIndex(1);
    window->findChild<QComboBox*>("Combo6")->setCurrentIndex(4);
    window->findChild<QSpinBox*>("SpinEdit_TimeSelect")->setValue(1);
    RunFor(500);  // the graph page drawn for the first time: not part of the stream

    // The plot's frames, and the loop's turns (the worst stall: the main
    // thread's own work, or the machine's scheduling, which the steal time
    // shows).
    Plot* plot = window->GraphPlot();
    std::vector<double> frameMs;
    QObject::connect(plot, &Plot::Painted, [&] { frameMs.push_back(plot->LastPaintMs()); });
    PaintCount canvasPaints(*plot->findChild<QCustomPlot*>());
    PaintCount lampPaints(*window->window()->findChild<QWidget*>("ST_LedComPort"));
    PaintCount statusPaints(*window->findChild<QLabel*>("Label_StreamStatus"));
    Bench::LoopWatch loop;
    const double rssStart = ResidentMb();
    const double cpuStart = ThreadCpuMs();
    const double stealStart = Bench::StealMs();
    const Bench::CpuSplit splitStart = meter.Now();
    QElapsedTimer wall;
    wall.start();
    loop.Restart();
    window->findChild<ToggleSwitch*>("Sw_Monitoring")->setChecked(true);
    RunFor(seconds * 1000.0);
    const double cpuMs = ThreadCpuMs() - cpuStart;
    const Bench::CpuSplit split = meter.Now() - splitStart;
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double stealMs = Bench::StealMs() - stealStart;
    const double rssEnd = ResidentMb();
    const double worstStallMs = loop.WorstTurnMs(), stallCpuMs = loop.WorstTurnCpuMs();
    const double worstStallAt = loop.WorstTurnStartMs();
    const double wakesPerSecond = 1000.0 * static_cast<double>(loop.Wakes()) / wallMs;
    const bool ok =
        window->findChild<ToggleSwitch*>("Sw_Monitoring")->isChecked() && s.Engine().CommError == 0;
    window->findChild<ToggleSwitch*>("Sw_Monitoring")->setChecked(false);
    RunFor(300);

    std::int64_t sent = 0, dropped = 0;
    drive.WithSim([&](DriveSim& sim) {
        sent = sim.MonitorStream().Sent();
        dropped = sim.MonitorStream().Dropped();
    });
    const StreamRing& ring = window->Stream();
    std::printf("Two items at 1 ms for %.0f s over a pty at %d baud, receive run %d%s\n", seconds,
                kBaud, receiveRun, ok ? "" : "  ERROR");
    std::printf("drive sampled %lld, sent %lld, dropped %lld\n",
                static_cast<long long>(sent + dropped), static_cast<long long>(sent),
                static_cast<long long>(dropped));
    std::printf(
        "window received %lld, plotted %d, left unplotted at the stop %d, overwritten %lld, "
        "unplottable %lld\n",
        static_cast<long long>(ring.Written()), window->GraphPlot()->PointCount(0), ring.Count(),
        static_cast<long long>(ring.Overwritten()), static_cast<long long>(window->Unplottable()));
    char stall[64] = "not measured";
    if (loop.Watching())
        std::snprintf(stall, sizeof stall, "%.1f ms (its own CPU %.1f ms)", worstStallMs,
                      stallCpuMs);
    std::printf(
        "main thread cpu %.2f%% of one core; resident %.1f MB at start, %.1f MB at end; worst "
        "stall %s\n",
        100.0 * cpuMs / wallMs, rssStart, rssEnd, stall);
    std::sort(frameMs.begin(), frameMs.end());
    const double medianFrameMs = frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2];
    const double longestFrameMs = frameMs.empty() ? 0.0 : frameMs.back();
    std::printf(
        "%zu plot frames (%d paints), median %.2f ms, the longest %.1f ms; the machine's steal "
        "%.0f ms\n",
        frameMs.size(), canvasPaints.Take(), medianFrameMs, longestFrameMs, stealMs);
    std::printf("the communication lamp drew %d times, the stream's status line %d times\n",
                lampPaints.Take(), statusPaints.Take());
    if (loop.Watching())
        std::printf(
            "the main thread's loop woke %.0f times a second; its longest turn began %.2f s "
            "into the stream\n",
            wakesPerSecond, worstStallAt / 1000.0);
    else
        std::printf("the main thread's loop was not watched (not glib's): no stall figures\n");
    const auto share = [&](double ms) { return 100.0 * ms / wallMs; };
    std::printf(
        "main thread %.2f%% (system %.2f%%), the program's other threads %.2f%%, the stand-in "
        "drive's thread %.2f%% (system %.2f%%)\n",
        share(split.main.Total()), share(split.main.system), share(split.other.Total()),
        share(split.drive.Total()), share(split.drive.system));
    return ok ? 0 : 1;
}
