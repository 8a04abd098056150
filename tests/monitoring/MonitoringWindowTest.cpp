// The monitoring window on the wire: what it sends for each user action and
// timer tick, and what it shows for the drive's replies.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "monitoring/IoSignals.h"
#include "parameters/Parameter.h"
#include "protocol/AlarmTables.h"
#include "tests/monitoring/MonitorRig.h"
#include "widgets/ArrowLed.h"
#include "widgets/LedMatrix.h"
#include "widgets/RectLed.h"
#include "widgets/RockerSwitch.h"
#include "widgets/RoundLedButton.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/ToggleSwitch.h"

using Requests = std::vector<std::string>;

// Each test builds its own MonitorRig, whose port answers from a table of canned replies and
// records every request sent.
class MonitoringWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }
    void firstOpeningReadsTheSignalAssignmentOnce();
    void normalSlotsAndTheIoWord();
    void arrowsFollowTheFirstGraphValue();
    void monitoringNeedsAnItem();
    void tuningPageSwitchesTheServoOff();
    void unansweredAliveCheckLeavesQuestionMarks();
    void jogReverseThenRelease();
    void jogWithoutSpeedReadSendsNoJog();
    void autoTuningShowsTheInertiaFirst();
    // Qt Test pairs each _data slot with the slot of the same name and runs it once per row.
    void etcProceduresAndTheirTickLimits_data();
    void etcProceduresAndTheirTickLimits();
    void buttonsThatSendOnce_data();
    void buttonsThatSendOnce();
    void testRunRestartsTheStartUp();
    void autoOffsetFollowsTheSelector_data();
    void autoOffsetFollowsTheSelector();
    void manualOffsetSaveAndEscape_data();
    void manualOffsetSaveAndEscape();
    void currentSelectorEndsTheManualMode();
    void torqueManualOffsetUp();
    void statusDisplay();
    void assignmentCaptions();
    void malformedRepliesAbortAndRecover();
    void activeWindowFollowsTheMdiChild();
};

namespace {

// Chooses an entry in the combo box of a slot (Combo1..Combo8). Entry numbers index that slot's
// item list.
void Select(QWidget* window, int slot, int entry) {
    Find<QComboBox>(window, qPrintable(QString("Combo%1").arg(slot)))->setCurrentIndex(entry);
}

// A window that has run its first start-up sequence.
std::unique_ptr<TFrm_Monitoring> OpenStarted(MonitorRig& rig) {
    auto window = rig.Open();
    rig.StartUp(*window);
    // Empties the request log, so a test compares only what its own actions sent.
    rig.TakeRequests();
    return window;
}

QString Text(QWidget* window, const char* label) {
    return Find<QLabel>(window, label)->text();
}

}  // namespace

// The first start-up reads the seven assignment parameters SET005..SET011 after the four start-up
// requests. Later rounds send only LIV, TYP, VER and STS.
void MonitoringWindowTest::firstOpeningReadsTheSignalAssignmentOnce() {
    MonitorRig rig;
    auto window = rig.Open();
    rig.StartUp(*window);
    QCOMPARE(rig.TakeRequests(), (Requests{"LIV", "TYP", "VER", "STS", "SET005", "SET006", "SET007",
                                           "SET008", "SET009", "SET010", "SET011"}));
    QCOMPARE(Text(window.get(), "Label_MotorW"), QString("NQV 50W"));
    QCOMPARE(Text(window.get(), "Label_SoftVersion"), QString("V1.20"));
    QVERIFY(Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isEnabled());
    QVERIFY(Find<QPushButton>(window.get(), "Btn_AutoTuning")->isEnabled());
    const Requests later{"LIV", "TYP", "VER", "STS"};
    // Deactivating and activating again runs the start-up once more, without the assignment reads.
    window->FormDeactivate();
    window->FormActivate();
    rig.StartUp(*window);
    QCOMPARE(rig.TakeRequests(), later);
    Find<RockerSwitch>(window.get(), "SwR_UpDownAxis")->setEnabled(true);
    emit Find<RockerSwitch>(window.get(), "SwR_UpDownAxis")->UpClick();
    QCOMPARE(Text(window.get(), "Label_Axis"), QString("Axis 1"));
    rig.StartUp(*window);
    QCOMPARE(rig.TakeRequests(), later);
    // From Axis 1 two DownClicks end at Axis 0, so the axis stops at 0.
    emit Find<RockerSwitch>(window.get(), "SwR_UpDownAxis")->DownClick();
    emit Find<RockerSwitch>(window.get(), "SwR_UpDownAxis")->DownClick();
    QCOMPARE(Text(window.get(), "Label_Axis"), QString("Axis 0"));
    rig.StartUp(*window);
    rig.TakeRequests();
    // The alarm reset sends RST and then a fresh start-up round.
    Find<QPushButton>(window.get(), "Btn_ServoAlarmReset")->click();
    rig.Deliver();
    rig.StartUp(*window);
    QCOMPARE(rig.TakeRequests(), (Requests{"RST", "LIV", "TYP", "VER", "STS"}));
}

