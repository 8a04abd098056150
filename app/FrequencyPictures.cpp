/*
 * Builds two plot pictures from a synthetic recording: a frequency analysis of one channel, and a
 * plot with an earlier capture loaded as an overlay. FillRecording draws the same signals each
 * time, offset by the speed level. Context supplies the capture's drive details, with the gain as
 * parameter 100, so the two captures differ in level, gain and time.
 */
#include "app/FrequencyPictures.h"

#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "widgets/FrequencyView.h"
#include "widgets/Plot.h"

namespace {

// A torque recording at 200 us with a resonance at 120 Hz and a smaller one at 333 Hz.
void FillRecording(Plot& plot, double level) {
    const int speed = plot.AddChannel("Speed Feedback[rpm]");
    const int torque = plot.AddChannel("Torque Command[%]", PlotAxis::Y2);
    // 600 samples at 0.2 ms cover 0.12 s, about 14 cycles of 120 Hz.
    for (int i = 0; i < 600; ++i) {
        const double t = i * 0.0002;
        plot.AddPoint(speed, t, level + 3 * std::sin(2 * std::numbers::pi * 120 * t));
        plot.AddPoint(torque, t,
                      20 * std::sin(2 * std::numbers::pi * 120 * t) +
                          4 * std::sin(2 * std::numbers::pi * 333 * t + 1));
    }
    plot.SetSamplePeriod(0.0002);
    // Tracking is turned off so FitAll's range stays as fitted.
    plot.SetTracking(false);
    plot.FitAll();
}

CaptureContext Context(const QString& gain, const QString& readAt) {
    CaptureContext context;
    context.program = "VRX5 Application 1.20";
    context.saved = readAt;
    context.motorType = "NQV 50W";
    context.firmware = "V1.20";
    context.axis = "0";
    context.settings = {{"Trigger set-up", "0003003013013000"},
                        {"Trigger Time Division", "1 x 200 us"}};
    context.parametersReadAt = readAt;
    context.parameters = {{"004", "100"}, {"100", gain}, {"101", "100"}};
    return context;
}

}  // namespace

QWidget* FrequencyPicture() {
    // Built once on the first call; later calls analyse the same plot.
    static Plot* source = [] {
        auto* plot = new Plot;
        plot->SetTitle("Trigger Monitoring");
        FillRecording(*plot, 100);
        return plot;
    }();
    FrequencyView* view = source->ShowFrequencyAnalysis(1);
    return view;
}

QWidget* OverlayNotesPicture() {
    // Static, so the saved capture file outlives this function.
    static QTemporaryDir dir;
    const QString path = dir.filePath("gain-5.vrx5plot");
    {
        Plot before;
        before.SetTitle("Trigger Monitoring");
        FillRecording(before, 80);
        before.SetContextSource([] { return Context("5", "2026-12-13T07:40:00"); });
        before.SaveCapture(path);
    }
    auto* plot = new Plot;
    plot->resize(900, 480);
    plot->SetTitle("Trigger Monitoring");
    FillRecording(*plot, 100);
    plot->SetContextSource([] { return Context("77", "2026-12-13T08:05:00"); });
    // The current plot, gain 77 and level 100, overlays the saved capture.
    plot->LoadCaptureOverlay(path);
    return plot;
}
