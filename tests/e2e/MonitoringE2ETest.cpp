// The real application against the stand-in drive over a pseudo-terminal:
// the monitoring window shows type, version and state, polls two items with
// the I/O word, jogs the motor both ways, runs auto tuning, and shows and
// resets an alarm the drive raises.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "monitoring/MonitoringFrm.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"
#include "tests/support/AppSession.h"
#include "widgets/ArrowLed.h"
#include "widgets/RectLed.h"
#include "widgets/SlidingScale.h"
#include "widgets/ToggleSwitch.h"

namespace {

// The widget is found by object name and is nullptr if absent. Callers dereference it directly, so
// a wrong name crashes the test.
template <typename T>
T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
}

}  // namespace

class MonitoringE2ETest : public QObject {
    Q_OBJECT
  private slots:
    // A single slot walks the window through its stages on one session. Each stage depends on the
    // state the one before left, such as monitoring switched off before jogging.
    void monitorJogTuneAndAlarm() {
        PtyDrive drive;
        // A jog speed other than the spin box's own 500.
        drive.WithSim([](DriveSim& sim) { sim.SetSlot("201", "700"); });
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        TComm& engine = s.Engine();

        auto* window = s.Open<TFrm_Monitoring>("Monitoring");
        QVERIFY(window);
        // The window registers with the engine as MonitoringActive before its start-up reads.
        QTRY_COMPARE(engine.ActiveWindow, std::int32_t(MonitoringActive));
        QTRY_COMPARE_WITH_TIMEOUT(Child<QLabel>(window, "Label_MotorW")->text(), QString("NQV 50W"),
                                  5000);
        QTRY_COMPARE_WITH_TIMEOUT(Child<QLabel>(window, "Label_SoftVersion")->text(),
                                  QString("V1.20"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Child<RectLed>(window, "LedR_Status")->Label(), QString("RDY"),
                                  5000);
        QTRY_VERIFY_WITH_TIMEOUT(Child<ToggleSwitch>(window, "Sw_Monitoring")->isEnabled(), 5000);
        // The start-up reads send SET with 011 exactly once.
        QTRY_VERIFY_WITH_TIMEOUT(s.Received("SET", "011") == 1, 5000);
        // Start-up timer 1 must have stopped before monitoring starts, so the poll does not mix
        // with start-up exchanges.
        QTRY_VERIFY_WITH_TIMEOUT(!window->MonitorTimers()->Enabled(1), 5000);

        // Two items with the I/O word, polled in turn with STS.
        Child<QComboBox>(window, "Combo5")->setCurrentIndex(1);
        Child<QComboBox>(window, "Combo6")->setCurrentIndex(4);
        const std::size_t before = s.Requests().size();
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(true);
        // Operation timer 2 runs as soon as the switch is on.
        QVERIFY(window->OperationTimers()->Enabled(2));
        constexpr std::size_t kPolls = 20;
        QTRY_VERIFY_WITH_TIMEOUT(s.Received("MDM", "000315") >= kPolls, 60000);
        QVERIFY(Child<ToggleSwitch>(window, "Sw_Monitoring")->isChecked());
        QCOMPARE(engine.CommError, 0);
        const auto polled = s.Requests();
        const std::size_t mdm = CountRequests(polled, "MDM", "000315");
        // MDM and STS polls go in turn. With slack of 2, 20 MDM requests need at least 18 STS.
        QVERIFY(CountRequests(polled, "STS") + 2 >= mdm);
        // Other requests join the poll too. With mdm = 20 this needs more than before + 36
        // requests.
        QVERIFY(polled.size() > before + 2 * mdm - 4);
        QCOMPARE(Child<QLabel>(window, "Label_Dig5")->text(), QString("0"));
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(false);

        // Jog forward and back: the drive's motor follows.
        Child<QTabWidget>(window, "PageControl_Monitor")->setCurrentIndex(2);
        // On the jog page, operation timer 9 must stop and the jog switch must become usable
        // before jog is switched on.
        QTRY_VERIFY_WITH_TIMEOUT(!window->OperationTimers()->Enabled(9), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Child<ToggleSwitch>(window, "SwR_JogOn")->isEnabled(), 5000);
        Child<ToggleSwitch>(window, "SwR_JogOn")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(window->OperationTimers()->Enabled(5), 10000);
        // The spin box shows the drive's 700 from slot 201, not its own 500.
        QCOMPARE(Child<QSpinBox>(window, "SEdit_JogSpeed")->value(), 700);
        // The motor model's speed feedback is read at the simulator's current time.
        auto speed = [&drive] {
            double rpm = 0;
            drive.WithSim(
                [&](DriveSim& sim) { rpm = sim.MotorModel().StateAt(sim.Now()).speedFeedback; });
            return rpm;
        };
        QTest::mousePress(Child<ArrowLed>(window, "Led_JogP"), Qt::LeftButton);
        QCOMPARE(Child<SlidingScale>(window, "Sliding_Speed")->Value(), 700.0);
        // 650 leaves room below the 700 commanded while the motor model approaches it.
        QTRY_VERIFY_WITH_TIMEOUT(speed() > 650, 5000);
        QTest::mouseRelease(Child<ArrowLed>(window, "Led_JogP"), Qt::LeftButton);
        QTest::mousePress(Child<ArrowLed>(window, "Led_JogN"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(speed() < -650, 5000);
        QTest::mouseRelease(Child<ArrowLed>(window, "Led_JogN"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(speed()) < 20, 5000);
        // The SVROF count is taken before jog goes off, so exactly one more must follow.
        const std::size_t jogsEnded = s.Received("SVROF");
        Child<ToggleSwitch>(window, "SwR_JogOn")->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(s.Received("SVROF") == jogsEnded + 1, 5000);
        QVERIFY(s.Received("JOG", "+") > 0);
        QVERIFY(s.Received("JOG", "-") > 0);

        // Save stores the spin box's speed in the drive.
        QTRY_VERIFY_WITH_TIMEOUT(engine.LinkState == Idle || engine.LinkState == ReplyDone, 5000);
        Child<QSpinBox>(window, "SEdit_JogSpeed")->setValue(900);
        QTest::mouseClick(Child<QPushButton>(window, "Btn_SaveJogSpeed"), Qt::LeftButton);
        const auto jogSpeedHeld = [&drive] {
            std::optional<std::string> held;
            drive.WithSim([&](DriveSim& sim) { held = sim.Slot("201"); });
            return held.value_or("");
        };
        QTRY_COMPARE_WITH_TIMEOUT(jogSpeedHeld(), std::string("900"), 5000);
        // The STR data is the address followed by the value, "201" + "900", and it is sent once.
        QCOMPARE(s.Received("STR", "201900"), 1u);

        // Auto tuning to the end, with the inertia ratio read back.
        QTRY_VERIFY_WITH_TIMEOUT(engine.LinkState == Idle || engine.LinkState == ReplyDone, 5000);
        QTest::mouseClick(Child<QPushButton>(window, "Btn_AutoTuning"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(s.Boxes().Texts().contains("Turning OK!!"), 8000);
        // The gain edit must show 250 after tuning ends.
        QCOMPARE(Child<QLineEdit>(window, "Edit_GainValue")->text(), QString("250"));

        // An alarm in the drive: its name, the blinking LED; RESET clears it.
        Child<QTabWidget>(window, "PageControl_Monitor")->setCurrentIndex(0);
        // The simulator raises alarm 12. The next poll must show it as E12, with AlarmNames[12] in
        // the status bar.
        drive.WithSim([](DriveSim& sim) { sim.SetAlarm(12); });
        Child<QComboBox>(window, "Combo5")->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(Child<ToggleSwitch>(window, "Sw_Monitoring")->isEnabled(), 5000);
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(true);
        QTRY_COMPARE_WITH_TIMEOUT(Child<RectLed>(window, "LedR_Status")->Label(), QString("E12"),
                                  5000);
        QTRY_COMPARE_WITH_TIMEOUT(s.Status(), QString::fromStdString(AlarmNames[12]), 5000);
        // Monitor timer 9 runs while the alarm is up. The LED must change state within 2 s.
        QVERIFY(window->MonitorTimers()->Enabled(9));
        const bool lit = Child<RectLed>(window, "LedR_Status")->IsOn();
        QTRY_VERIFY_WITH_TIMEOUT(Child<RectLed>(window, "LedR_Status")->IsOn() != lit, 2000);
        Child<ToggleSwitch>(window, "Sw_Monitoring")->setChecked(false);
        // RESET sends at once; click it once the start-up steps that follow monitoring are done.
        QTRY_VERIFY_WITH_TIMEOUT(!window->MonitorTimers()->Enabled(1), 5000);
        // RESET sends at once, so the link must be free before it is clicked.
        QTRY_VERIFY_WITH_TIMEOUT(engine.LinkState == Idle || engine.LinkState == ReplyDone, 5000);
        QTest::mouseClick(Child<QPushButton>(window, "Btn_ServoAlarmReset"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Child<RectLed>(window, "LedR_Status")->Label(), QString("RDY"),
                                  5000);
        int alarm = -1;
        // The drive's own alarm must read 0 after the reset.
        drive.WithSim([&](DriveSim& sim) { alarm = sim.Alarm(); });
        QCOMPARE(alarm, 0);
        // After the reset, blink timer 9 is off and the LED stays lit.
        QVERIFY(!window->MonitorTimers()->Enabled(9));
        QVERIFY(Child<RectLed>(window, "LedR_Status")->IsOn());

        // Exit must close the MDI window and leave the engine's MonitorRef null.
        QTest::mouseClick(Child<QPushButton>(window, "Btn_Exit"), Qt::LeftButton);
        QTRY_VERIFY(s.Main().MdiArea()->subWindowList().isEmpty());
        QTRY_COMPARE(engine.MonitorRef, static_cast<IMonitorWindow*>(nullptr));
    }
};

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(MonitoringE2ETest)
#include "MonitoringE2ETest.moc"