void MonitoringWindowTest::normalSlotsAndTheIoWord() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    emit Find<RoundLedButton>(window.get(), "Led_SelectD")->clicked();
    // Entry 1 in slot 1 and entry 3 in slot 3 give the codes 10 and 13 seen in "MDM101315". The
    // checked I/O box adds 15.
    Select(window.get(), 1, 1);
    Select(window.get(), 3, 3);
    QCOMPARE(Text(window.get(), "Label_Unit3"), QString("mV"));
    rig.port.replies["MDM"] = Data("MDM12&530&00A5");
    Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
    // The item choices are locked while monitoring runs.
    QVERIFY(!Find<QComboBox>(window.get(), "Combo1")->isEnabled());
    // Four ticks of channel 2 alternate MDM and STS.
    rig.Tick(window->OperationTimers(), 2, 4);
    QCOMPARE(rig.TakeRequests(), (Requests{"MDM101315", "STS", "MDM101315", "STS"}));
    QCOMPARE(Text(window.get(), "Label_Dig1"), QString("12"));
    QCOMPARE(Text(window.get(), "Label_Dig3"), QString("530"));
    auto* leds = Find<LedMatrix>(window.get(), "LedMatrix_Mot");
    QList<bool> lit;
    // Lamps sit four to a row, so lamp n is at row n/4 and column n%4. The pattern is the one 0xA5
    // gives.
    for (int n = 0; n < 12; ++n) lit << leds->IsLit(n / 4, n % 4);
    QCOMPARE(lit, (QList<bool>{true, false, true, false, false, true, false, true, false, false,
                               false, false}));
    QCOMPARE(leds->Caption(1, 3), QString("E-STOP"));
    QCOMPARE(leds->Caption(2, 3), QString("S-ALM"));

    // Switching off stops polling and runs the start-up steps again.
    Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(false);
    // The log was emptied above, and afterwards it holds only the start-up round. So these three
    // channel-2 ticks after switching off send nothing.
    rig.Tick(window->OperationTimers(), 2, 3);
    rig.StartUp(*window);
    QCOMPARE(rig.TakeRequests(), (Requests{"LIV", "TYP", "VER", "STS"}));
    QVERIFY(Find<QComboBox>(window.get(), "Combo1")->isEnabled());
}

// With only slot 5 chosen and the I/O box cleared, the poll is "MDM00" and each reply is that one
// value.
void MonitoringWindowTest::arrowsFollowTheFirstGraphValue() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Select(window.get(), 5, 1);
    Find<QCheckBox>(window.get(), "CheckBox_IOMot")->setChecked(false);
    Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
    auto* n = Find<ArrowLed>(window.get(), "LedA_N");
    auto* p = Find<ArrowLed>(window.get(), "LedA_P");
    struct Case {
        const char* reply;
        bool n, p;
    };
    // A negative value lights LedA_P, a positive one LedA_N, and zero neither.
    for (const Case& c :
         {Case{"MDM-20", false, true}, Case{"MDM35", true, false}, Case{"MDM0", false, false}}) {
        rig.port.replies["MDM"] = Data(c.reply);
        rig.Tick(window->OperationTimers(), 2, 2);
        QCOMPARE(n->IsOn(), c.n);
        QCOMPARE(p->IsOn(), c.p);
    }
    QCOMPARE(rig.TakeRequests().front(), std::string("MDM00"));
    QCOMPARE(Text(window.get(), "Label_Dig5"), QString("0"));
}

// With no item chosen, switching on shows a message box, unchecks the switch and leaves channel 2
// off.
void MonitoringWindowTest::monitoringNeedsAnItem() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
    QCOMPARE(rig.boxes.Texts(), QStringList{"모니터링하고자하는 항목을 선택하세요."});
    QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isChecked());
    QVERIFY(!window->OperationTimers()->Enabled(2));
}

