// The real application streams two items at 5 ms from the stand-in drive
// over a pseudo-terminal paced at 115200 baud: every sample the application
// received is plotted in order at steps of 5 ms, nothing is overwritten or
// unplottable, and all but the reply in flight at the stop of what the drive
// sent reached the window.

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "monitoring/MonitoringFrm.h"
#include "platform/ThreadTimers.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "widgets/Plot.h"
#include "widgets/ToggleSwitch.h"

namespace {
template <typename T>
T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
}
// The suite's share (about a second of samples); the bench streams for a minute and
// measures the rate.
constexpr int kSamples = 200;

// The monitoring window on line and started up, on its graph page with speed
// feedback and torque command chosen at `timeSelect`; nullptr if it did not get there.
TFrm_Monitoring* OpenGraphPage(AppSession& s, int timeSelect) {
    auto* window = s.OpenOnLine<TFrm_Monitoring>("Monitoring");
    if (!window ||
        !QTest::qWaitFor([&] { return Child<ToggleSwitch>(window, "Sw_Monitoring")->isEnabled(); },
                         10000) ||
        !QTest::qWaitFor([&] { return !window->MonitorTimers()->Enabled(1); }, 10000))
        return nullptr;
    Child<QTabWidget>(window, "PageControl_Monitor")->setCurrentIndex(TFrm_Monitoring::GraphPage);
    Child<QComboBox>(window, "Combo5")->setCurrentIndex(1);  // speed feedback
    Child<QComboBox>(window, "Combo6")->setCurrentIndex(4);  // torque command
    Child<QSpinBox>(window, "SpinEdit_TimeSelect")->setValue(timeSelect);
    return window;
}
}  // namespace

class GraphStreamE2ETest : public QObject {
    Q_OBJECT
  private slots:
    // A stall mid-stream makes the engine resend the request for more: the
    // samples of both answers still arrive, each at its own time.
    void everySampleIsPlottedInOrder_data() {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("steady drive") << 0;
        QTest::newRow("stall 400 ms mid-stream") << 400;
        QTest::newRow("stall 650 ms mid-stream") << 650;
    }

    void everySampleIsPlottedInOrder() {
        QFETCH(int, stallMs);
        PtyDriveOptions line;
        line.baud = 115200;
        PtyDrive drive(DriveSim(), line);
        drive.WithSim([](DriveSim& sim) { sim.SetSlot("201", "300"); });
        AppSession s(drive, {.baud = 115200});
        TComm& engine = s.Engine();
        auto* window = OpenGraphPage(s, 5);
        QVERIFY(window);
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(true);
        QCOMPARE(engine.ContinuationKind, 2);
        if (stallMs > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(window->GraphPlot()->PointCount(0) >= kSamples / 2, 60000);
            drive.WithSim([&](DriveSim& sim) { sim.SetFailure({FailureMode::Stall, 2, stallMs}); });
            QTRY_VERIFY_WITH_TIMEOUT(s.Engine().ResendCount > 0, 60000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(window->GraphPlot()->PointCount(0) >= kSamples, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(window->GraphPlot()->PointCount(0) >= kSamples * 2, 60000);
        QCOMPARE(engine.CommError, 0);
        QVERIFY(Child<ToggleSwitch>(window, "Sw_Monitoring")->isChecked());
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(false);
        // The start-up steps that follow the stop run their exchanges after the
        // reply in flight, if any, has come and was not buffered.
        QVERIFY(window->MonitorTimers()->Enabled(1));
        QTRY_VERIFY_WITH_TIMEOUT(!window->MonitorTimers()->Enabled(1), 10000);

        std::int64_t sent = 0, dropped = 0, lastReply = 0;
        drive.WithSim([&](DriveSim& sim) {
            sent = sim.MonitorStream().Sent();
            dropped = sim.MonitorStream().Dropped();
            lastReply = sim.MonitorStream().LastReplySamples();
        });
        const StreamRing& ring = window->Stream();
        const std::int64_t received = ring.Written();
        const std::int64_t plotted = window->GraphPlot()->PointCount(0);
        qInfo("drive sent %lld, dropped %lld; window received %lld, plotted %lld, left %d",
              (long long)sent, (long long)dropped, (long long)received, (long long)plotted,
              ring.Count());
        QCOMPARE(dropped, 0);
        QCOMPARE(ring.Overwritten(), 0);
        QCOMPARE(window->Unplottable(), 0);
        // What the drive sent and the window never got: at most the reply in
        // flight at the stop (the drive's last), unless the window says
        // replies were lost.
        const std::int64_t lost = window->LostStreamReplies();
        const QString status = Child<QLabel>(window, "Label_StreamStatus")->text();
        if (stallMs == 0) QCOMPARE(lost, 0);
        if (lost == 0) {
            QVERIFY2(sent - received >= 0 && sent - received <= lastReply,
                     qPrintable(QString("%1 samples missing, the last reply held %2; %3")
                                    .arg(sent - received)
                                    .arg(lastReply)
                                    .arg(status)));
        } else {
            QVERIFY2(status.endsWith(QString("Lost replies %1").arg(lost)), qPrintable(status));
        }
        QCOMPARE(plotted + ring.Count(), received);
        QCOMPARE(window->GraphPlot()->PointCount(1), plotted);
        for (int c = 0; c < 2; ++c) {
            const auto entries = window->GraphPlot()->Entries(c);
            for (qsizetype i = 0; i < entries.size(); ++i)
                QVERIFY2(std::abs(entries[i].x() - 0.005 * double(i)) < 1e-6,
                         qPrintable(QString::number(i)));
        }
    }

    // At time select 20 nearly every other reply is short, and the window then
    // waits 200 ms before it asks again. The window stays live through the
    // pause (a 10 ms timer keeps firing), and the drive is left alone for it:
    // at most two requests for every pause begun.
    void theWindowStaysLiveThroughThePause() {
        PtyDrive drive(DriveSim(), PtyDriveOptions{.baud = 115200});
        drive.WithSim([](DriveSim& sim) { sim.SetSlot("201", "300"); });
        AppSession s(drive, {.baud = 115200});
        TComm& engine = s.Engine();
        auto* window = OpenGraphPage(s, 20);
        QVERIFY(window);

        int ticksInPauses = 0, pausesBegun = 0;
        bool wasPausing = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (engine.Pausing()) ++ticksInPauses;
            if (engine.Pausing() && !wasPausing) ++pausesBegun;
            wasPausing = engine.Pausing();
        });
        watch.start(10);
        const std::size_t requestsBefore = drive.RequestLog().size();
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(window->GraphPlot()->PointCount(0) >= 40, 20000);
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(false);
        watch.stop();
        const std::size_t streamRequests = drive.RequestLog().size() - requestsBefore;
        qInfo("%d ticks in %d pauses, %zu requests", ticksInPauses, pausesBegun, streamRequests);
        QVERIFY(ticksInPauses > pausesBegun);
        QVERIFY2(
            streamRequests <= std::size_t(2 * pausesBegun + 2),
            qPrintable(QString("%1 requests for %2 pauses").arg(streamRequests).arg(pausesBegun)));
        QCOMPARE(engine.CommError, 0);
    }
};

QTEST_MAIN(GraphStreamE2ETest)
#include "GraphStreamE2ETest.moc"
