// Spectra of real recordings: the stand-in drive's motor carries a torque
// ripple (a mechanical resonance); the trigger window records it at 200 us
// and the monitoring graph streams it at 5 ms, and the spectrum of each finds
// the peak where the ripple is. A spectrum is a snapshot: the live plot
// keeps running beside it.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "monitoring/MonitoringFrm.h"
#include "parameters/NumberEdit.h"
#include "parameters/Parameter.h"
#include "platform/ThreadTimers.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "trigger/TriggerForm.h"
#include "widgets/FrequencyView.h"
#include "widgets/Plot.h"
#include "widgets/PlotCapture.h"
#include "widgets/ToggleSwitch.h"

namespace {

constexpr int kPatienceMs = 20000;

DriveSim Resonating(double hz, double percent) {
    DriveSim::Config config;
    config.motor.resonanceHz = hz;
    config.motor.resonancePercent = percent;
    return DriveSim(config);
}

// The largest peak within one bin of `hz`.
bool PeakNear(const FftResult& r, double hz) {
    // The tolerance is one bin, 1/(samples·period): 300 samples at 0.0002 s gives 1/0.06 ≈ 16.7
    // Hz, 151 samples gives 1/0.0302 ≈ 33.1 Hz, and 300 samples at 0.005 s gives 1/1.5 ≈ 0.67 Hz.
    // A short window therefore allows a much wider miss.
    const double bin = 1.0 / (r.samples * r.period);
    // Only the first entry of peaks is checked. An empty list yields false before front() is
    // reached.
    return !r.peaks.empty() && std::abs(r.peaks.front().frequency - hz) <= bin;
}

// This builds the failure text for QVERIFY2. The result's refusal string comes first, so an
// analysis that was turned down shows its reason ahead of any peaks.
QString Peaks(const FftResult& r) {
    QStringList peaks;
    for (const FftPeak& peak : r.peaks)
        peaks << QString("%1 Hz: %2").arg(peak.frequency).arg(peak.amplitude);
    return QString::fromStdString(r.refusal) + peaks.join(", ");
}

}  // namespace