// The servo is switched on first (SVRON). Moving to page 2 while monitoring sends SVROFF, shows a
// message and disables both switches.
void MonitoringWindowTest::tuningPageSwitchesTheServoOff() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    auto* servo = Find<ToggleSwitch>(window.get(), "Sw_ServoOn");
    servo->setChecked(true);
    rig.Deliver();
    Select(window.get(), 5, 1);
    Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Deliver();
    QCOMPARE(rig.TakeRequests(), (Requests{"SVRON", "SVROFF"}));
    QCOMPARE(rig.boxes.Texts(), QStringList{"진행중이던 모니터링이 중지 됩니다."});
    QVERIFY(!servo->isEnabled());
    QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isEnabled());
    QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isChecked());
}

// A nullopt reply means the port never answers LIV. The five time-outs are driven by hand, and the
// log shows the request was not sent again.
void MonitoringWindowTest::unansweredAliveCheckLeavesQuestionMarks() {
    MonitorRig rig;
    rig.port.replies["LIV"] = std::nullopt;
    auto window = rig.Open();
    rig.Tick(window->MonitorTimers(), 1);
    for (int i = 0; i < 5; ++i) rig.comm.HandleTimeout();
    QCOMPARE(Text(window.get(), "Label_MotorW"), QString("????"));
    QCOMPARE(Text(window.get(), "Label_SoftVersion"), QString("???"));
    QVERIFY(!window->MonitorTimers()->Enabled(1));
    QVERIFY(!Find<QPushButton>(window.get(), "Btn_ServoAlarmReset")->isEnabled());
    QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_ServoOn")->isEnabled());
    QCOMPARE(rig.TakeRequests(), Requests{"LIV"});  // no resend

    // Once LIV is answered, activating the window restarts the start-up and brings back the motor
    // label and the servo switch.
    rig.port.replies["LIV"] = Ack();
    window->FormActivate();
    rig.StartUp(*window);
    QCOMPARE(Text(window.get(), "Label_MotorW"), QString("NQV 50W"));
    QVERIFY(Find<ToggleSwitch>(window.get(), "Sw_ServoOn")->isEnabled());
}

void MonitoringWindowTest::jogReverseThenRelease() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    // The drive's stored jog speed differs from the spin box's 500, so the spin box visibly takes
    // the drive's value.
    rig.port.replies["SET201"] = Data("SET750");  // not the spin box's own 500
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    QCOMPARE(Find<QSpinBox>(window.get(), "SEdit_JogSpeed")->value(), 750);
    rig.port.replies["SET201"] = Data("SET640");  // read again when jog is switched on
    // Switching jog on reads SET201 again (now 640) and starts channel 5 for the jog requests.
    Find<ToggleSwitch>(window.get(), "SwR_JogOn")->setChecked(true);
    rig.Tick(window->OperationTimers(), 9, 3);
    QVERIFY(window->OperationTimers()->Enabled(5));
    auto* reverse = Find<ArrowLed>(window.get(), "Led_JogN");
    QTest::mousePress(reverse, Qt::LeftButton);
    QVERIFY(reverse->IsOn());
    // The reverse arrow shows the negated speed on the scale: 640 becomes -640.
    QCOMPARE(Find<SlidingScale>(window.get(), "Sliding_Speed")->Value(), -640.0);
    rig.TakeRequests();
    rig.Tick(window->OperationTimers(), 5, 3);
    QCOMPARE(rig.TakeRequests(), (Requests{"JOG-", "JOG-", "JOG-"}));
    QTest::mouseRelease(reverse, Qt::LeftButton);
    QCOMPARE(Find<SlidingScale>(window.get(), "Sliding_Speed")->Value(), 0.0);
    // Two ticks after the release send JOG0 twice. Jog off then sends SVROF, and the two later
    // ticks send nothing, which shows channel 5 has stopped.
    rig.Tick(window->OperationTimers(), 5, 2);
    Find<ToggleSwitch>(window.get(), "SwR_JogOn")->setChecked(false);
    rig.Deliver();
    rig.Tick(window->OperationTimers(), 5, 2);
    QCOMPARE(rig.TakeRequests(), (Requests{"JOG0", "JOG0", "SVROF"}));
    QVERIFY(!reverse->isEnabled());
    QVERIFY(Find<QPushButton>(window.get(), "Btn_AutoTuning")->isEnabled());
}

