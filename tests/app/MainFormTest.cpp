// The main window: on line / off line, the status tick and the alarm LED,
// the rules by which task windows open, and the port set-up command.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/ImageList.h"
#include "app/StatusFrm.h"
#include "app/TaskWindows.h"
#include "app/WindowPlacement.h"
#include "platform/Pause.h"
#include "platform/PortSettingsStore.h"
#include "platform/PortSetupDialog.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "protocol/Frame.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/PaintCount.h"
#include "widgets/MessageService.h"

// Lets ChildWindow travel through QTest data tables. taskWindowsOpenAtTheirOwnSizes_data declares
// a ChildWindow column and the test reads it back with QFETCH, which both need the type registered
// with the meta-type system.
Q_DECLARE_METATYPE(ChildWindow)

namespace {

// Holds six kinds; ChildWindow::Compare is left out because the compare window opens off line.
// offLineCommandsSayPleaseOpenAndOpenNothing triggers the commands in this order and expects the
// message texts in the same order, so reordering this array means reordering that expected list.
const ChildWindow kAllKinds[] = {ChildWindow::ParameterSet, ChildWindow::Store,
                                 ChildWindow::Monitoring,   ChildWindow::TriggerMonitoring,
                                 ChildWindow::ErrorDisplay, ChildWindow::ProgramDown};

// Stands in for a task window: counts how often the factory ran.
struct TestWindows {
    // Counts factory runs for all windows made through this object. Tests compare it with the
    // number of open sub-windows to tell a reused window from a rebuilt one.
    int created = 0;
    // The returned factory captures `this`, so this TestWindows must outlive every OpenChildWindow
    // call that can reach it. Each test keeps it on its own stack for as long as it opens windows.
    TMainForm::ChildFactory Factory(const QString& name) {
        return [this, name](TMainForm&) {
            ++created;
            // Created without a parent and handed to the main form.
            // singleInstanceWindowsComeToTheFront uses a QPointer on it to see that closing the
            // sub-window deletes it.
            auto* window = new QWidget;
            // The object name is how tests pick windows out again: editor captions are collected
            // by the name "Editor", and the modal download window is recognised as "Download".
            window->setObjectName(name);
            // Gives every made window a definite size that is not the client area's.
            // editorOpensFillingTheClientArea can then tell that only the editor was stretched to
            // the viewport.
            window->resize(320, 200);
            return window;
        };
    }
};

// Receives the URLs the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Keeps only the most recent URL. aboutAndHelpNeedNoPort reads it straight after each help
    // command, before the next one overwrites it.
    QUrl opened;
  public slots:
    // QDesktopServices::setUrlHandler calls this by the method name "Open", so it has to stay a
    // slot under this exact name.
    void Open(const QUrl& url) { opened = url; }
};

// QIcon has no equality operator, so both icons are rendered at 24×24 and the resulting images are
// compared pixel by pixel.
bool SameImage(const QIcon& a, const QIcon& b) {
    return a.pixmap(24, 24).toImage() == b.pixmap(24, 24).toImage();
}

// Runs `answer` on the dialog of `Type` once it is shown modally.
template <typename Type>
void AnswerModal(std::function<void(Type*)> answer) {
    // A zero-delay timer is queued before the caller starts the blocking command. It fires from
    // inside the modal dialog's own event loop, once that dialog is the active modal widget. If it
    // is not, QVERIFY2 records the failure and returns from the lambda only.
    QTimer::singleShot(0, [answer] {
        auto* window = qobject_cast<Type*>(QApplication::activeModalWidget());
        QVERIFY2(window, "the expected modal window is not shown");
        answer(window);
    });
}

// Returns once everything queued on the main thread so far has been handled.
void HandleQueuedEvents() {
    // Posted as the last event on the queue, this flag can only be set after every event queued
    // ahead of it has been handled.
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    // QTRY keeps spinning the event loop until the timer has run, for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(handled, 10000);
}

}  // namespace

// Each test gets fresh settings, a fresh message capture, a fresh pseudo-terminal and a fresh main
// form from init(), and cleanup() destroys them again, so no state carries from one test to the
// next.
class MainFormTest : public QObject {
    Q_OBJECT
  private:
    // Scratch settings, so that port settings and window placements one test stores are never read
    // by another.
    std::unique_ptr<ScratchSettings> settings_;
    // The pseudo-terminal GoOnline connects to; tests hang it up, write to it or read it to play
    // the drive's side of the line.
    std::unique_ptr<PtyLine> line_;
    // Held by pointer so init() can rebuild the form and a test can destroy it early to free the
    // line for a second form.
    std::unique_ptr<TMainForm> main_;
    // Captures every message box so none blocks the test. init() checks that the form's
    // construction produced none.
    std::unique_ptr<MessageCapture> boxes_;

    // Valid only between init() and cleanup(), and only until a test calls main_.reset() itself;
    // after that it must not be called.
    TMainForm& Main() { return *main_; }
    TComm& Engine() { return main_->Engine(); }
    // ST_LEDClick toggles the link, as goingOffLineFreezesTheBlink shows, so calling this while
    // already on line would take the form off line. The port name is set first, so the click opens
    // the pseudo-terminal. A failed QVERIFY here returns only from this helper.
    void GoOnline() {
        SetPortName(Main(), line_->Path());
        Main().ST_LEDClick();
        QVERIFY(Main().ComPort->Connected());
    }
    // Steps status timer 1 by hand. Manual timer mode makes these the only ticks that ever happen,
    // so blink sequences can be checked tick by tick.
    void Tick(int count = 1) { Main().Timers1->Fire(1, count); }

  private slots:
    // Both switches are made once, before any form exists, so every timer the forms create,
    // including the progress window's, starts in manual mode.
    void initTestCase() {
        REQUIRE_HANGUL_FONT();
        TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
        Pause::SetSkipping(true);
    }

    // Settings and the message capture come before the form, so the form reads the scratch store
    // and any box it raises while being built is caught.
    void init() {
        settings_ = std::make_unique<ScratchSettings>();
        boxes_ = std::make_unique<MessageCapture>();
        line_ = std::make_unique<PtyLine>();
        main_ = std::make_unique<TMainForm>(TMainForm::Options{false});
        main_->show();
        QVERIFY(boxes_->Boxes().isEmpty());
    }

