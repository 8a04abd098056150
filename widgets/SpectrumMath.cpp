/*
 * Turns sampled (time, value) pairs into a single-sided amplitude spectrum. ComputeSpectrum first
 * refuses input with non-finite values, too few samples, gaps or uneven spacing, and it then
 * returns a result holding only the refusal text. Otherwise it removes the mean, applies the
 * chosen window and runs an FFTW real transform. It then scales the bins to amplitudes, assigns
 * their frequencies and keeps the largest local peaks.
 */
#include "widgets/SpectrumMath.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <numeric>

namespace {

// Formats into a 256-byte buffer, which snprintf truncates rather than overflows. Formats with a
// single conversion ignore b.
std::string Format(const char* format, double a, double b = 0.0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

SpectrumResult Refused(std::string why) {
    SpectrumResult result;
    result.refusal = std::move(why);
    return result;
}

// This needs at least two times; the caller calls it only after the sample-count check. For an
// even number of spacings it takes the upper middle one: {1, 1, 2, 3} gives 2.
double MedianSpacing(std::span<const double> x) {
    std::vector<double> spacing(x.size() - 1);
    for (std::size_t i = 0; i + 1 < x.size(); ++i) spacing[i] = x[i + 1] - x[i];
    std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
    return spacing[spacing.size() / 2];
}

// Empty when every spacing is within tolerance of `period`; otherwise why not.
std::string SpacingRefusal(std::span<const double> x, double period) {
    if (!(period > 0.0)) return "The samples share one time: no spacing to take a spectrum from.";
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        const double spacing = x[i + 1] - x[i];
        // The gap test comes first, so a spacing above 1.5 periods is reported as a gap and not as
        // uneven spacing.
        if (spacing > 1.5 * period)
            return Format(
                "The range holds a gap at %.6g s (%.6g s without samples): choose a "
                "range without gaps.",
                x[i], spacing);
        if (std::abs(spacing - period) > kSpacingTolerance * period)
            return Format(
                "The samples are not evenly spaced (%.6g s against a period of %.6g s):"
                " a spectrum needs a constant sample period, and nothing is resampled.",
                spacing, period);
    }
    return {};
}

double WindowWeight(SpectrumWindow window, std::size_t i, std::size_t n) {
    // The phase runs from 0 to 2π across samples 0 to n-1, so the window is symmetric; Hann is 0
    // at both ends and 1 in the middle. n must be at least 2.
    const double phase =
        2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
    switch (window) {
        case SpectrumWindow::None:
            return 1.0;
        case SpectrumWindow::Hann:
            return 0.5 - 0.5 * std::cos(phase);
        case SpectrumWindow::FlatTop:
            return 0.21557895 - 0.41663158 * std::cos(phase) + 0.277263158 * std::cos(2 * phase) -
                   0.083578947 * std::cos(3 * phase) + 0.006947368 * std::cos(4 * phase);
    }
    return 1.0;
}

struct FftwFree {
    void operator()(void* memory) const { fftw_free(memory); }
};

// |X_k| of the real transform of `samples`, bins 0 .. n/2.
std::vector<double> Magnitudes(std::vector<double>& samples) {
    // A real transform of n samples yields n/2 + 1 complex bins; n = 8 gives bins 0 to 4. A plan
    // is made and destroyed on each call.
    const int n = static_cast<int>(samples.size());
    std::unique_ptr<fftw_complex, FftwFree> out(
        static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1))));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, samples.data(), out.get(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> magnitude(static_cast<std::size_t>(n / 2 + 1));
    for (std::size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::hypot(out.get()[k][0], out.get()[k][1]);
    return magnitude;
}

}  // namespace

SpectrumResult ComputeSpectrum(std::span<const double> x, std::span<const double> y,
                               SpectrumWindow window, double knownPeriod) {
    // Only the shorter of the two spans is used, and extra entries are ignored.
    const std::size_t n = std::min(x.size(), y.size());
    // Non-finite values count as gaps. They are checked before the sample count, so a short range
    // that holds one is reported as a gap.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(y[i]))
            return Refused(
                Format("The range holds a gap at %.6g s: choose a range without gaps.", x[i]));
    if (n < static_cast<std::size_t>(kMinSpectrumSamples))
        return Refused(Format("A spectrum needs at least %.0f samples; the range holds %.0f.",
                              kMinSpectrumSamples, static_cast<double>(n)));
    x = x.first(n);
    const double period = knownPeriod > 0.0 ? knownPeriod : MedianSpacing(x);
    if (std::string why = SpacingRefusal(x, period); !why.empty()) return Refused(std::move(why));

    // Removing the mean stops a constant offset from dominating bin 0.
    const double mean = std::accumulate(y.begin(), y.begin() + static_cast<long>(n), 0.0) / n;
    std::vector<double> samples(n);
    double weightSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double weight = WindowWeight(window, i, n);
        samples[i] = (y[i] - mean) * weight;
        // Dividing by the sum of the weights corrects for the window's gain, so a sinusoid reads
        // its own amplitude. With no window the sum is n.
        weightSum += weight;
    }
    SpectrumResult result;
    result.period = period;
    result.samples = static_cast<int>(n);
    result.amplitude = Magnitudes(samples);
    result.frequency.resize(result.amplitude.size());
    for (std::size_t k = 0; k < result.amplitude.size(); ++k) {
        // The other half of the spectrum folds onto every bin but DC and Nyquist.
        const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
        result.amplitude[k] *= (single ? 1.0 : 2.0) / weightSum;
        // Bin spacing is 1 / (n * period): 100 samples at 0.01 s give 1 Hz steps.
        result.frequency[k] = static_cast<double>(k) / (static_cast<double>(n) * period);
    }
    result.peaks = LargestPeaks(result.frequency, result.amplitude, kSpectrumPeaks);
    return result;
}

std::vector<SpectrumPeak> LargestPeaks(std::span<const double> frequency,
                                       std::span<const double> amplitude, int count) {
    std::vector<SpectrumPeak> peaks;
    // A peak is strictly above its left neighbour and at least its right one, so the first bin of
    // a plateau is taken. The last bin only has to rise, and bin 0 is never a peak.
    for (std::size_t k = 1; k < amplitude.size(); ++k) {
        const bool rises = amplitude[k] > amplitude[k - 1];
        const bool falls = k + 1 == amplitude.size() || amplitude[k] >= amplitude[k + 1];
        if (rises && falls && amplitude[k] > 0.0) peaks.push_back({frequency[k], amplitude[k]});
    }
    std::ranges::sort(peaks, std::ranges::greater(), &SpectrumPeak::amplitude);
    if (peaks.size() > static_cast<std::size_t>(count))
        peaks.resize(static_cast<std::size_t>(count));
    return peaks;
}

double AmplitudeDecibels(double amplitude) {
    // The floor of 1e-12 turns zero and negative amplitudes into -240 dB instead of an infinite
    // value.
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

std::string SpectrumWindowName(SpectrumWindow window) {
    switch (window) {
        case SpectrumWindow::None:
            return "None";
        case SpectrumWindow::Hann:
            return "Hann";
        case SpectrumWindow::FlatTop:
            return "Flat-top";
    }
    // Values outside the three listed windows get an empty name.
    return {};
}