// SET201 is never answered, so the window never learns the jog speed and must send no JOG while
// the spin box keeps 500.
void MonitoringWindowTest::jogWithoutSpeedReadSendsNoJog() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    rig.port.replies["SET201"] = std::nullopt;
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 12);
    // The rig's port has no time-out of its own, so the link is set idle by hand.
    rig.comm.LinkState = Idle;  // the engine's time-out would have ended the read
    Find<ToggleSwitch>(window.get(), "SwR_JogOn")->setChecked(true);
    rig.Tick(window->OperationTimers(), 9, 20);
    QTest::mousePress(Find<ArrowLed>(window.get(), "Led_JogP"), Qt::LeftButton);
    rig.Tick(window->OperationTimers(), 5, 5);
    for (const std::string& request : rig.TakeRequests())
        QVERIFY2(request.rfind("JOG", 0) != 0, request.c_str());
    QCOMPARE(Find<QSpinBox>(window.get(), "SEdit_JogSpeed")->value(), 500);
}

void MonitoringWindowTest::autoTuningShowsTheInertiaFirst() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    auto* gain = Find<QLineEdit>(window.get(), "Edit_GainValue");
    QString gainWhenOk;
    // The responder records the gain field when the success box appears, which shows SET004 was
    // read and shown before the box.
    MessageService::SetResponder([&](const MessageService::Box& box) {
        if (box.text == "Turning OK!!") gainWhenOk = gain->text();
        return QMessageBox::Ok;
    });
    // The drive answers the TAT polls with BSY until TOK is set, and the override cursor stays on
    // meanwhile.
    rig.port.replies["TAT"] = Data("BSY");
    rig.port.replies["TAT01"] = Ack();
    rig.port.replies["SET004"] = Data("SET320");
    Find<QPushButton>(window.get(), "Btn_AutoTuning")->click();
    rig.Deliver();
    QVERIFY(QApplication::overrideCursor());
    rig.Tick(window->OperationTimers(), 8, 10);
    rig.port.replies["TAT"] = Data("TOK");
    rig.Tick(window->OperationTimers(), 8, 10);
    MessageService::SetResponder({});
    QCOMPARE(gainWhenOk, QString("320"));
    QVERIFY(!window->OperationTimers()->Enabled(8));
    QVERIFY(!QApplication::overrideCursor());
    const Requests sent = rig.TakeRequests();
    // The gain read SET004 is the last request, sent after TOK.
    QCOMPARE(sent.back(), std::string("SET004"));
    QCOMPARE(sent[1], std::string("TAT01"));
}

void MonitoringWindowTest::etcProceduresAndTheirTickLimits_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("busyTicks");  // 50 ms ticks before the drive says TOK
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hourglass");
    // Ticks are 50 ms, so 120, 60 and 20 ticks are 6, 3 and 1 s. Gain backup and parameter init
    // fail at 3 s but pass at 1 s, while the ABS reset passes at 6 s. Only the ABS reset and
    // parameter init show the hourglass.
    QTest::newRow("ABS reset in 6 s") << "Btn_ResetABS"
                                      << "10" << 120 << "Reset OK!!" << true;
    QTest::newRow("gain backup in 3 s") << "Btn_GainBackup"
                                        << "11" << 60 << "Reset Error... or Short Time. " << false;
    QTest::newRow("gain backup in 1 s") << "Btn_GainBackup"
                                        << "11" << 20 << "Back Up OK!!" << false;
    QTest::newRow("parameter init in 1 s") << "Btn_InitUserPara"
                                           << "12" << 20 << "Init OK!!" << true;
    QTest::newRow("parameter init in 3 s")
        << "Btn_InitUserPara"
        << "12" << 60 << "Reset Error... or Short Time. " << true;
}

void MonitoringWindowTest::etcProceduresAndTheirTickLimits() {
    QFETCH(QString, button);
    QFETCH(QString, code);
    QFETCH(int, busyTicks);
    QFETCH(QString, message);
    QFETCH(bool, hourglass);
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    rig.TakeRequests();
    rig.port.replies["ETC"] = Data("BSY");
    rig.port.replies["ETC" + code.toStdString()] = Ack();
    Find<QPushButton>(window.get(), qPrintable(button))->click();
    QCOMPARE(rig.TakeRequests(), Requests{"ETC" + code.toStdString()});
    QCOMPARE(QApplication::overrideCursor() != nullptr, hourglass);
    rig.Deliver();
    // Ticks channel 6 until the window stops it, with at most 200 ticks so a poll that never ends
    // cannot hang the test.
    for (int tick = 0; tick < 200 && window->OperationTimers()->Enabled(6); ++tick) {
        // Replies BSY until tick busyTicks, then TOK.
        if (tick == busyTicks) rig.port.replies["ETC"] = Data("TOK");
        rig.Tick(window->OperationTimers(), 6);
    }
    QCOMPARE(rig.boxes.Texts(), QStringList{message});
    QVERIFY(!QApplication::overrideCursor());
    // The polls carry no data; the operation's code stays in SendData.
    for (const std::string& request : rig.TakeRequests()) QCOMPARE(request, std::string("ETC"));
}

