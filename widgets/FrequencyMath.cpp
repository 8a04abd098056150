#include "widgets/FrequencyMath.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <numeric>

namespace {

std::string Format(const char* format, double a, double b = 0.0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

FftResult Refused(std::string why) {
    FftResult result;
    result.refusal = std::move(why);
    return result;
}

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

// Cosine-sum windows: w(i) = sum of a[m] cos(m * phase), phase = 2 pi i / (n-1).
std::vector<double> WindowCoefficients(FftWindow window) {
    switch (window) {
        case FftWindow::None:
            return {1.0};
        case FftWindow::Hann:
            return {0.5, -0.5};
        case FftWindow::FlatTop:
            return {0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368};
    }
    return {1.0};
}

// The window's weights. A cosine per sample and term would cost more than the
// transform on long records, so the phase turns by one rotation a sample and
// is taken afresh from cos/sin every block, which keeps it exact to ~1e-13.
std::vector<double> WindowWeights(FftWindow window, std::size_t n) {
    const std::vector<double> a = WindowCoefficients(window);
    std::vector<double> weights(n, a[0]);
    if (a.size() == 1) return weights;
    constexpr std::size_t kBlock = 1024;
    const double step = 2.0 * std::numbers::pi / static_cast<double>(n - 1);
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    for (std::size_t start = 0; start < n; start += kBlock) {
        double c = std::cos(step * static_cast<double>(start));
        double s = std::sin(step * static_cast<double>(start));
        for (std::size_t i = start; i < std::min(n, start + kBlock); ++i) {
            // cos(m phase) by the Chebyshev recurrence from cos(phase).
            double before = 1.0, now = c, sum = a[0] + a[1] * c;
            for (std::size_t m = 2; m < a.size(); ++m) {
                const double next = 2.0 * c * now - before;
                before = now;
                now = next;
                sum += a[m] * now;
            }
            weights[i] = sum;
            const double turned = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = turned;
        }
    }
    return weights;
}

// FFTW works out a transform's twiddle factors when its plan is made, which
// on long records costs more than the transform itself; the plan of the last
// length is kept with its buffers for the next spectrum (a new channel, window
// or range of the same length). The planner is not reentrant: one lock.
class TransformPlan {
  public:
    ~TransformPlan() { Release(); }

    // |X_k| of the real transform of `samples`, bins 0 .. n/2.
    std::vector<double> Magnitudes(const std::vector<double>& samples) {
        const std::lock_guard lock(mutex_);
        if (static_cast<int>(samples.size()) != n_) Make(static_cast<int>(samples.size()));
        std::copy(samples.begin(), samples.end(), in_);
        fftw_execute(plan_);
        std::vector<double> magnitude(static_cast<std::size_t>(n_ / 2 + 1));
        for (std::size_t k = 0; k < magnitude.size(); ++k)
            magnitude[k] = std::sqrt(out_[k][0] * out_[k][0] + out_[k][1] * out_[k][1]);
        return magnitude;
    }

  private:
    void Make(int n) {
        Release();
        n_ = n;
        in_ = fftw_alloc_real(static_cast<std::size_t>(n));
        out_ = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
        plan_ = fftw_plan_dft_r2c_1d(n, in_, out_, FFTW_ESTIMATE);
    }

    void Release() {
        if (plan_) fftw_destroy_plan(plan_);
        fftw_free(in_);
        fftw_free(out_);
        plan_ = nullptr;
        in_ = nullptr;
        out_ = nullptr;
        n_ = 0;
    }

    std::mutex mutex_;
    int n_ = 0;
    double* in_ = nullptr;
    fftw_complex* out_ = nullptr;
    fftw_plan plan_ = nullptr;
};

std::vector<double> Magnitudes(const std::vector<double>& samples) {
    static TransformPlan plan;
    return plan.Magnitudes(samples);
}

}  // namespace

FftResult ComputeFft(std::span<const double> x, std::span<const double> y, FftWindow window,
                     double knownPeriod) {
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(y[i]))
            return Refused(
                Format("The range holds a gap at %.6g s: choose a range without gaps.", x[i]));
    if (n < static_cast<std::size_t>(kMinFftSamples))
        return Refused(Format("A spectrum needs at least %.0f samples; the range holds %.0f.",
                              kMinFftSamples, static_cast<double>(n)));
    x = x.first(n);
    const double period = knownPeriod > 0.0 ? knownPeriod : MedianSpacing(x);
    if (std::string why = SpacingRefusal(x, period); !why.empty()) return Refused(std::move(why));

    const double mean = std::accumulate(y.begin(), y.begin() + static_cast<long>(n), 0.0) / n;
    std::vector<double> samples = WindowWeights(window, n);
    const double weightSum = std::accumulate(samples.begin(), samples.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i) samples[i] *= y[i] - mean;
    FftResult result;
    result.period = period;
    result.samples = static_cast<int>(n);
    result.amplitude = Magnitudes(samples);
    result.frequency.resize(result.amplitude.size());
    for (std::size_t k = 0; k < result.amplitude.size(); ++k) {
        // The other half of the spectrum folds onto every bin but DC and Nyquist.
        const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
        result.amplitude[k] *= (single ? 1.0 : 2.0) / weightSum;
        result.frequency[k] = static_cast<double>(k) / (static_cast<double>(n) * period);
    }
    result.peaks = LargestPeaks(result.frequency, result.amplitude, kFftPeaks);
    return result;
}

std::vector<FftPeak> LargestPeaks(std::span<const double> frequency,
                                  std::span<const double> amplitude, int count) {
    std::vector<FftPeak> peaks;
    for (std::size_t k = 1; k < amplitude.size(); ++k) {
        const bool rises = amplitude[k] > amplitude[k - 1];
        const bool falls = k + 1 == amplitude.size() || amplitude[k] >= amplitude[k + 1];
        if (rises && falls && amplitude[k] > 0.0) peaks.push_back({frequency[k], amplitude[k]});
    }
    const auto kept = std::min(peaks.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::ranges::partial_sort(peaks, peaks.begin() + static_cast<long>(kept),
                              std::ranges::greater(), &FftPeak::amplitude);
    peaks.resize(kept);
    return peaks;
}

double AmplitudeDecibels(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

std::string FftWindowName(FftWindow window) {
    switch (window) {
        case FftWindow::None:
            return "None";
        case FftWindow::Hann:
            return "Hann";
        case FftWindow::FlatTop:
            return "Flat-top";
    }
    return {};
}