class FrequencyAnalysisE2ETest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    // Torque on channel 2, triggered by the torque rising through 0 at division 1.
    void triggerCaptureOfAResonanceAt120Hz() {
        // The drive's resonance is 120 Hz at 20 percent. The amplitude check below allows 20 ± 3.
        PtyDrive drive(Resonating(120.0, 20.0));
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        auto* window = s.Open<TFrmTrigger>("Trigger Monitoring");
        QVERIFY(window);
        window->findChild<QComboBox*>("ComboBox2")->setCurrentIndex(3);  // Torque Command[%]
        window->findChild<QComboBox*>("ComboBox3")->setCurrentIndex(3);  // Torque Command
        window->findChild<QSpinBox*>("SpinEdit_TriggeredValue")->setValue(0);
        window->findChild<QPushButton*>("Btn_StartTrigger")->click();
        // The plot is read only after one recording has completed. Before that, its point count
        // would be that of a capture still in progress.
        QTRY_COMPARE_WITH_TIMEOUT(window->Capture().RecordingsCompleted(), 1, kPatienceMs);
        auto* plot = window->findChild<Plot*>("Plot_Trigger");
        // Index 1 is the second channel, which holds the torque. 300 points at 200 us span 60 ms.
        QCOMPARE(plot->PointCount(1), 300);
        plot->FitAll();

        // A null view means no analysis was shown. The message box texts are then printed to say
        // why.
        FrequencyView* whole = plot->ShowFrequencyAnalysis(1);
        QVERIFY2(whole, qPrintable(s.Boxes().Texts().join(" | ")));
        QCOMPARE(whole->Result().samples, 300);
        // QCOMPARE on doubles uses a fuzzy comparison, so 0.0002 need not match to the last bit.
        QCOMPARE(whole->Result().period, 0.0002);
        QVERIFY2(PeakNear(whole->Result(), 120.0), qPrintable(Peaks(whole->Result())));
        QVERIFY2(std::abs(whole->Result().peaks.front().amplitude - 20.0) < 3.0,
                 qPrintable(Peaks(whole->Result())));

        // Between the cursors: 20 ms to 50 ms, 151 samples.
        plot->SetCursorsVisible(true);
        // The cursors span 20 ms to 50 ms: (0.05 − 0.02) / 0.0002 = 150 steps, and both ends
        // count, giving 151 samples. The arguments are given with the later time first.
        plot->SetCursorPositions(0.05, 0.02);
        FrequencyView* between = plot->ShowFrequencyAnalysis(1);
        QVERIFY(between);
        QCOMPARE(between->Result().samples, 151);
        QVERIFY2(PeakNear(between->Result(), 120.0), qPrintable(Peaks(between->Result())));
        // Neither analysis may leave a message box behind.
        QCOMPARE(s.Boxes().Texts(), QStringList{});
    }

    // The parameters read by the editor and the firmware read by the monitoring
    // window go into the capture; after Pr-1.00 changes, the capture loaded as
    // an overlay says so.
    void aCaptureRemembersTheDriveAndItsOverlaySaysWhatChanged() {
        // The directory and the capture saved in it are removed when the test ends.
        QTemporaryDir files;
        PtyDrive drive(Resonating(120.0, 20.0));
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        auto* monitoring = s.Open<TFrm_Monitoring>("Monitoring");
        QVERIFY(monitoring);
        // The monitoring window's version read must finish first, so the capture's context carries
        // the firmware.
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().DriveVersion, std::string("V1.20"), kPatienceMs);
        auto* editor = s.Open<TParameterFrm>("Parameter Set");
        QVERIFY(editor);
        QVERIFY(s.ClickThroughProgress(editor->findChild<QPushButton*>("Btn_ParameterRead"),
                                       kPatienceMs));
        // A ContinuationKind of 0 means the parameter read's chain of requests is over before the
        // trigger starts.
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().ContinuationKind, 0, 5000);

        auto* window = s.Open<TFrmTrigger>("Trigger Monitoring");
        QVERIFY(window);
        window->findChild<QComboBox*>("ComboBox3")->setCurrentIndex(3);  // Torque Command
        window->findChild<QSpinBox*>("SpinEdit_TriggeredValue")->setValue(0);
        window->findChild<QPushButton*>("Btn_StartTrigger")->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->Capture().RecordingsCompleted(), 1, kPatienceMs);
        auto* plot = window->findChild<Plot*>("Plot_Trigger");
        const QString path = files.filePath("before.vrx5plot");
        QVERIFY(plot->SaveCapture(path));
        PlotCapture saved;
        // LoadPlotCapture reports success with an empty string, so any text here is its error.
        QCOMPARE(LoadPlotCapture(path, saved), QString());
        QCOMPARE(saved.context.firmware, QString("V1.20"));
        QCOMPARE(saved.context.motorType, QString("NQV 50W"));
        QVERIFY(!saved.context.parametersReadAt.isEmpty());
        QCOMPARE(saved.context.parameters.size(),
                 qsizetype(AllParameters().size()));  // US slots hold none
        // The value before the edit is 5. The overlay notes below must show it changing to 77.
        QVERIFY(saved.context.parameters.contains({"100", "5"}));
        QCOMPARE(saved.context.settings.front().first, QString("Trigger set-up"));

        // Pr-1.00 changes through the editor.
        s.Activate(editor);
        // The group tab changes, and SelectedGroup follows it, before row 0 of the grid is
        // clicked.
        editor->findChild<QTabBar*>("TabControl_Para")->setCurrentIndex(1);
        QTRY_COMPARE(editor->SelectedGroup(), 1);
        auto* grid = editor->findChild<QTableWidget*>("StringGrid_Para");
        // Clicking the value cell of row 0 and pressing Return opens the NumberEdit that is typed
        // into next.
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {},
            grid->visualItemRect(grid->item(0, TParameterFrm::kValueColumn)).center());
        QTest::keyClick(grid, Qt::Key_Return);
        auto* number = editor->findChild<NumberEdit*>("RxSpinEdit1");
        // The old value is selected and erased before 77 is typed, and Return commits it.
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, "77");
        QTest::keyClick(number, Qt::Key_Return);
        // The edit counts as done only once the drive holds 77.
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().DriveParameters["100"], std::string("77"), 5000);

        // The capture saved before the edit is loaded as an overlay, and its notes compare its
        // context with the drive now.
        QVERIFY(plot->LoadCaptureOverlay(path));
        const QString notes = plot->OverlayNotes();
        // "(1)" counts the single parameter changed since the capture.
        QVERIFY2(notes.contains("Changed since (1):"), qPrintable(notes));
        QVERIFY2(notes.contains("P1.00 시스템 게인: 5 → 77"), qPrintable(notes));
        QVERIFY2(notes.contains("Firmware: V1.20"), qPrintable(notes));
        // isVisibleTo(plot) tests the label against its plot, whether or not the window is on
        // screen.
        QVERIFY(plot->findChild<QLabel*>("Label_OverlayNotes")->isVisibleTo(plot));
    }

    void monitoringGraphWhileItStreams() {
        // The pseudo-terminal and the session must both run at 115200 baud, or the line would not
        // carry the 5 ms stream.
        PtyDriveOptions line;
        line.baud = 115200;
        PtyDrive drive(Resonating(20.0, 30.0), line);
        AppSession s(drive, {.baud = 115200});
        QVERIFY(s.GoOnLine());
        auto* window = s.Open<TFrm_Monitoring>("Monitoring");
        QVERIFY(window);
        auto* monitoring = window->findChild<ToggleSwitch*>("Sw_Monitoring");
        // Two conditions must hold before the graph is set up: the switch must be usable, and the
        // start-up read timer 1 must have stopped.
        QTRY_VERIFY_WITH_TIMEOUT(monitoring->isEnabled(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->MonitorTimers()->Enabled(1), 10000);  // start-up read
        window->findChild<QTabWidget*>("PageControl_Monitor")
            ->setCurrentIndex(TFrm_Monitoring::GraphPage);
        window->findChild<QComboBox*>("Combo5")->setCurrentIndex(4);  // torque command
        // A time select of 5 gives the 0.005 s period checked below.
        window->findChild<QSpinBox*>("SpinEdit_TimeSelect")->setValue(5);
        monitoring->setChecked(true);
        Plot* plot = window->GraphPlot();
        QTRY_VERIFY_WITH_TIMEOUT(plot->PointCount(0) >= 300, kPatienceMs);
        plot->SetCursorsVisible(true);
        // From 0 to 1.495 s at 5 ms there are 299 steps, so both ends give 300 samples. At that
        // length one bin is about 0.67 Hz.
        plot->SetCursorPositions(0.0, 1.495);  // 300 samples

        FrequencyView* view = plot->ShowFrequencyAnalysis(0);
        QVERIFY2(view, qPrintable(s.Boxes().Texts().join(" | ")));
        QCOMPARE(view->Result().samples, 300);
        QCOMPARE(view->Result().period, 0.005);
        QVERIFY2(PeakNear(view->Result(), 20.0), qPrintable(Peaks(view->Result())));
        // The analysed count is kept, and more than 20 further points are awaited. This shows the
        // live plot keeps growing after the spectrum was taken.
        const int snapshot = view->Result().samples;
        const int plotted = plot->PointCount(0);
        QTRY_VERIFY_WITH_TIMEOUT(plot->PointCount(0) > plotted + 20, kPatienceMs);
        // Changing the window must recompute from the stored 300 samples, not from the longer
        // plot.
        view->SetWindow(FftWindow::FlatTop);  // recomputed from the snapshot
        QCOMPARE(view->Result().samples, snapshot);
        QVERIFY(monitoring->isChecked());
        monitoring->setChecked(false);
    }
};

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(FrequencyAnalysisE2ETest)
#include "FrequencyAnalysisE2ETest.moc"