// Buttons of the page "Tuning.Etc" that send one command and start no poll.
void MonitoringWindowTest::buttonsThatSendOnce_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("jogSpeed");  // put into the spin box first; 0 leaves it
    QTest::addColumn<QString>("sent");
    QTest::newRow("homing") << "Btn_Homing" << 0 << "TAT02";
    // The speed is appended without padding, so 5 gives "STR2015" and 1234 gives "STR2011234".
    QTest::newRow("save jog speed") << "Btn_SaveJogSpeed" << 1234 << "STR2011234";
    QTest::newRow("save jog speed 5") << "Btn_SaveJogSpeed" << 5 << "STR2015";
}

void MonitoringWindowTest::buttonsThatSendOnce() {
    QFETCH(QString, button);
    QFETCH(int, jogSpeed);
    QFETCH(QString, sent);
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    if (jogSpeed > 0) Find<QSpinBox>(window.get(), "SEdit_JogSpeed")->setValue(jogSpeed);
    rig.TakeRequests();
    Find<QPushButton>(window.get(), qPrintable(button))->click();
    // The click sends at once and leaves the link waiting for the drive's acknowledgement.
    QCOMPARE(rig.comm.LinkState, std::uint8_t(AwaitAck));
    rig.Deliver();
    // Ticking every channel three times proves that no poll was started.
    for (int channel = 1; channel <= TiThreadTimers::kChannels; ++channel)
        rig.Tick(window->OperationTimers(), channel, 3);
    QCOMPARE(rig.TakeRequests(), Requests{sent.toStdString()});
    QCOMPARE(rig.boxes.Texts(), QStringList{});
}

void MonitoringWindowTest::testRunRestartsTheStartUp() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    rig.TakeRequests();
    // Pause::SkippedMs adds up the pause time the test skips, so the difference is the pause this
    // click asked for: 10 ms.
    const long long paused = Pause::SkippedMs();
    Find<QPushButton>(window.get(), "Sw_TestRun")->click();
    QCOMPARE(Pause::SkippedMs() - paused, 10LL);
    QCOMPARE(rig.comm.SuppressSwitchEvents, std::uint8_t(1));
    QVERIFY(window->MonitorTimers()->Enabled(1));
    rig.Deliver();
    rig.StartUp(*window);
    // The drive gets ETC13 first and then a new start-up round.
    QCOMPARE(rig.TakeRequests(), (Requests{"ETC13", "LIV", "TYP", "VER", "STS"}));
}

void MonitoringWindowTest::autoOffsetFollowsTheSelector_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("pauseMs");
    // Each selector picks its code (03 speed, 04 torque, 07 current) and its pause before the
    // polls: 100, 100 and 400 ms.
    QTest::newRow("speed") << "Led_Speed"
                           << "03" << 100;
    QTest::newRow("torque") << "Led_Torque"
                            << "04" << 100;
    QTest::newRow("current") << "Led_Current"
                             << "07" << 400;
}

void MonitoringWindowTest::autoOffsetFollowsTheSelector() {
    QFETCH(QString, selector);
    QFETCH(QString, code);
    QFETCH(int, pauseMs);
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    emit Find<RoundLedButton>(window.get(), qPrintable(selector))->clicked();
    rig.port.replies["TAT"] = Data("BSY");
    rig.port.replies["TAT" + code.toStdString()] = Ack();
    rig.TakeRequests();
    const long long paused = Pause::SkippedMs();
    Find<QPushButton>(window.get(), "Btn_AutoOffset")->click();
    QCOMPARE(Pause::SkippedMs() - paused, static_cast<long long>(pauseMs));
    QVERIFY(QApplication::overrideCursor());
    rig.Deliver();
    rig.Tick(window->OperationTimers(), 8, 3);
    rig.port.replies["TAT"] = Data("TOK");
    rig.Tick(window->OperationTimers(), 8, 3);
    // Three ticks get BSY; of the next three the first gets TOK and stops channel 8. That makes 3
    // + 1 = 4 TAT polls after the start request.
    QCOMPARE(rig.TakeRequests(),
             (Requests{"TAT" + code.toStdString(), "TAT", "TAT", "TAT", "TAT"}));
    QCOMPARE(rig.boxes.Texts(), QStringList{"Turning OK!!"});
    QVERIFY(!window->OperationTimers()->Enabled(8));
    QVERIFY(!QApplication::overrideCursor());
}