    // The form goes first, so it closes its port while the pseudo-terminal still exists, and
    // anything it writes on its way out still reaches the scratch settings before they are
    // dropped.
    void cleanup() {
        main_.reset();
        line_.reset();
        boxes_.reset();
        settings_.reset();
    }

    // ------------------------------------------------------------ on line / off line

    void onLineToggleSwitchesPortIndicatorsAndTicks() {
        // On line, timer 1 (the status tick) runs and timer 2 stays off until something is sent;
        // going off line must stop both.
        GoOnline();
        QAction* online = Main().findChild<QAction*>("OnLine");
        QCOMPARE(online->text(), QString("&OffLine"));
        QVERIFY(SameImage(online->icon(), ImageList::Icon(ImageList::Online)));
        QVERIFY(OnLineLed(Main())->IsOn());
        QCOMPARE(OnLineLed(Main())->Label(), QString("On Line"));
        QVERIFY(Main().Timers1->Enabled(1));
        QVERIFY(!Main().Timers1->Enabled(2));

        // Fakes an exchange in progress, with its time-out timer running, to check that going off
        // line stops timer 2 yet leaves LinkState untouched.
        Engine().LinkState = AwaitData;
        Main().Timers1->SetEnabled(2, true);
        // The menu action, the LED click and ST_LEDClick all toggle the same link.
        online->trigger();
        QVERIFY(!Main().ComPort->Connected());
        QCOMPARE(online->text(), QString("&OnLine"));
        QVERIFY(SameImage(online->icon(), ImageList::Icon(ImageList::Offline)));
        QVERIFY(!OnLineLed(Main())->IsOn());
        QCOMPARE(OnLineLed(Main())->Label(), QString("Off Line"));
        QVERIFY(!Main().Timers1->Enabled(1));
        QVERIFY(!Main().Timers1->Enabled(2));
        QCOMPARE(Engine().LinkState, AwaitData);  // going off line leaves the link state

        // Back on line, the exchange cut off before is over: polling can send again.
        Engine().ContinuationKind = 1;
        // Going back on line through the LED resets LinkState to Idle and ContinuationKind to 0,
        // which is what lets polling send again.
        QTest::mouseClick(OnLineLed(Main()), Qt::LeftButton);
        QVERIFY(Main().ComPort->Connected());
        QCOMPARE(Engine().LinkState, Idle);
        QCOMPARE(Engine().ContinuationKind, 0);
        QVERIFY(boxes_->Boxes().isEmpty());
    }

