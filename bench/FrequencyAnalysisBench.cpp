// Times the spectrum of a long recording: 600 000 points (ten minutes at
// 1 kHz) of two sines and noise in a plot, the spectrum taken over all of it
// and drawn in its window, and the memory that costs.
//
// Usage: bench_spectrum [runs, default 3]
//
// Columns: "open" is the tool's whole path (samples taken from the plot, the
// spectrum, its window built and drawn); "compute" ComputeFft alone
// (checks, window, FFTW) right after; "rss" the process's resident memory.
// The first run's "open" is what a user waits for the first time: it includes
// FFTW's plan for the length (its twiddle factors), made once a length and
// kept; later spectra of that length reuse it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "bench/BenchTools.h"
#include "widgets/FrequencyView.h"
#include "widgets/Plot.h"

namespace {

constexpr int kPoints = 600'000;
constexpr double kPeriod = 0.001;

}  // namespace

int main(int argc, char** argv) {
    Bench::Application application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Plot plot;
    plot.resize(900, 500);
    const int channel = plot.AddChannel("torque");
    std::mt19937 noise(1);
    std::normal_distribution<double> jitter(0.0, 0.3);
    std::vector<double> xs, ys;
    for (int i = 0; i < kPoints; ++i) {
        const double t = i * kPeriod;
        xs.push_back(t);
        ys.push_back(20 + 5 * std::sin(2 * std::numbers::pi * 120 * t) +
                     std::sin(2 * std::numbers::pi * 333 * t) + jitter(noise));
    }
    plot.AddPoints(channel, QVector<double>(xs.begin(), xs.end()),
                   QVector<double>(ys.begin(), ys.end()));
    plot.SetSamplePeriod(kPeriod);
    plot.SetXRange(0.0, kPoints * kPeriod);
    std::printf("Spectrum of %d points at %.0f Hz sampling (Hann window)\n", kPoints, 1 / kPeriod);
    std::printf("%4s %10s %10s %8s %12s\n", "run", "open", "compute", "rss", "peak");
    const double before = Bench::ResidentMb();
    for (int run = 1; run <= runs; ++run) {
        Bench::Clock::time_point start = Bench::Clock::now();
        FrequencyView* view = plot.ShowFrequencyAnalysis(channel);
        if (view) view->AmplitudePlot()->DrawNow();
        const double openMs = Bench::MsSince(start);
        start = Bench::Clock::now();
        const FftResult result = ComputeFft(xs, ys, FftWindow::Hann, kPeriod);
        const double computeMs = Bench::MsSince(start);
        std::printf("%4d %8.1f ms %8.1f ms %6.0f MB %8.2f Hz %s\n", run, openMs, computeMs,
                    Bench::ResidentMb(), result.peaks.empty() ? 0.0 : result.peaks[0].frequency,
                    view ? "" : "REFUSED");
        delete view;
    }
    std::printf("resident before the first spectrum: %.0f MB\n", before);
    return 0;
}