void MonitoringWindowTest::manualOffsetSaveAndEscape_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("poll");
    QTest::addColumn<QString>("sent");
    QTest::newRow("speed save") << "Led_Speed"
                                << "Btn_OffsetSave"
                                << "MDM00"
                                << "TMN03";
    QTest::newRow("torque save") << "Led_Torque"
                                 << "Btn_OffsetSave"
                                 << "MDM03"
                                 << "TMN06";
    QTest::newRow("speed escape") << "Led_Speed"
                                  << "Btn_ESCOffset"
                                  << "MDM00"
                                  << "TMN07";
    QTest::newRow("torque escape") << "Led_Torque"
                                   << "Btn_ESCOffset"
                                   << "MDM03"
                                   << "TMN07";
}

void MonitoringWindowTest::manualOffsetSaveAndEscape() {
    QFETCH(QString, selector);
    QFETCH(QString, button);
    QFETCH(QString, poll);
    QFETCH(QString, sent);
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    emit Find<RoundLedButton>(window.get(), qPrintable(selector))->clicked();
    auto* save = Find<QPushButton>(window.get(), qPrintable(button));
    // The offset buttons stay disabled until Led_Manual is chosen.
    QVERIFY(!save->isEnabled());  // only in the manual mode
    emit Find<RoundLedButton>(window.get(), "Led_Manual")->clicked();
    QVERIFY(save->isEnabled());
    rig.TakeRequests();
    rig.Tick(window->OperationTimers(), 3);
    save->click();
    rig.Tick(window->OperationTimers(), 3, 2);
    const std::string polled = poll.toStdString();
    // One tick before the click polls once, the click sends its command, and the two ticks after
    // it yield one more poll.
    QCOMPARE(rig.TakeRequests(), (Requests{polled, sent.toStdString(), polled}));
}

// The current path has no manual adjustment: choosing it ends the manual mode.
void MonitoringWindowTest::currentSelectorEndsTheManualMode() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    auto* manual = Find<RoundLedButton>(window.get(), "Led_Manual");
    emit manual->clicked();
    QVERIFY(window->ManualOffsetActive());
    emit Find<RoundLedButton>(window.get(), "Led_Current")->clicked();
    QVERIFY(!window->ManualOffsetActive());
    // Choosing current stops channel 3 and clears the manual LED, so the next three ticks send
    // nothing.
    QVERIFY(!window->OperationTimers()->Enabled(3));
    QVERIFY(!manual->isEnabled());
    QVERIFY(!manual->IsOn());
    QVERIFY(Find<QPushButton>(window.get(), "Btn_AutoOffset")->isEnabled());
    QVERIFY(!Find<QPushButton>(window.get(), "Btn_OffsetSave")->isEnabled());
    QVERIFY(!Find<RoundLedButton>(window.get(), "Led_Speed")->IsOn());
    QVERIFY(Find<RoundLedButton>(window.get(), "Led_Current")->IsOn());
    rig.TakeRequests();
    rig.Tick(window->OperationTimers(), 3, 3);
    QCOMPARE(rig.TakeRequests(), Requests{});
    // Speed again: the manual mode may be chosen once more.
    emit Find<RoundLedButton>(window.get(), "Led_Speed")->clicked();
    QVERIFY(manual->isEnabled());
    QVERIFY(!Find<RoundLedButton>(window.get(), "Led_Current")->IsOn());
}