    // Two rows: no port name at all, and a name that names no device. Each must end in one error
    // box and leave the program off line.
    void goingOnLineWithoutAUsablePortFails_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("no port chosen") << QString();
        QTest::newRow("missing device") << QString("/dev/vrx5-no-such-port");
    }
    void goingOnLineWithoutAUsablePortFails() {
        QFETCH(QString, port);
        SetPortName(Main(), port);
        Main().ST_LEDClick();
        QCOMPARE(boxes_->Boxes().size(), 1);
        QCOMPARE(boxes_->Boxes()[0].kind, MessageService::Kind::Error);
        // The error code comes from the operating system, so any positive number is accepted.
        // Group 1 captures the port line, which reads "none chosen" when the name is empty, as the
        // comparison below expects.
        const QRegularExpression text(
            R"(^Unable to open com port \(win error code: [1-9]\d*\)\nPort: (.*)\n)");
        const auto match = text.match(boxes_->Texts()[0]);
        QVERIFY2(match.hasMatch(), qPrintable(boxes_->Texts()[0]));
        QCOMPARE(match.captured(1), port.isEmpty() ? QString("none chosen") : port);
        QVERIFY(!Main().ComPort->Connected());
        QVERIFY(!OnLineLed(Main())->IsOn());
        QCOMPARE(OnLineLed(Main())->Label(), QString("Off Line"));
        // The status tick must not have been started by the failed attempt.
        QVERIFY(!Main().Timers1->Enabled(1));
    }

    // With no stored settings the form falls back to 9600 baud, 8 data bits, 1 stop bit, no parity
    // and no port. It also leaves a PARAMETER directory beside the executable.
    void firstRunWithoutStoredSettingsHasNoPort() {
        const PortSettings& settings = Main().ComPort->Settings();
        QCOMPARE(settings.Port, QString());
        QCOMPARE(settings.EffectiveBaudRate(), 9600);
        QCOMPARE(settings.DataBits, QString("8"));
        QCOMPARE(settings.StopBits, QString("1"));
        QCOMPARE(settings.Parity, QString("None"));
        QCOMPARE(OnLineLed(Main())->Label(), QString("Off Line"));
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).exists("PARAMETER"));
    }

    void lostLineGoesOffLineAndSaysSoOnce() {
        GoOnline();
        // Hanging up the pseudo-terminal is reported asynchronously, so the LED is waited for with
        // QTRY rather than checked at once.
        line_->Hangup();
        QTRY_VERIFY_WITH_TIMEOUT(!OnLineLed(Main())->IsOn(), 5000);
        HandleQueuedEvents();  // a second message would have been queued by now
        QCOMPARE(boxes_->Boxes().size(), 1);
        QCOMPARE(boxes_->Boxes()[0].kind, MessageService::Kind::Error);
        QVERIFY2(boxes_->Texts()[0].startsWith("The connection on port " + line_->Path() +
                                               " was lost; the program is off line.\n"),
                 qPrintable(boxes_->Texts()[0]));
        // Losing the line must also stop the status tick and turn the menu command back to
        // "&OnLine".
        QVERIFY(!Main().Timers1->Enabled(1));
        QCOMPARE(Main().findChild<QAction*>("OnLine")->text(), QString("&OnLine"));
    }

    // After the hang-up, both the failed send and the detected loss could report. Only one box may
    // appear, and its text must be the send-failure text.
    void sendMeetingALostLineSaysSoOnce() {
        GoOnline();
        line_->Hangup();
        Engine().SendData.Command = "SET";
        // The same send sequence as the Request helper in the end-to-end test: set the command,
        // send the frame, then mark the engine as waiting for data.
        Engine().SendCommand("SET", "000");
        Engine().LinkState = AwaitData;
        QTRY_VERIFY_WITH_TIMEOUT(!OnLineLed(Main())->IsOn(), 5000);
        HandleQueuedEvents();  // a second message would have been queued by now
        QCOMPARE(boxes_->Boxes().size(), 1);
        QCOMPARE(boxes_->Boxes()[0].text, QString(LinkText::SendFailed));

        // The next loss of the line is told again.
        PtyLine again;
        // A second line shows the one-message rule applies to each loss, not once per program run:
        // the box count goes from 1 to 2.
        SetPortName(Main(), again.Path());
        Main().ST_LEDClick();
        QVERIFY(Main().ComPort->Connected());
        again.Hangup();
        QTRY_VERIFY_WITH_TIMEOUT(!OnLineLed(Main())->IsOn(), 5000);
        QCOMPARE(boxes_->Boxes().size(), 2);
    }

    // The line goes while a block read runs: the read ends and its progress
    // window closes by itself, still labelled a read.
    void lostLineDuringReadClosesTheProgressWindow() {
        // Sets up a pending exchange with ContinuationKind 1; the progress window opened below
        // must show "Parameter Reading..." for as long as it exists.
        GoOnline();
        Engine().ContinuationKind = 1;
        Engine().SendData.Command = "SET";
        Engine().SendCommand("SET", "000");
        Engine().LinkState = AwaitData;
        QVERIFY(Main().findChild<RoundLed*>("ST_LedComPort")->IsOn());

        QStringList captions;
        int ticks = 0;
        QTimer ticker;  // the progress window's timer runs by hand here
        // StatusForm_Active blocks in its own event loop, so this main-thread QTimer keeps firing
        // inside it. Each firing records the caption, hangs up on the third firing, and steps the
        // progress window's own manual timer once.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            auto* status = Main().findChild<TFrm_Status*>();
            // Firings that come before the progress window exists do nothing.
            if (!status) return;
            captions << status->findChild<QLabel*>("Label_Status")->text();
            if (++ticks == 3) line_->Hangup();
            // At 10 ms per firing, 400 firings is roughly four seconds before the test cancels the
            // window itself.
            if (ticks > 400) status->Btn_CancelClick();  // do not hang the test
            status->findChild<TiThreadTimers*>("ThreadTimers_Status")->Fire(1);
        });
        ticker.start(10);
        Main().StatusForm_Active();
        ticker.stop();

        // More than 400 firings means the window closed only because of the forced cancel, not
        // because the lost line ended the read.
        QVERIFY2(ticks <= 400, "the progress window stayed open");
        QVERIFY(!Main().findChild<TFrm_Status*>());
        // Every caption recorded equals the read label, so the count of that label equals the size
        // of the whole list.
        QCOMPARE(captions.count("Parameter Reading..."), captions.size());
        QCOMPARE(Engine().LinkState, Idle);
        QCOMPARE(Engine().ContinuationKind, 0);
        QVERIFY(!Main().findChild<RoundLed*>("ST_LedComPort")->IsOn());
        QVERIFY(!OnLineLed(Main())->IsOn());
        QCOMPARE(boxes_->Boxes().size(), 1);
        // The status panel is filled with the text that also opens the single message box.
        QVERIFY(!StatusPanel(Main())->text().isEmpty());
        QVERIFY(boxes_->Texts()[0].startsWith(StatusPanel(Main())->text()));
    }

    // ------------------------------------------------------------ status tick and alarm

    void statusTickShowsAlarmNamesAboveTenAndBlinks_data() {
        // Codes up to 10 leave the status panel as it was; codes from 11 up show AlarmNames[code].
        // Code 1 is also the code a time-out sets.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("named");
        QTest::newRow("protocol error") << 1 << false;
        QTest::newRow("code 5") << 5 << false;
        QTest::newRow("code 10") << 10 << false;
        QTest::newRow("code 11") << 11 << true;
        QTest::newRow("Instant Overload") << 21 << true;
        QTest::newRow("code 99") << 99 << true;
    }
    void statusTickShowsAlarmNamesAboveTenAndBlinks() {
        QFETCH(int, code);
        QFETCH(bool, named);
        GoOnline();
        RectLed* led = AlarmLed(Main());
        const QString kept = "earlier text";
        // Codes up to 10 must leave this text standing on every tick.
        StatusPanel(Main())->setText(kept);
        Engine().CommError = code;
        // AlarmNames is indexed directly by the code, so every row's code, up to 99, must fall
        // inside that table.
        const QString expected = named ? QString::fromStdString(AlarmNames[code]) : kept;
        // The first error of the program's life: the LED first turns on at the second tick.
        const bool pattern[] = {false, true, false, true};
        for (bool lit : pattern) {
            Tick();
            QCOMPARE(led->IsOn(), lit);
            QCOMPARE(StatusPanel(Main())->text(), expected);
            // Restoring the old text after each check proves the alarm name is written again on
            // every tick, not only on the first.
            StatusPanel(Main())->setText(kept);  // the name comes back on every tick
        }
        // Ties the alarm-name table to the text the end-to-end test expects for code 21.
        if (code == 21) QCOMPARE(expected, QString("Instant Overload"));
    }

    void noErrorMeansTheTickDoesNothing() {
        GoOnline();
        StatusPanel(Main())->setText("as it was");
        // With CommError 0, three ticks change neither the LED nor the panel text.
        Tick(3);
        QVERIFY(!AlarmLed(Main())->IsOn());
        QCOMPARE(StatusPanel(Main())->text(), QString("as it was"));
    }

    void acknowledgeClearsTextAndLedAndTheCounterStaysUp() {
        GoOnline();
        Engine().CommError = 21;
        // Two ticks, because by the blink pattern the LED first lights on the second tick.
        Tick(2);
        QVERIFY(AlarmLed(Main())->IsOn());
        // Clicking the LED acknowledges the alarm: CommError goes to 0, and the LED and the panel
        // text are cleared at once.
        QTest::mouseClick(AlarmLed(Main()), Qt::LeftButton);
        QCOMPARE(Engine().CommError, 0);
        QVERIFY(!AlarmLed(Main())->IsOn());
        QCOMPARE(StatusPanel(Main())->text(), QString());
        Tick(3);
        QVERIFY(!AlarmLed(Main())->IsOn());
        QCOMPARE(StatusPanel(Main())->text(), QString());

        // The blink counter is never reset: a later error blinks from its first tick.
        Engine().CommError = 5;
        // Five ticks have passed, so this very first tick of the new error lights the LED, unlike
        // the first error of the form's life, which lit only at its second tick.
        Tick();
        QVERIFY(AlarmLed(Main())->IsOn());
    }

    void acknowledgeReachesTheMonitoringWindowInFront() {
        // Only AcknowledgeAlarm does anything here. It counts its calls and records
        // SuppressSwitchEvents at that moment, to show the flag is raised while the monitoring
        // window acknowledges.
        struct Monitor : IMonitorWindow {
            int acknowledged = 0;
            int suppressedWhileAcknowledged = 0;
            TComm* engine = nullptr;
            void SetLinkControls(bool) override {}
            void StopOnAbort() override {}
            void StopPollTimer() override {}
            void AcknowledgeAlarm() override {
                ++acknowledged;
                suppressedWhileAcknowledged = engine->SuppressSwitchEvents;
            }
            bool ManualOffsetActive() const override { return false; }
            void ShowMonitorValues() override {}
            void ReadMonitorStream() override {}
            void ShowMotorName(const std::string&) override {}
            void ShowVersion(const std::string&) override {}
            void ShowDriveStatus(const StatusReply&) override {}
        } monitor;
        monitor.engine = &Engine();
        Engine().MonitorRef = &monitor;
        // One click with an editor in front and one with the monitoring window in front; only the
        // second may reach the monitor, so the expected count is 1.
        for (int active : {int(EditorActive), int(MonitoringActive)}) {
            Engine().ActiveWindow = active;
            Engine().CommError = 21;
            QTest::mouseClick(AlarmLed(Main()), Qt::LeftButton);
        }
        // Cleared before the stack object goes out of scope, so the engine holds no pointer to it
        // when the form is destroyed in cleanup().
        Engine().MonitorRef = nullptr;
        QCOMPARE(monitor.acknowledged, 1);
        QCOMPARE(monitor.suppressedWhileAcknowledged, 1);
    }

    // Off line, the three ticks change nothing and the LED stays lit. Back on line, the next tick
    // continues the blink where it stopped and darkens it.
    void goingOffLineFreezesTheBlink() {
        GoOnline();
        Engine().CommError = 21;
        Tick(2);
        QVERIFY(AlarmLed(Main())->IsOn());
        Main().ST_LEDClick();
        Tick(3);
        QVERIFY(AlarmLed(Main())->IsOn());
        Main().ST_LEDClick();
        Tick();
        QVERIFY(!AlarmLed(Main())->IsOn());
    }

    void engineHooksReachTheStatusBarAndTheMessageService() {
        // A send while off line gives one warning box with only a Yes button, and the comm LED
        // stays off.
        Engine().SendData.Command = "TYP";
        Engine().SendCommand("TYP", "");
        QCOMPARE(boxes_->Boxes().size(), 1);
        QCOMPARE(boxes_->Boxes()[0].kind, MessageService::Kind::Warning);
        QCOMPARE(boxes_->Texts()[0], QString(LinkText::PortClosed));
        QCOMPARE(boxes_->Boxes()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
        QVERIFY(!CommLed(Main())->IsOn());

        GoOnline();
        // On line, the send lights the comm LED and starts time-out timer 2. The bytes on the line
        // must equal the frame Frame::BuildRequest produces for the same command.
        Engine().SendCommand("TYP", "");
        Engine().LinkState = AwaitData;
        QVERIFY(CommLed(Main())->IsOn());
        QVERIFY(Main().Timers1->Enabled(2));
        QCOMPARE(line_->Read(), Frame::BuildRequest("TYP", ""));
    }

    // ------------------------------------------------------------ receive and time-out

    void receivedBytesAndTimeoutTicksDriveTheEngine() {
        GoOnline();
        Engine().SendData.Command = "RST";
        Engine().SendCommand("RST", "");
        Engine().LinkState = AwaitAck;
        // Reading drains the sent frame, so later reads see only new bytes.
        QVERIFY(!line_->Read().empty());
        // A single-byte reply while the engine awaits an acknowledgement. It arrives through the
        // port thread, so Idle is waited for.
        line_->Write("\x06");
        QTRY_COMPARE_WITH_TIMEOUT(Engine().LinkState, Idle, 5000);
        QVERIFY(!CommLed(Main())->IsOn());
        QVERIFY(!Main().Timers1->Enabled(2));

        Engine().SendCommand("RST", "");
        Engine().LinkState = AwaitAck;
        // Drains the second send before the silence is simulated.
        line_->Read();
        // Twenty steps of timer 2 cover the resends the comment names. The outcome, CommError 1,
        // is below eleven, so the status tick shows no alarm name for it.
        Main().Timers1->Fire(2, 4 * 5);  // silence: three resends, then the error
        QCOMPARE(StatusPanel(Main())->text(), QString(LinkText::Timeout));
        QCOMPARE(Engine().CommError, 1);
    }

    // ------------------------------------------------------------ opening task windows

    void commandsWithoutAWindowAreDisabled() {
        // A command is enabled only once a factory for its kind is registered; registering
        // Monitoring enables Monitoring alone.
        for (ChildWindow kind : kAllKinds) QVERIFY(!Main().CommandAction(kind)->isEnabled());
        TestWindows windows;
        Main().RegisterChildWindow(ChildWindow::Monitoring, windows.Factory("Monitor"));
        QVERIFY(Main().CommandAction(ChildWindow::Monitoring)->isEnabled());
        QVERIFY(!Main().CommandAction(ChildWindow::Store)->isEnabled());
    }

    void offLineCommandsSayPleaseOpenAndOpenNothing() {
        TestWindows windows;
        for (ChildWindow kind : kAllKinds) Main().RegisterChildWindow(kind, windows.Factory("W"));
        // Off line, every registered command shows an error box and never calls its factory.
        for (ChildWindow kind : kAllKinds) Main().CommandAction(kind)->trigger();
        QCOMPARE(windows.created, 0);
        QVERIFY(Main().MdiArea()->subWindowList().isEmpty());
        QCOMPARE(boxes_->Texts(),
                 QStringList({"Please Com Port Open... ", "Please Com Port Open..",
                              "Please Com Port Open..", "Please Com Port Open..",
                              "Please Com Port Open..", "Please Com Port Open.."}));
        for (const auto& box : boxes_->Boxes()) QCOMPARE(box.kind, MessageService::Kind::Error);
    }

    // Files compare without a drive: the compare window opens off line, once.
    void theCompareWindowOpensOffLine() {
        // Compare is triggered twice while off line: one window, one factory run, no message. That
        // shows it is a single-instance window that needs no port.
        TestWindows windows;
        Main().RegisterChildWindow(ChildWindow::Compare, windows.Factory("Compare"));
        Main().CommandAction(ChildWindow::Compare)->trigger();
        Main().CommandAction(ChildWindow::Compare)->trigger();
        QCOMPARE(windows.created, 1);
        QCOMPARE(Main().MdiArea()->subWindowList().size(), 1);
        QCOMPARE(boxes_->Texts(), QStringList{});
    }

    void singleInstanceWindowsComeToTheFront() {
        GoOnline();
        TestWindows monitors, stores;
        Main().RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        Main().RegisterChildWindow(ChildWindow::Store, stores.Factory("Store"));
        QMdiArea* area = Main().MdiArea();

        Main().OpenChildWindow(ChildWindow::Monitoring);
        QMdiSubWindow* monitor = area->activeSubWindow();
        QVERIFY(monitor);
        Main().OpenChildWindow(ChildWindow::Store);
        // Opening Store brings it in front of the monitoring window.
        QVERIFY(area->activeSubWindow() != monitor);
        // Asking again for an open single-instance window activates the existing sub-window; the
        // factory does not run a second time.
        Main().OpenChildWindow(ChildWindow::Monitoring);
        QCOMPARE(monitors.created, 1);
        QCOMPARE(area->subWindowList().size(), 2);
        QCOMPARE(area->activeSubWindow(), monitor);

        // A minimized single-instance window is restored when asked for again.
        monitor->showMinimized();
        Main().OpenChildWindow(ChildWindow::Monitoring);
        QVERIFY(!monitor->isMinimized());

        // Closed windows are destroyed; the next command makes a new one.
        QPointer<QWidget> first = monitor->widget();
        monitor->close();
        // Deletion after close is waited for with QTRY, not checked at once.
        QTRY_VERIFY(!first);
        Main().OpenChildWindow(ChildWindow::Monitoring);
        QCOMPARE(monitors.created, 2);
        // Two sub-windows again: the Store window and the newly made monitoring window.
        QCOMPARE(area->subWindowList().size(), 2);
    }

    // Checks that an editor's number counts every child window open, not only editors.
    void editorsAreNumberedByTheChildWindowsOpen_data() {
        QTest::addColumn<bool>("monitorFirst");
        QTest::newRow("editors only") << false;
        QTest::newRow("after the monitoring window") << true;
    }
    void editorsAreNumberedByTheChildWindowsOpen() {
        QFETCH(bool, monitorFirst);
        GoOnline();
        TestWindows editors, monitors;
        Main().RegisterChildWindow(ChildWindow::ParameterSet, editors.Factory("Editor"));
        Main().RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        if (monitorFirst) Main().OpenChildWindow(ChildWindow::Monitoring);
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        QCOMPARE(editors.created, 2);
        QStringList captions;
        for (QMdiSubWindow* sub : Main().MdiArea()->subWindowList()) {
            if (sub->widget()->objectName() == "Editor") captions << sub->widget()->windowTitle();
        }
        // Example: with the monitoring window already open, the two editors become "Parameter
        // Edit2" and "Parameter Edit3"; without it, Edit1 and Edit2.
        const int first = monitorFirst ? 2 : 1;
        QCOMPARE(captions, QStringList({QString("Parameter Edit%1").arg(first),
                                        QString("Parameter Edit%1").arg(first + 1)}));
    }

    // The editor's sub-window covers the whole viewport starting at (0,0); the monitoring window
    // keeps a different geometry.
    void editorOpensFillingTheClientArea() {
        GoOnline();
        TestWindows editors, monitors;
        Main().RegisterChildWindow(ChildWindow::ParameterSet, editors.Factory("Editor"));
        Main().RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        Main().OpenChildWindow(ChildWindow::Monitoring);
        const QSize area = Main().MdiArea()->viewport()->size();
        for (QMdiSubWindow* sub : Main().MdiArea()->subWindowList()) {
            const bool editor = sub->widget()->objectName() == "Editor";
            QCOMPARE(sub->geometry() == QRect(QPoint(0, 0), area), editor);
        }
    }

    // A program download runs as a modal window outside the MDI area, so it is answered through
    // activeModalWidget and must not appear in the sub-window list.
    void programDownRunsModallyAndIsDestroyed() {
        GoOnline();
        TestWindows downloads;
        Main().RegisterChildWindow(ChildWindow::ProgramDown, downloads.Factory("Download"));
        QPointer<QWidget> shown;
        bool outlivedMinimizing = false;
        AnswerModal<QWidget>([&](QWidget* window) {
            shown = window;
            QCOMPARE(window->objectName(), QString("Download"));
            window->showMinimized();  // a download must survive its window being minimized
            // With the window as context, this timer is dropped if the window is deleted first.
            // Closing it after 50 ms, while minimized, shows that minimizing does not end the
            // download.
            QTimer::singleShot(50, window, [&] {
                outlivedMinimizing = true;
                shown->close();
            });
        });
        // Blocks until the download window closes, which is why the flag can be checked straight
        // afterwards.
        Main().OpenChildWindow(ChildWindow::ProgramDown);
        QCOMPARE(downloads.created, 1);
        QVERIFY(outlivedMinimizing);
        QTRY_VERIFY(!shown);
        QVERIFY(Main().MdiArea()->subWindowList().isEmpty());
    }

    // A progress value of 99.5 and one step of the window's timer are enough for the progress
    // window to close and for StatusForm_Active to return.
    void statusFormActiveReturnsWhenTheTransferIsThrough() {
        bool answered = false;
        AnswerModal<TFrm_Status>([&](TFrm_Status* status) {
            answered = true;
            Engine().TransferProgress = 99.5;
            status->findChild<TiThreadTimers*>("ThreadTimers_Status")->Fire(1);
        });
        Main().StatusForm_Active();
        QVERIFY(answered);
        QTRY_VERIFY(!Main().findChild<TFrm_Status*>());
    }

    void windowMenuListsTheOpenChildren() {
        GoOnline();
        TestWindows editors;
        Main().RegisterChildWindow(ChildWindow::ParameterSet, editors.Factory("Editor"));
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        auto* menu = Main().findChild<QMenu*>("WindowMenu");
        // The window menu is rebuilt on aboutToShow: five fixed arrangement entries, then one
        // numbered entry per open child window.
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) entries << action->text();
        }
        QCOMPARE(entries,
                 QStringList({"&Cascade", "Tile &Horizontally", "Tile &Vertically", "&Minimize All",
                              "&Arrange All", "&1 Parameter Edit1", "&2 Parameter Edit2"}));
        // The last entry, "&2 Parameter Edit2", activates that sub-window.
        menu->actions().constLast()->trigger();
        QCOMPARE(Main().MdiArea()->activeSubWindow()->windowTitle(), QString("Parameter Edit2"));
    }

    void tileCommandsShareTheAreaOut() {
        GoOnline();
        TestWindows editors;
        Main().RegisterChildWindow(ChildWindow::ParameterSet, editors.Factory("Editor"));
        Main().show();
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        Main().OpenChildWindow(ChildWindow::ParameterSet);
        const QRect area = Main().MdiArea()->viewport()->rect();
        const auto subs = Main().MdiArea()->subWindowList();

        Main().findChild<QAction*>("WindowTileHorizontal")->trigger();
        // With two windows, horizontal tiling gives each the full width and half the height. With
        // a viewport 600 pixels tall, the first spans 0 to 300 and the second starts at 300, using
        // integer division.
        QCOMPARE(subs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
        QCOMPARE(subs[1]->geometry().top(), area.height() / 2);
        Main().findChild<QAction*>("WindowTileVertical")->trigger();
        QCOMPARE(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
        QCOMPARE(subs[1]->geometry().left(), area.width() / 2);
        Main().findChild<QAction*>("WindowMinimizeAll")->trigger();
        QVERIFY(subs[0]->isMinimized() && subs[1]->isMinimized());
    }

    void editCommandsWorkOnTheFocusedControl() {
        GoOnline();
        QPointer<QLineEdit> edit;
        // The factory returns a line edit so the edit commands have a focused text control to act
        // on.
        Main().RegisterChildWindow(ChildWindow::Monitoring, [&](TMainForm&) {
            edit = new QLineEdit("drive text");
            return edit.data();
        });
        Main().show();
        // The main form must be the active window, or setFocus cannot make the line edit the focus
        // widget.
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().OpenChildWindow(ChildWindow::Monitoring);
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit.data());
        edit->selectAll();
        Main().findChild<QAction*>("EditCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("drive text"));
        Main().findChild<QAction*>("EditCut")->trigger();
        QCOMPARE(edit->text(), QString());
        Main().findChild<QAction*>("EditPaste")->trigger();
        QCOMPARE(edit->text(), QString("drive text"));
    }

    void aTaskWindowInFrontKeepsItsKindUntilItCloses() {
        GoOnline();
        TestWindows monitors;
        Main().RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        QVERIFY(QTest::qWaitForWindowActive(&Main()));
        Main().OpenChildWindow(ChildWindow::Monitoring);
        // The engine's ActiveWindow is set by hand, as the real window would set it when
        // activated. The activation event to the main form must leave it alone; only closing the
        // sub-window returns it to MainWindowActive.
        Engine().ActiveWindow = MonitoringActive;  // as the window does when activated
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(&Main(), &activation);
        QCOMPARE(Engine().ActiveWindow, MonitoringActive);
        Main().MdiArea()->activeSubWindow()->close();
        QCOMPARE(Engine().ActiveWindow, MainWindowActive);
    }

    void aboutAndHelpNeedNoPort() {
        // The About box is checked through the non-empty texts of its labels, in the order
        // findChildren returns them.
        AnswerModal<QDialog>([](QDialog* about) {
            QCOMPARE(about->windowTitle(), QString("About"));
            QStringList lines;
            for (QLabel* label : about->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) lines << label->text();
            }
            QCOMPARE(lines, QStringList({"VRX5 Application", "Version: V1.20", "Date: 2006.8.30"}));
            about->accept();
        });
        Main().findChild<QAction*>("HelpAbout")->trigger();

        // Without a help file in the current folder, the guide shipped with the program opens.
        UrlCatcher catcher;
        // Routes file URLs to the catcher instead of the desktop, so opening help opens nothing.
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        // An empty temporary directory as the current directory means no help file is found there.
        QDir::setCurrent(folder.path());
        Main().findChild<QAction*>("HelpContents")->trigger();
        QVERIFY2(catcher.opened.toLocalFile().endsWith("/index.html"),
                 qPrintable(catcher.opened.toString()));
        QVERIFY(QFileInfo(catcher.opened.toLocalFile()).isFile());

        // A help file there is handed to the desktop instead.
        QFile helpFile(folder.filePath("Rc2.HLP"));
        QVERIFY(helpFile.open(QIODevice::WriteOnly));
        helpFile.close();
        Main().findChild<QAction*>("HelpContents")->trigger();
        // The working directory and the URL handler are restored before the comparison, so a
        // failure does not leave them changed for later tests.
        QDir::setCurrent(previous);
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.opened, QUrl::fromLocalFile(folder.filePath("Rc2.HLP")));
        QVERIFY(boxes_->Boxes().isEmpty());
    }

    // ------------------------------------------------------------ port set-up

    void setUpCancelStillStoresTheSettings() {
        // The port key is absent at first, so the values checked afterwards were written by the
        // set-up command itself.
        QVERIFY(!OpenSettingsKey("HKEY_LOCAL_MACHINE\\Software\\Norvik\\ComPort")
                     ->contains("BaudRate"));
        AnswerModal<TPortSetupDialog>([](TPortSetupDialog* dialog) {
            dialog->findChild<QComboBox*>("ComboBox_BaudRate")->setCurrentText("19200");
            dialog->reject();
        });
        Main().ComPortSetUpClick();
        // The baud rate picked in the dialog is discarded on cancel; the defaults are still
        // written to the store.
        QCOMPARE(Main().ComPort->Settings().BaudRate, QString("9600"));
        const auto stored = OpenSettingsKey("HKEY_LOCAL_MACHINE\\Software\\Norvik\\ComPort");
        QCOMPARE(stored->value("BaudRate").toString(), QString("9600"));
        QCOMPARE(stored->value("FlowControl").toString(), QString("None"));
        QVERIFY(stored->contains("Port"));
        QVERIFY(boxes_->Boxes().isEmpty());
    }

    void setUpWithANewPortWhileOnLineReopensThere() {
        GoOnline();
        PtyLine other;
        AnswerModal<TPortSetupDialog>([&](TPortSetupDialog* dialog) {
            dialog->findChild<QComboBox*>("ComboBox_Port")->setEditText(other.Path());
            dialog->findChild<QComboBox*>("ComboBox_BaudRate")->setCurrentText("38400");
            dialog->accept();
        });
        Main().findChild<QAction*>("ComPortSetUp")->trigger();
        QVERIFY(Main().ComPort->Connected());
        QVERIFY(OnLineLed(Main())->IsOn());
        QCOMPARE(Main().ComPort->Settings().Port, other.Path());
        // After the dialog is accepted, the new port is open: a send reaches the other
        // pseudo-terminal, and the old line receives nothing within 100 ms.
        Engine().SendCommand("RST", "");
        QVERIFY(!other.Read().empty());
        QVERIFY(line_->Read(100).empty());
        const auto stored = OpenSettingsKey("HKEY_LOCAL_MACHINE\\Software\\Norvik\\ComPort");
        QCOMPARE(stored->value("Port").toString(), other.Path());
        QCOMPARE(stored->value("BaudRate").toString(), QString("38400"));

        // A port that cannot be opened leaves the program off line, and says why.
        AnswerModal<TPortSetupDialog>([](TPortSetupDialog* dialog) {
            dialog->findChild<QComboBox*>("ComboBox_Port")->setEditText("/dev/vrx5-no-such-port");
            dialog->accept();
        });
        // An unopenable port from the dialog gives one error box and leaves the program off line.
        Main().ComPortSetUpClick();
        QVERIFY(!Main().ComPort->Connected());
        QVERIFY(!OnLineLed(Main())->IsOn());
        QCOMPARE(boxes_->Boxes().size(), 1);
        QVERIFY(boxes_->Texts()[0].startsWith("Unable to open com port"));
    }

    void storedSettingsAreLoadedAtCreation() {
        PortSettings stored;
        stored.Port = line_->Path();
        stored.BaudRate = "57600";
        stored.StopBits = "2";  // a pseudo-terminal takes 8 data bits without parity only
        StorePortSettings(stored);
        // Settings are read when the form is built: the second form shows the stored port, baud
        // rate and stop bits before anything is opened.
        TMainForm second(TMainForm::Options{false});
        QCOMPARE(second.ComPort->Settings().Port, line_->Path());
        QCOMPARE(second.ComPort->Settings().BaudRate, QString("57600"));
        QCOMPARE(second.ComPort->Settings().StopBits, QString("2"));
        second.ST_LEDClick();
        // On failure the message lists every captured box text, which explains why the port would
        // not open.
        QVERIFY2(second.ComPort->Connected(), qPrintable(boxes_->Texts().join("; ")));
    }

    void unreadableStoredSettingsStopTheRestOfTheStart() {
        QVERIFY(QDir(settings_->Path()).mkpath("vrx5"));
        QFile store(settings_->Path() + "/vrx5/vrx5.ini");
        QVERIFY(store.open(QIODevice::WriteOnly));
        // A store the settings reader cannot parse is written where the form looks for its
        // settings file.
        store.write("[HKEY_LOCAL_MACHINE\n\x01\xff=\"unterminated\n");
        store.close();
        TMainForm broken(TMainForm::Options{false});
        // Exactly one box, and the LED label never set: construction stops after reporting the
        // failure.
        QCOMPARE(boxes_->Texts(), QStringList({"Failed to load settings"}));
        QCOMPARE(OnLineLed(broken)->Label(), QString());
    }

    // ------------------------------------------------------------ placements

    void placementsAreKeptBetweenRuns() {
        TestWindows monitors;
        GoOnline();
        Main().RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        Main().show();
        // Geometries are set after show(), so the values stored on close are these exact ones.
        Main().setGeometry(60, 70, 600, 450);
        Main().OpenChildWindow(ChildWindow::Monitoring);
        QMdiSubWindow* sub = Main().MdiArea()->activeSubWindow();
        sub->setGeometry(30, 40, 350, 260);
        // Closing stores the placements of the main form and of its sub-windows.
        QVERIFY(Main().close());

        TMainForm next(TMainForm::Options{false});
        QCOMPARE(next.geometry(), QRect(60, 70, 600, 450));
        next.show();
        next.RegisterChildWindow(ChildWindow::Monitoring, monitors.Factory("Monitor"));
        SetPortName(next, line_->Path());
        main_.reset();  // the line is free again
        next.ST_LEDClick();
        next.OpenChildWindow(ChildWindow::Monitoring);
        // The reopened monitoring window takes the stored geometry instead of its default.
        QCOMPARE(next.MdiArea()->activeSubWindow()->geometry(), QRect(30, 40, 350, 260));
    }

    // Frame included, as the windows of the main window are measured.
    void taskWindowsOpenAtTheirOwnSizes_data() {
        // Sizes include the sub-window frame. Store must open centred; the alarm history window
        // only has to lie inside the area.
        QTest::addColumn<ChildWindow>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("centred");
        QTest::newRow("store") << ChildWindow::Store << QSize(581, 396) << true;
        QTest::newRow("alarm history") << ChildWindow::ErrorDisplay << QSize(578, 578) << false;
    }
    void taskWindowsOpenAtTheirOwnSizes() {
        QFETCH(ChildWindow, kind);
        QFETCH(QSize, size);
        QFETCH(bool, centred);
        RegisterTaskWindows(Main());
        GoOnline();
        Main().OpenChildWindow(kind);
        QMdiSubWindow* sub = Main().MdiArea()->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->size(), size);
        const QRect area = Main().MdiArea()->viewport()->rect();
        QVERIFY(area.contains(sub->geometry()));
        // Up to two pixels off-centre are allowed, since odd sizes such as 581 by 396 cannot be
        // centred exactly in whole pixels.
        if (centred) QVERIFY((sub->geometry().center() - area.center()).manhattanLength() <= 2);
    }

    void aTaskWindowsStoredPlacementWinsOverItsSize() {
        RegisterTaskWindows(Main());
        GoOnline();
        Main().OpenChildWindow(ChildWindow::Store);
        // This stored geometry differs from the Store window's own size of 581 by 396, so the
        // reopened window shows which one wins.
        Main().MdiArea()->activeSubWindow()->setGeometry(20, 30, 640, 420);
        QVERIFY(Main().close());

        TMainForm next(TMainForm::Options{false});
        RegisterTaskWindows(next);
        next.show();
        SetPortName(next, line_->Path());
        main_.reset();  // the line is free again
        next.ST_LEDClick();
        next.OpenChildWindow(ChildWindow::Store);
        QCOMPARE(next.MdiArea()->activeSubWindow()->geometry(), QRect(20, 30, 640, 420));
    }

    // A new value inside a task window draws the widget that shows it; the
    // sub-window's frame and title behind it are not drawn again.
    void aTaskWindowDrawsAChangeWithoutItsFrame() {
        RegisterTaskWindows(Main());
        GoOnline();
        Main().OpenChildWindow(ChildWindow::Store);
        QMdiSubWindow* sub = Main().MdiArea()->activeSubWindow();
        QVERIFY(sub);
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        auto* label = sub->widget()->findChild<QLabel*>();
        QVERIFY(label && label->isVisible());
        // Settle lets the frame's pending paints finish; Take returns the number of paints counted
        // since the last call and starts a new count.
        PaintCount frame(*sub), shown(*label);
        frame.Settle();
        shown.Take();
        // Changing the label's text must repaint the label and not its sub-window frame.
        label->setText(label->text() + "1");
        QVERIFY(shown.Take() > 0);
        QCOMPARE(frame.Take(), 0);
    }

    // A monitor unplugged, or another scale factor: what was stored is off every screen.
    void storedPlacementOutsideEveryScreenIsMovedAndShrunkOntoIt() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const auto store = OpenSettingsKey(QString(WindowPlacement::kKey) + "\\MainForm");
        // Stores a placement beyond the screen's bottom-right and twice its size; the form must
        // move and shrink it inside the screen minus the frame allowance.
        store->setValue("Left", screen.right() + 2000);
        store->setValue("Top", screen.bottom() + 500);
        store->setValue("Width", screen.width() * 2);
        store->setValue("Height", screen.height() * 2);
        store->setValue("State", 0);
        store->sync();
        TMainForm next(TMainForm::Options{false});
        QVERIFY2(screen.marginsRemoved(kFrameAllowance).contains(next.geometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(next.x())
                                .arg(next.y())
                                .arg(next.width())
                                .arg(next.height())));
    }

    void firstStartFitsTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // With no stored placement, the first window must already fit the primary screen minus the
        // frame allowance.
        QVERIFY(screen.marginsRemoved(kFrameAllowance).contains(Main().geometry()));
    }

    // The rows imply a room of 8 pixels left, right and bottom and 32 pixels top inside each
    // screen. Example: x=2700 with width 600 would end at 3300, past 3192, so it moves to
    // 3192-600=2592. Beyond every screen, it lands against the primary room's corner at (1272-600,
    // 1072-400) = (672, 672).
    void fitOnScreensPicksTheScreenAndKeepsWhatFits_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // Two screens side by side; room inside each is the frame allowance smaller.
        QTest::newRow("fits as it is") << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
        QTest::newRow("on the second screen")
            << QRect(1500, 200, 600, 400) << QRect(1500, 200, 600, 400);
        QTest::newRow("mostly on the second, pushed in")
            << QRect(2700, 200, 600, 400) << QRect(2592, 200, 600, 400);
        QTest::newRow("beyond every screen: onto the primary one")
            << QRect(9000, 9000, 600, 400) << QRect(672, 672, 600, 400);
        QTest::newRow("larger than both: onto the one it covers most")
            << QRect(0, 0, 4000, 3000) << QRect(1288, 32, 1904, 1040);
        QTest::newRow("above the top") << QRect(200, -300, 600, 400) << QRect(200, 32, 600, 400);
    }
    void fitOnScreensPicksTheScreenAndKeepsWhatFits() {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        // Two screens side by side: 1280 and 1920 wide, both 1080 tall, the second starting at
        // x=1280.
        const QList<QRect> screens{QRect(0, 0, 1280, 1080), QRect(1280, 0, 1920, 1080)};
        QCOMPARE(FitOnScreens(stored, screens), placed);
    }
};

// Builds the application object and runs every private slot as a test. The moc include follows it
// because the Q_OBJECT classes are declared in this source file.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
