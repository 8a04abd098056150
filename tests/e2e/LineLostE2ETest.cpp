// The real application loses the line to the stand-in drive in the middle of
// the monitoring poll, of the monitoring stream and of a trigger capture: the
// user is told once that the program is off line, the window stops asking
// (a single capture's chain of requests ends; its STOP caption stays until the
// user presses it), and nothing piles up behind the message.

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "monitoring/MonitoringFrm.h"
#include "platform/ThreadTimers.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "trigger/TriggerForm.h"
#include "widgets/ToggleSwitch.h"

namespace {

constexpr int kPatienceMs = 20000;

template <typename T>
T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
}

// Opens the monitoring window, waits for its start-up and switches monitoring
// on: polling on the first page, or the stream on the graph page.
TFrm_Monitoring* StartMonitoring(AppSession& s, bool stream) {
    auto* window = s.Open<TFrm_Monitoring>("Monitoring");
    if (!window) return nullptr;
    auto* monitoring = Child<ToggleSwitch>(window, "Sw_Monitoring");
    if (!QTest::qWaitFor([&] { return monitoring->isEnabled(); }, kPatienceMs) ||
        !QTest::qWaitFor([&] { return !window->MonitorTimers()->Enabled(1); }, kPatienceMs))
        return nullptr;
    if (stream) {
        Child<QTabWidget>(window, "PageControl_Monitor")
            ->setCurrentIndex(TFrm_Monitoring::GraphPage);
        Child<QSpinBox>(window, "SpinEdit_TimeSelect")->setValue(5);
    }
    Child<QComboBox>(window, "Combo5")->setCurrentIndex(1);
    Child<QComboBox>(window, "Combo6")->setCurrentIndex(4);
    monitoring->setChecked(true);
    return window;
}

}  // namespace

class LineLostE2ETest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void toldOnceAndTheWindowStops_data() {
        QTest::addColumn<QString>("activity");
        QTest::newRow("mid-poll") << "poll";
        // Most of a poll's time the line is free: nothing is asked when it goes.
        QTest::newRow("between polls") << "poll, line free";
        QTest::newRow("mid-stream") << "stream";
        QTest::newRow("mid-capture") << "capture";
    }

    void toldOnceAndTheWindowStops() {
        QFETCH(QString, activity);
        PtyDrive drive;
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        std::function<bool()> stopped;
        if (activity == "capture") {
            auto* window = s.Open<TFrmTrigger>("Trigger Monitoring");
            QVERIFY(window);
            Child<QPushButton>(window, "Btn_StartTrigger")->click();
            // The drive is armed and polled for its state.
            QTRY_VERIFY_WITH_TIMEOUT(s.Received("MOT", "") >= 3, kPatienceMs);
            // The chain of requests has ended; a single capture keeps its STOP
            // caption until the user presses it.
            stopped = [&s] {
                return s.Engine().ContinuationKind == 0 && s.Engine().LinkState == Idle;
            };
        } else {
            TFrm_Monitoring* window = StartMonitoring(s, activity == "stream");
            QVERIFY(window);
            const std::size_t asked = s.Requests().size();
            QTRY_VERIFY_WITH_TIMEOUT(s.Requests().size() >= asked + 10, kPatienceMs);
            if (activity == "poll, line free")
                QTRY_VERIFY_WITH_TIMEOUT(s.Engine().LinkState == ReplyDone, kPatienceMs);
            stopped = [window] {
                return !Child<ToggleSwitch>(window, "Sw_Monitoring")->isChecked() &&
                       !window->OperationTimers()->Enabled(2) &&
                       !window->OperationTimers()->Enabled(1);
            };
        }

        drive.Disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(!s.Connected(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!s.Boxes().Texts().isEmpty(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), kPatienceMs);
        // Whatever was queued when the line went has been handled by now.
        bool drained = false;
        QMetaObject::invokeMethod(
            &s.Main(), [&] { drained = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(drained, kPatienceMs);
        const QStringList texts = s.Boxes().Texts();
        QVERIFY2(texts.size() == 1, qPrintable(texts.join(" | ")));
        // Either the lost line's own message, or the warning of the write that
        // met it (which then stands for it); the status bar says why.
        const bool lostMessage = texts[0].contains("was lost; the program is off line.");
        QVERIFY2(lostMessage || texts[0] == LinkText::SendFailed, qPrintable(texts[0]));
        QTRY_VERIFY_WITH_TIMEOUT(s.Status().contains("was lost"), kPatienceMs);
        QVERIFY(!s.Connected());
    }
};

QTEST_MAIN(LineLostE2ETest)
#include "LineLostE2ETest.moc"