void MonitoringWindowTest::torqueManualOffsetUp() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(2);
    rig.Tick(window->OperationTimers(), 9, 3);
    emit Find<RoundLedButton>(window.get(), "Led_Torque")->clicked();
    emit Find<RoundLedButton>(window.get(), "Led_Manual")->clicked();
    QVERIFY(window->ManualOffsetActive());
    QVERIFY(!Find<QPushButton>(window.get(), "Btn_AutoOffset")->isEnabled());
    // The manual poll's reply "12.3" sets the segment display to one decimal.
    rig.port.replies["MDM03"] = Data("MDM12.3");
    rig.TakeRequests();
    rig.Tick(window->OperationTimers(), 3, 2);
    emit Find<RockerSwitch>(window.get(), "Sw_Offset")->UpClick();
    rig.Tick(window->OperationTimers(), 3, 3);
    // Up sends TMN04 between polls. As with saving, the ticks right after the command give one
    // poll fewer than their count.
    QCOMPARE(rig.TakeRequests(), (Requests{"MDM03", "MDM03", "TMN04", "MDM03", "MDM03"}));
    auto* display = Find<SevenSegmentReal>(window.get(), "Seg_Offset");
    QCOMPARE(display->Decimals(), 1);
    QCOMPARE(display->Text(), QString("12.3"));
    // Back on the first page the manual mode ends.
    Find<QTabWidget>(window.get(), "PageControl_Monitor")->setCurrentIndex(0);
    QVERIFY(!window->ManualOffsetActive());
    QVERIFY(!window->OperationTimers()->Enabled(3));
}

void MonitoringWindowTest::statusDisplay() {
    MonitorRig rig;
    auto window = OpenStarted(rig);
    auto* status = Find<RectLed>(window.get(), "LedR_Status");
    auto* servo = Find<ToggleSwitch>(window.get(), "Sw_ServoOn");
    // Fakes an STS exchange: it records STS as the sent command and sets AwaitData, so Deliver
    // hands the canned reply to the window as data.
    auto sts = [&](const char* value) {
        rig.port.replies["STS"] = Data(std::string("STS") + value);
        rig.comm.SendData.Command = "STS";
        rig.comm.SendCommand("STS", {});
        rig.comm.LinkState = AwaitData;
        rig.Deliver();
    };
    sts("CS11RUN");
    QVERIFY(servo->isChecked());
    // The servo switch shows on from the reply without the window sending anything back.
    QCOMPARE(rig.TakeRequests(), Requests{"STS"});  // shown on, nothing sent
    QVERIFY(Find<RectLed>(window.get(), "LedR_ControlModeV")->IsOn());
    QVERIFY(Find<RectLed>(window.get(), "LedR_ControlModeC")->IsOn());
    QVERIFY(!Find<RectLed>(window.get(), "LedR_ControlModeP")->IsOn());
    QVERIFY(!Find<RectLed>(window.get(), "LedR_ControlModeT")->IsOn());
    QVERIFY(Find<RectLed>(window.get(), "LedR_SpeedMatch")->IsOn());
    sts("X 00RDY");
    QVERIFY(Find<RectLed>(window.get(), "LedR_ControlModeV")->IsOn());
    QVERIFY(!servo->isChecked());
    // An unknown mode pair puts "Noting Control Mode!!" in the status hook and sets CommError to
    // 1.
    sts("XY00RDY");
    QCOMPARE(rig.hooks.status, std::string("Noting Control Mode!!"));
    QCOMPARE(rig.comm.CommError, 1);
    // E12 shows as the lamp label and AlarmNames[12] as the status text, and starts monitor
    // channel 9. Each firing of channel 9 flips the lamp.
    sts("P 00E12");
    QCOMPARE(status->Label(), QString("E12"));
    QCOMPARE(rig.hooks.status, AlarmNames[12]);
    QVERIFY(window->MonitorTimers()->Enabled(9));
    const bool before = status->IsOn();
    window->MonitorTimers()->Fire(9);
    QCOMPARE(status->IsOn(), !before);
    window->MonitorTimers()->Fire(9);
    QCOMPARE(status->IsOn(), before);
    // RESET stops the blink and leaves the LED lit.
    Find<QPushButton>(window.get(), "Btn_ServoAlarmReset")->click();
    QVERIFY(!window->MonitorTimers()->Enabled(9));
    QVERIFY(status->IsOn());
}

