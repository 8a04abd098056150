// What each reply draws in the monitoring window: a value that changed
// draws its read-out alone, a reply that changes nothing draws nothing, and
// what the screen shows after the next frame is what a whole new drawing of
// the window shows.

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>

#include "tests/monitoring/MonitorRig.h"
#include "tests/support/PaintCount.h"
#include "widgets/LedMatrix.h"
#include "widgets/RectLed.h"
#include "widgets/RoundLedButton.h"
#include "widgets/ToggleSwitch.h"

namespace {

QImage OnScreen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage Drawn(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class MonitoringRedrawTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void eachReplyDrawsWhatItChanged() {
        MonitorRig rig;
        auto window = rig.Open();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        rig.StartUp(*window);
        emit Find<RoundLedButton>(window.get(), "Led_SelectD")->clicked();
        Find<QComboBox>(window.get(), "Combo1")->setCurrentIndex(1);
        Find<QComboBox>(window.get(), "Combo3")->setCurrentIndex(3);
        rig.port.replies["MDM"] = Data("MDM12&530&00A5");
        Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
        rig.Tick(window->OperationTimers(), 2, 2);  // MDM and STS

        auto* first = Find<QLabel>(window.get(), "Label_Dig1");
        auto* third = Find<QLabel>(window.get(), "Label_Dig3");
        QWidget* page = Find<QTabWidget>(window.get(), "PageControl_Monitor")->currentWidget();
        auto* status = Find<RectLed>(window.get(), "LedR_Status");
        auto* io = Find<LedMatrix>(window.get(), "LedMatrix_Mot");
        PaintCount firstPaints(*first), thirdPaints(*third), pagePaints(*page),
            statusPaints(*status), ioPaints(*io);
        const auto take = [&] {
            return QList<int>{firstPaints.Take(), thirdPaints.Take(), pagePaints.Take(),
                              statusPaints.Take(), ioPaints.Take()};
        };
        // The screen shows what a whole new drawing shows (which draws every
        // widget once more: those paints are not the reply's).
        const auto screenIsWhole = [&] {
            const bool same = OnScreen(*window) == Drawn(*window);
            take();
            pagePaints.ForgetArea();
            return same;
        };
        take();
        QVERIFY(screenIsWhole());

        // The same values and status again: nothing to draw.
        rig.Tick(window->OperationTimers(), 2, 2);
        QCOMPARE(take(), (QList<int>{0, 0, 0, 0, 0}));

        // A new value draws its read-out alone, not the page behind it.
        rig.port.replies["MDM"] = Data("MDM12&531&00A5");
        rig.Tick(window->OperationTimers(), 2);
        QCOMPARE(third->text(), QString("531"));
        QCOMPARE(take(), (QList<int>{0, 1, 0, 0, 0}));
        QVERIFY(screenIsWhole());
        rig.Tick(window->OperationTimers(), 2);  // STS
        QCOMPARE(take(), (QList<int>{0, 0, 0, 0, 0}));

        // An I/O signal that changes draws its lamp, and the page behind the lamp alone.
        rig.port.replies["MDM"] = Data("MDM12&531&00A7");
        rig.Tick(window->OperationTimers(), 2);
        QCOMPARE(take(), (QList<int>{0, 0, 1, 0, 1}));
        QVERIFY(pagePaints.Painted().width() < 24 && pagePaints.Painted().height() < 24);
        QVERIFY(screenIsWhole());

        // A new status text draws the status lamp.
        rig.port.replies["STS"] = Data("STSP 00SVON");
        rig.Tick(window->OperationTimers(), 2);
        QCOMPARE(take(), (QList<int>{0, 0, 1, 1, 0}));
        QVERIFY(screenIsWhole());
    }
};

QTEST_MAIN(MonitoringRedrawTest)
#include "MonitoringRedrawTest.moc"
