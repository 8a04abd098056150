#pragma once
// The amplitude spectrum of a stretch of evenly spaced samples: spacing and
// gaps checked first (nothing is resampled), the mean removed, a window
// applied, the transform done by FFTW, and amplitudes scaled so that a sine
// of amplitude A reads A at its frequency (single-sided). No Qt.

#include <span>
#include <string>
#include <vector>

enum class FftWindow { None, Hann, FlatTop };

struct FftPeak {
    double frequency = 0.0;  // Hz
    double amplitude = 0.0;
};

struct FftResult {
    std::string refusal;  // why there is no spectrum; empty when there is one
    double period = 0.0;  // seconds between the samples used
    int samples = 0;
    std::vector<double> frequency, amplitude;  // bins 0 .. n/2
    std::vector<FftPeak> peaks;                // the largest first
    bool Ok() const { return refusal.empty(); }
};

inline constexpr int kMinFftSamples = 16;
// How far one spacing may stray from the period, as a share of it.
inline constexpr double kSpacingTolerance = 0.01;
inline constexpr int kFftPeaks = 5;

// `x` in seconds, ascending; a NaN `y` marks a gap. `knownPeriod` is the
// sample period the source keeps (0: not known, the median spacing is used).
FftResult ComputeFft(std::span<const double> x, std::span<const double> y, FftWindow window,
                     double knownPeriod = 0.0);

// The `count` largest local maxima above the DC bin, largest first.
std::vector<FftPeak> LargestPeaks(std::span<const double> frequency,
                                  std::span<const double> amplitude, int count);

// 20 log10 of the amplitude, floored far below any real signal.
double AmplitudeDecibels(double amplitude);

// "None", "Hann", "Flat-top".
std::string FftWindowName(FftWindow window);