void MonitoringWindowTest::assignmentCaptions() {
    // IoLabels is shared for the program's life, so it is reset before the test and again after
    // it, keeping other tests at the pin names.
    IoLabels() = IoSignalNames();
    MonitorRig rig;
    rig.port.replies["SET005"] = Data("SET4321");
    rig.port.replies["SET009"] = Data("SET0005");
    auto window = OpenStarted(rig);
    auto* leds = Find<LedMatrix>(window.get(), "LedMatrix_Mot");
    QCOMPARE(leds->Caption(0, 0), QString("/SV-ON"));
    QCOMPARE(leds->Caption(0, 1), QString("P-OT"));
    QCOMPARE(leds->Caption(0, 2), QString("N-OT"));
    QCOMPARE(leds->Caption(0, 3), QString("/P-CON"));
    // SET009 "0005" names pin 5 /ABS-DT, which is lamp row 1, column 0.
    QCOMPARE(leds->Caption(1, 0), QString("/ABS-DT"));
    // Kept for the program's life: a window opened later shows them at once.
    window.reset();
    MonitorRig again;
    auto second = again.Open();
    QCOMPARE(Find<LedMatrix>(second.get(), "LedMatrix_Mot")->Caption(0, 0), QString("/SV-ON"));
    IoLabels() = IoSignalNames();
}

void MonitoringWindowTest::malformedRepliesAbortAndRecover() {
    // Each reply is malformed: six fields, a word that is not hexadecimal, and one above FFFF.
    // Each aborts with CommError 2, stops polling and disables the switch, and the read-out keeps
    // "0".
    for (const char* reply : {"MDM1&2&3&4&5&6", "MDM12&530&XYZ", "MDM12&530&1FFFF"}) {
        MonitorRig rig;
        auto window = OpenStarted(rig);
        emit Find<RoundLedButton>(window.get(), "Led_SelectD")->clicked();
        Select(window.get(), 1, 1);
        Select(window.get(), 3, 3);
        rig.port.replies["MDM"] = Data(reply);
        Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->setChecked(true);
        rig.Tick(window->OperationTimers(), 2);
        QCOMPARE(rig.comm.CommError, 2);
        QVERIFY(!window->OperationTimers()->Enabled(2));
        QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isChecked());
        QVERIFY(!Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isEnabled());
        QCOMPARE(Text(window.get(), "Label_Dig1"), QString("0"));
        // Activating the window and a clean start-up enable the switch and the pages again.
        window->FormActivate();
        rig.StartUp(*window);
        QVERIFY(Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isEnabled());
        QVERIFY(Find<QTabWidget>(window.get(), "PageControl_Monitor")->isEnabled());
    }
    // A status number outside 0..99 and a short status reply are aborted the same way.
    for (const char* reply : {"STSP 00E1X", "STSP 0"}) {
        MonitorRig rig;
        auto window = OpenStarted(rig);
        rig.port.replies["STS"] = Data(reply);
        window->FormActivate();
        rig.StartUp(*window);
        QCOMPARE(rig.comm.CommError, 2);
        rig.port.replies["STS"] = Data("STSP 00RDY");
        window->FormActivate();
        rig.StartUp(*window);
        QVERIFY(Find<ToggleSwitch>(window.get(), "Sw_Monitoring")->isEnabled());
    }
}

// ActiveWindow follows the MDI subwindow that is activated. The frame losing and regaining focus
// does not move it, and neither does a WindowActivate event sent to a child.
void MonitoringWindowTest::activeWindowFollowsTheMdiChild() {
    MonitorRig rig;
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    QApplication::setActiveWindow(&area);
    auto* editor = new TParameterFrm(rig.comm, {});
    auto* monitor = new TFrm_Monitoring(rig.comm);
    QMdiSubWindow* editorSub = area.addSubWindow(editor);
    QMdiSubWindow* monitorSub = area.addSubWindow(monitor);
    editorSub->show();
    monitorSub->show();
    area.setActiveSubWindow(editorSub);
    QCOMPARE(rig.comm.ActiveWindow, int(EditorActive));
    area.setActiveSubWindow(monitorSub);
    QCOMPARE(rig.comm.ActiveWindow, int(MonitoringActive));
    QVERIFY(monitor->MonitorTimers()->Enabled(1));
    // The frame losing and regaining the focus (a message box) changes nothing.
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(&area);
    QCOMPARE(rig.comm.ActiveWindow, int(MonitoringActive));
    // A WindowActivate sent to every child (what Qt does then) does not move it either.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(editor, &activate);
    QCOMPARE(rig.comm.ActiveWindow, int(MonitoringActive));
    area.setActiveSubWindow(editorSub);
    QCOMPARE(rig.comm.ActiveWindow, int(EditorActive));
    // Activating the editor deactivates the monitoring window, and that disables its monitoring
    // switch.
    QVERIFY(!Find<ToggleSwitch>(monitor, "Sw_Monitoring")->isEnabled());  // deactivated
}

QTEST_MAIN(MonitoringWindowTest)
#include "MonitoringWindowTest.moc"
