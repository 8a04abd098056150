// The spectrum's arithmetic: peaks where the sines are, amplitudes that read
// as the sines' own, no DC, and the refusals that keep it honest.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "widgets/FrequencyMath.h"

namespace {

// Times in x and values in y, index for index; the refusal cases spoil x, y or both to break the
// even spacing or to mark a gap.
struct Signal {
    std::vector<double> x, y;
};

// Two sines (and an offset) sampled `n` times every `period` seconds.
Signal TwoSines(double period, int n, double f1, double a1, double f2, double a2,
                double offset = 0.0) {
    Signal s;
    for (int i = 0; i < n; ++i) {
        // Times start at 0, so with period 0.001 and n 2000 the last sample is at 1.999 s; the
        // second sine's phase of 0.3 rad keeps it from starting at zero with the first.
        const double t = i * period;
        s.x.push_back(t);
        s.y.push_back(offset + a1 * std::sin(2 * std::numbers::pi * f1 * t) +
                      a2 * std::sin(2 * std::numbers::pi * f2 * t + 0.3));
    }
    return s;
}

// Every case has a1 larger than a2, since the test expects f1 as the first, largest peak.
struct SinesCase {
    double period;  // seconds
    int n;
    double f1, a1, f2, a2;
};

// Combine runs each of the three cases under each of the three windows: nine tests.
class FftPeaksTest : public testing::TestWithParam<std::tuple<SinesCase, FftWindow>> {};

TEST_P(FftPeaksTest, FindsBothSinesAtTheirFrequencyAndAmplitude) {
    const auto& [c, window] = GetParam();
    const Signal s = TwoSines(c.period, c.n, c.f1, c.a1, c.f2, c.a2, 40.0);
    const FftResult r = ComputeFft(s.x, s.y, window, c.period);
    ASSERT_TRUE(r.Ok()) << r.refusal;
    ASSERT_GE(r.peaks.size(), 2u);
    // One bin of the spectrum: 1 / (2000 × 0.001) = 0.5 Hz for the first case, 0.2 Hz for the
    // second and 0.004 Hz for the 250 000-sample one; each peak's frequency must land within one
    // bin.
    const double bin = 1.0 / (c.n * c.period);
    // The larger sine first.
    EXPECT_NEAR(r.peaks[0].frequency, c.f1, bin);
    // Amplitudes must be within 2 %: 3.0 must read between 2.94 and 3.06, whatever the window.
    EXPECT_NEAR(r.peaks[0].amplitude, c.a1, 0.02 * c.a1);
    EXPECT_NEAR(r.peaks[1].frequency, c.f2, bin);
    EXPECT_NEAR(r.peaks[1].amplitude, c.a2, 0.02 * c.a2);
    // Bin 0 holds the offset; for the first case it must stay below 0.0005 although the offset is
    // 40.
    EXPECT_LT(r.amplitude[0], 0.001 * c.a2) << "the offset of 40 must not show";
    EXPECT_DOUBLE_EQ(r.period, c.period);
    // The last bin is half the sampling rate: 0.5 / 0.001 = 500 Hz for a 1 ms period.
    EXPECT_NEAR(r.frequency.back(), 0.5 / c.period, bin);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FftPeaksTest,
    testing::Combine(testing::Values(SinesCase{0.001, 2000, 120.0, 3.0, 310.0, 0.5},
                                     SinesCase{0.005, 1000, 12.0, 10.0, 47.0, 2.5},
                                     // Long enough for the window's phase to be
                                     // carried over hundreds of blocks.
                                     SinesCase{0.001, 250'000, 120.0, 5.0, 333.0, 1.0}),
                     testing::Values(FftWindow::None, FftWindow::Hann, FftWindow::FlatTop)));

// Between two bins the flat-top window still reads the amplitude.
TEST(Fft, FlatTopKeepsTheAmplitudeOfASineBetweenBins) {
    // At 2048 samples of 1 ms a bin is 1000 / 2048 ≈ 0.488 Hz, so 120.37 Hz falls near bin 246.5,
    // halfway between two bins.
    const Signal s = TwoSines(0.001, 2048, 120.37, 3.0, 333.3, 1.0);
    const FftResult r = ComputeFft(s.x, s.y, FftWindow::FlatTop, 0.001);
    ASSERT_TRUE(r.Ok());
    EXPECT_NEAR(r.peaks[0].amplitude, 3.0, 0.02 * 3.0);
    EXPECT_NEAR(r.peaks[0].frequency, 120.37, 1000.0 / 2048);
}

TEST(Fft, UnknownPeriodIsTakenFromTheSpacing) {
    const Signal s = TwoSines(0.0002, 500, 500.0, 1.0, 1500.0, 0.2);
    // No period is passed, so it must come from the sample times; 500 samples of 0.2 ms give 10 Hz
    // bins, hence the 10 Hz tolerance on the peak.
    const FftResult r = ComputeFft(s.x, s.y, FftWindow::Hann);
    ASSERT_TRUE(r.Ok()) << r.refusal;
    EXPECT_NEAR(r.period, 0.0002, 1e-12);
    EXPECT_NEAR(r.peaks[0].frequency, 500.0, 10.0);
}

// name labels the test, spoil breaks the clean signal, knownPeriod is handed to ComputeFft, and
// says is a piece of the expected refusal text.
struct RefusalCase {
    const char* name;
    std::function<void(Signal&)> spoil;
    double knownPeriod;
    const char* says;
};

class FftRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(FftRefusalTest, RefusesWithItsReason) {
    const RefusalCase& c = GetParam();
    Signal s = TwoSines(0.001, 200, 50.0, 1.0, 120.0, 0.5);
    c.spoil(s);
    const FftResult r = ComputeFft(s.x, s.y, FftWindow::Hann, c.knownPeriod);
    // Each refusal must both give its reason and leave no spectrum behind.
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.refusal.find(c.says), std::string::npos) << r.refusal;
    EXPECT_TRUE(r.amplitude.empty());
}

// TooFew is one sample short of the 16 the message asks for. Jitter moves sample 100 by 0.3 ms.
// WrongPeriod claims 0.2 ms for samples 1 ms apart, which must be refused with a message naming a
// gap.
INSTANTIATE_TEST_SUITE_P(
    Cases, FftRefusalTest,
    testing::Values(
        RefusalCase{"TooFew", [](Signal& s) { s.x.resize(15), s.y.resize(15); }, 0.001,
                    "at least 16 samples; the range holds 15"},
        RefusalCase{"Jitter", [](Signal& s) { s.x[100] += 0.0003; }, 0.001, "not evenly spaced"},
        RefusalCase{"JitterUnknownPeriod", [](Signal& s) { s.x[100] += 0.0003; }, 0.0,
                    "not evenly spaced"},
        RefusalCase{"MissingSamples",
                    [](Signal& s) {
                        // Erasing indices 80 to 89 makes x jump from 0.079 to 0.090 s; the message
                        // must name the last time before the jump.
                        s.x.erase(s.x.begin() + 80, s.x.begin() + 90);
                        s.y.erase(s.y.begin() + 80, s.y.begin() + 90);
                    },
                    0.0, "gap at 0.079 s"},
        RefusalCase{"GapMark", [](Signal& s) { s.y[42] = NAN; }, 0.001, "gap at 0.042 s"},
        RefusalCase{"WrongPeriod", [](Signal&) {}, 0.0002, "gap"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Bin 0 (9) is DC and is skipped. The local maxima are 14 (8), 6 (7), 2 (5), 11 (4), the flat pair
// 8–9 (3) and 4 (2), so the limit of five drops bin 4. Bin 13 (6) is no peak because bin 14 is
// higher.
TEST(Fft, PeaksAreLocalMaximaLargestFirstAtMostFive) {
    const std::vector<double> f{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<double> a{9, 1, 5, 1, 2, 1, 7, 1, 3, 3, 1, 4, 1, 6, 8};
    const std::vector<FftPeak> peaks = LargestPeaks(f, a, 5);
    ASSERT_EQ(peaks.size(), 5u);
    EXPECT_EQ(peaks[0].frequency, 14);  // the last bin counts; DC does not
    EXPECT_EQ(peaks[1].frequency, 6);
    EXPECT_EQ(peaks[2].frequency, 2);
    EXPECT_EQ(peaks[3].frequency, 11);
    EXPECT_EQ(peaks[4].frequency, 8);  // a flat top counts once
}

}  // namespace
