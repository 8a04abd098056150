// The trigger window's controls on a real engine whose port records the frames
// written; the test answers as the drive would and steps the window's timer
// channels by hand.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "platform/Pause.h"
#include "platform/ThreadTimers.h"
#include "tests/protocol/EngineDoubles.h"
#include "trigger/TriggerForm.h"
#include "widgets/HangulFont.h"
#include "widgets/LedBar.h"
#include "widgets/Plot.h"
#include "widgets/RockerSwitch.h"
#include "widgets/RoundLedButton.h"

namespace {

// Builds a shown, activated trigger window on an EngineRig's engine; each test makes its own, so
// no window or engine state carries from one test to the next.
struct FormRig {
    FormRig() {
        // Set before the window is built, so its timer channels advance only when a test calls
        // Fire; with Pause skipping on, stopThenExitSendsNoEscape reads the window's pauses from
        // Pause::SkippedMs.
        TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
        Pause::SetSkipping(true);
        // Members are initialised before the constructor body runs, so rig is complete when the
        // form is given rig.comm.
        form = std::make_unique<TFrmTrigger>(rig.comm);
        form->show();
        form->FormActivate();
    }
    template <typename W>
    W* Get(const char* name) const {
        // Null when no child has that object name and type.
        return form->findChild<W*>(name);
    }
    QPushButton* Button(const char* name) const { return Get<QPushButton>(name); }
    TiThreadTimers* Timers() const { return Get<TiThreadTimers>("ThreadTimers_Trigger"); }
    Plot* Graph() const { return Get<Plot>("Plot_Trigger"); }
    std::string LastSent() const {
        if (rig.port.written.empty()) return {};
        const std::string& frame = rig.port.written.back();
        // The body of the last frame written: the first three bytes are dropped and the text runs
        // up to the first colon, or to the end when there is none, since npos minus 3 is still
        // past the frame's end. With the start values this is MOT followed by 00010000130110, the
        // setup string TriggerSettingsTest expects for TriggerSettings{}.
        return frame.substr(3, frame.find(':') - 3);
    }
    // Timer channel 1 steps the window's send sequence; ticks lets one call advance it several
    // steps.
    void Sequence(int ticks = 1) { Timers()->Fire(1, ticks); }
    // A single ACK byte, as the drive answers a command.
    void Ack() { rig.comm.HandleChunk(Byte(Frame::ACK)); }
    // A whole reply frame around body, such as BSY, TOK or a MOT data block.
    void Data(std::string_view body) { rig.comm.HandleChunk(Reply(body)); }
    // START, set-up acknowledged, first data request sent.
    void Arm() {
        Button("Btn_StartTrigger")->click();
        Sequence();
        Ack();
        Sequence();
    }

    // Declared before form, so form is destroyed first, while the engine it was given still
    // exists.
    EngineRig rig;
    std::unique_ptr<TFrmTrigger> form;
};

}  // namespace

class TriggerFormTest : public QObject {
    Q_OBJECT
  private slots:
    // A failure in initTestCase stops every test function, so a missing font is reported once,
    // with its message.
    void initTestCase() {
        const QString missing = MissingHangulFontMessage();
        if (!missing.isEmpty()) QFAIL(qPrintable(missing));
    }

    void startsWithTheGivenSettings() {
        FormRig f;
        QCOMPARE(f.form->windowTitle(), QString("Trigger Monitoring"));
        auto* first = f.Get<QComboBox>("ComboBox1");
        QCOMPARE(first->count(), 10);
        QCOMPARE(first->itemText(7), QString("Pulse Command Freq.[kpps] "));
        QCOMPARE(f.Get<QComboBox>("ComboBox2")->currentIndex(), 1);
        QCOMPARE(f.Get<QComboBox>("ComboBox3")->currentText(), QString("Speed Feedback"));
        QCOMPARE(f.Graph()->ChannelCount(), 2);
        QCOMPARE(f.Graph()->ChannelTitle(0), QString("Speed Feedback[rpm]"));
        QCOMPARE(f.Graph()->ChannelTitle(1), QString("Speed Command[rpm]"));
        QCOMPARE(f.Graph()->ChannelAxis(1), PlotAxis::Y1);
        // The default span is 0.06 s, which is 300 samples at the 0.2 ms step TriggerSettingsTest
        // gives the start values.
        QCOMPARE(f.Graph()->XRange().second - f.Graph()->XRange().first, 0.06);
        QCOMPARE(f.Graph()->YRange(PlotAxis::Y1), std::make_pair(0.0, 100.0));
        QVERIFY(f.Get<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!f.Get<RockerSwitch>("SwR_UpDownAxisTrigger")->isEnabled());
        QVERIFY(!f.Get<QLabel>("Label_StatusTrigger")->isVisible());
        QVERIFY(!f.Get<LedBar>("LedBar1_Trigger")->isVisible());
        QCOMPARE(f.Get<QLabel>("Label_AxisTrigger")->text(), QString("Axis 0"));
        QCOMPARE(f.Button("ToggleSw_SingleNomal")->text(), QString("Single"));
        // Showing and activating the window has registered it with the engine as the active
        // trigger window.
        QCOMPARE(f.rig.comm.ActiveWindow, std::int32_t(TriggerActive));
        QCOMPARE(f.rig.comm.SkipNextStatus, std::uint8_t(1));
        QCOMPARE(f.rig.comm.TriggerRef, static_cast<ITriggerWindow*>(f.form.get()));

        f.Button("Btn_StartTrigger")->click();
        QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("STOP"));
        QVERIFY(!f.Button("Btn_ServoAlarmResetTrigger")->isEnabled());
        f.Sequence();
        // The setup frame is MOT plus TriggerSetupString of the start values.
        QCOMPARE(f.LastSent(), std::string("MOT00010000130110"));
        QVERIFY(f.Get<QLabel>("Label_StatusTrigger")->isVisible());
        // Timer channel 2 toggles the status label, so one tick hides what the START sequence
        // showed.
        f.Timers()->Fire(2);
        QVERIFY(!f.Get<QLabel>("Label_StatusTrigger")->isVisible());  // blinking
        // Destroying the window clears the engine's reference to it.
        f.form.reset();
        QCOMPARE(f.rig.comm.TriggerRef, static_cast<ITriggerWindow*>(nullptr));
    }

    void ioSourceSwitchesTheListAndTheLevel() {
        FormRig f;
        auto* source = f.Get<QComboBox>("ComboBox3");
        auto* level = f.Get<QSpinBox>("SpinEdit_TriggeredValue");
        // Entry 9 of the plain list has no level, as LastDataSourceHasNoLevel also expects.
        source->setCurrentIndex(9);
        QVERIFY(!level->isEnabled());
        // Emitting clicked switches to the IO list of 12 entries, the range SourceCode accepts for
        // IO sources (0 to 11).
        f.Get<RoundLedButton>("Led_IOSel")->clicked();
        QVERIFY(f.Get<RoundLedButton>("Led_IOSel")->IsOn());
        QCOMPARE(source->count(), 12);
        QCOMPARE(source->currentIndex(), 0);
        QVERIFY(level->isEnabled());  // follows the entry the new list starts on
        source->setCurrentText("S-ALM");
        QVERIFY(!level->isEnabled());
        // These settings give the same string as IoAlarmSource in TriggerSettingsTest, so the
        // frame below is MOT plus that case's setup string, with no level since S-ALM disables the
        // box.
        f.Get<QComboBox>("ComboBox2")->setCurrentIndex(3);
        f.Get<QSpinBox>("SpinEdit_TriggerDivision")->setValue(5);
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(10);
        f.Get<QRadioButton>("RadioButton2")->setChecked(true);
        f.Get<QSpinBox>("SpinEdit_TriggerPoint")->setValue(5);
        QCOMPARE(f.Graph()->ChannelTitle(1), QString("Torque Command[%]"));
        // Division 5 and number 10 give 1 ms samples and a 0.1 s span, as
        // TimeBaseFollowsDivisionAndNumber computes.
        QCOMPARE(f.Graph()->XRange().second - f.Graph()->XRange().first, 0.1);
        f.Button("Btn_StartTrigger")->click();
        f.Sequence();
        QCOMPARE(f.LastSent(), std::string("MOT0003112051025"));
        f.Get<RoundLedButton>("Led_IOSel")->clicked();
        QCOMPARE(source->itemText(0), QString("Speed Feedback"));
    }

    void readsBlocksWithProgressAndPlots() {
        FormRig f;
        // Three blocks, so progress moves in thirds: one block read shows 33.3, two show 66.7, and
        // the third hides the bar.
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(3);
        f.Arm();
        // After BSY the last frame is still a bare MOT request; TOK moves the window on to asking
        // for block 00.
        f.Data("BSY");
        QCOMPARE(f.LastSent(), std::string("MOT"));
        f.Data("TOK");
        QCOMPARE(f.LastSent(), std::string("MOT00"));
        auto* bar = f.Get<LedBar>("LedBar1_Trigger");
        // Each block here carries one feedback&command pair; the window answers it by asking for
        // the next block number.
        f.Data("MOT12&-3");
        QVERIFY(bar->isVisible());
        QVERIFY(!f.Get<QLabel>("Label_StatusTrigger")->isVisible());
        QVERIFY(qAbs(bar->Value() - 33.3) < 0.05);
        QCOMPARE(f.LastSent(), std::string("MOT01"));
        f.Data("MOT15&-4");
        QVERIFY(qAbs(bar->Value() - 66.7) < 0.05);
        QCOMPARE(f.LastSent(), std::string("MOT02"));
        // The last block ends the Single capture: START returns, the axis switch is enabled and
        // the link goes Idle.
        f.Data("MOT20&-5");
        QVERIFY(!bar->isVisible());
        QCOMPARE(f.Graph()->PointCount(0), 3);
        QCOMPARE(f.Graph()->PointCount(1), 3);
        QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("START"));
        QVERIFY(f.Get<RockerSwitch>("SwR_UpDownAxisTrigger")->isEnabled());
        QCOMPARE(f.rig.comm.LinkState, std::uint8_t(Idle));

        // Clear empties the points but keeps both channels.
        f.Button("Btn_Clear")->click();
        QCOMPARE(f.Graph()->PointCount(0), 0);
        QCOMPARE(f.Graph()->ChannelCount(), 2);
    }

    // The drive answers block 01 with US: what follows stays at its time, the
    // line breaks where the block would have been, and the window says so.
    void emptyBlockLeavesAGapAndSaysSo() {
        FormRig f;
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(3);
        f.Arm();
        f.Data("TOK");
        f.Data("MOT12&-3");
        // A lone US byte answers block 01; the next request is already for block 02.
        f.rig.comm.HandleChunk(Byte(Frame::US));
        QCOMPARE(f.LastSent(), std::string("MOT02"));
        f.Data("MOT20&-5");
        // Each block keeps its own time slot at the 0.2 ms step: block 01 sits at 0.0002 s with a
        // NaN value that breaks the line, and block 02 stays at 0.0004 s instead of moving up.
        const QVector<QPointF> first = f.Graph()->Entries(0);
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0], QPointF(0, 12));
        QVERIFY(qIsNaN(first[1].y()));
        QCOMPARE(first[1].x(), 0.0002);
        QCOMPARE(first[2], QPointF(0.0004, 20));
        QCOMPARE(f.Graph()->Entries(1).last(), QPointF(0.0004, -5));
        auto* note = f.Get<QLabel>("Label_NoteTrigger");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QString("Block 01 came back empty: the plot has a gap there, the "
                                       "other samples are at their true times."));

        // After Clear, a capture with no empty block keeps the note hidden, and its third block's
        // pair lands at 0.0004 s with feedback 5.
        f.Button("Btn_Clear")->click();
        QVERIFY(!note->isVisible());
        f.Arm();
        f.Data("TOK");
        f.Data("MOT1&2");
        f.Data("MOT3&4");
        f.Data("MOT5&6");
        QCOMPARE(f.Graph()->Entries(0).last(), QPointF(0.0004, 5));
        QVERIFY(!note->isVisible());
    }

    void nomalRedrawsEachRecordingUntilStop() {
        FormRig f;
        f.Button("ToggleSw_SingleNomal")->click();
        QCOMPARE(f.Button("ToggleSw_SingleNomal")->text(), QString("Nomal"));
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(1);
        f.Button("Btn_StartTrigger")->click();
        QVERIFY(!f.Button("ToggleSw_SingleNomal")->isEnabled());
        for (int i = 0; i < 3; ++i) {
            f.Sequence();
            // Every round sends a fresh setup frame on the sequence tick without another START
            // click.
            QCOMPARE(f.LastSent(), std::string("MOT00010000101110"));
            f.Ack();
            f.Sequence();
            f.Data("TOK");
            f.Data("MOT1&2&3&4");
            // MOT1&2&3&4 holds two pairs, so each channel shows 2 points per round; a larger count
            // would mean rounds were appended.
            QCOMPARE(f.Graph()->PointCount(0), 2);  // redrawn, not added to
            QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("STOP"));
        }
        f.Button("Btn_StartTrigger")->click();
        QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("START"));
        // After STOP in Nomal, three sequence ticks send nothing new: the last frame stays MOT00.
        f.Sequence(3);
        QCOMPARE(f.LastSent(), std::string("MOT00"));
        // Channel 9 stays quiet for four ticks and sends ESC on the fifth, then disables itself
        // with the link awaiting the ACK.
        f.Timers()->Fire(9, 4);
        QCOMPARE(f.LastSent(), std::string("MOT00"));
        f.Timers()->Fire(9);
        QCOMPARE(f.LastSent(), std::string("ESC"));
        QCOMPARE(f.rig.comm.LinkState, std::uint8_t(AwaitAck));
        QVERIFY(!f.Timers()->Enabled(9));
    }

    void stopThenExitSendsNoEscape() {
        FormRig f;
        f.Arm();
        // STOP mid-capture and then a BSY reply, so the window is stopped while the drive still
        // reports itself busy.
        f.Button("Btn_StartTrigger")->click();
        f.Data("BSY");
        const std::size_t sent = f.rig.port.written.size();
        QPointer<TFrmTrigger> window = f.form.get();
        const long long pausedBefore = Pause::SkippedMs();
        f.Button("Btn_ExitTrigger")->click();
        QVERIFY(!f.form->isVisible());
        // Ten ticks of channel 9 after exit write nothing, unlike the ESC a Nomal stop sends on
        // its fifth tick.
        f.Timers()->Fire(9, 10);
        QCOMPARE(f.rig.port.written.size(), sent);
        QCOMPARE(Pause::SkippedMs() - pausedBefore, 100LL);  // the exit's own pause
    }

    void linkControlsAxisAndReset() {
        FormRig f;
        // Without a link, START, the mode toggle and the alarm reset are off.
        f.form->SetLinkControls(false);
        QVERIFY(!f.Button("Btn_StartTrigger")->isEnabled());
        QVERIFY(f.form->findChild<Plot*>("Plot_Trigger")
                    ->isEnabled());  // what was captured stays usable
        QVERIFY(!f.Button("ToggleSw_SingleNomal")->isEnabled());
        QVERIFY(!f.Button("Btn_ServoAlarmResetTrigger")->isEnabled());
        // Changing axis checks the link with a LIVE frame; START stays off until its ACK comes.
        f.form->SwR_UpDownAxisTriggerUpClick();
        QCOMPARE(f.Get<QLabel>("Label_AxisTrigger")->text(), QString("Axis 1"));
        QCOMPARE(f.LastSent(), std::string("LIVE"));
        QCOMPARE(f.rig.comm.LinkState, std::uint8_t(AwaitAliveAck));
        f.Ack();
        QVERIFY(f.Button("Btn_StartTrigger")->isEnabled());
        // Two steps down from axis 1 still leave axis 0, and the check frame this time is LIV.
        f.form->SwR_UpDownAxisTriggerDownClick();
        f.form->SwR_UpDownAxisTriggerDownClick();
        QCOMPARE(f.Get<QLabel>("Label_AxisTrigger")->text(), QString("Axis 0"));
        QCOMPARE(f.LastSent(), std::string("LIV"));
        f.rig.Ticks(5);  // unanswered: controls off, no message
        QVERIFY(!f.Button("Btn_StartTrigger")->isEnabled());
        QCOMPARE(f.rig.hooks.status, std::string());

        f.form->SetLinkControls(true);
        f.Button("Btn_ServoAlarmResetTrigger")->click();
        QCOMPARE(f.rig.comm.LinkState, std::uint8_t(AwaitAck));
        // The unanswered check's ACK may still come and must not pass for the
        // reset's: the reset waits for it, or for the guard time.
        QCOMPARE(f.LastSent(), std::string("LIV"));
        // Once TComm::kMinGuardTicks ticks pass with no ACK, RST goes out.
        f.rig.Ticks(TComm::kMinGuardTicks);
        QCOMPARE(f.LastSent(), std::string("RST"));
    }

    // The window hands each captured pair to the plot at its own time; the
    // plot's tools (cursors, export, overlays) are the plot's tests' concern.
    void captureFeedsThePlot() {
        FormRig f;
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(1);
        f.Arm();
        f.Data("TOK");
        // Ten numbers make five pairs, read as feedback then command: 0&0 at 0 s, 10&100 at 0.0002
        // s, and so on up to 100&100 at 0.0008 s.
        f.Data("MOT0&0&10&100&63&100&90&100&100&100");
        Plot* plot = f.Graph();
        QCOMPARE(plot->ChannelCount(), 2);
        // A capture alone adds no overlay channels.
        QCOMPARE(plot->OverlayChannelCount(), 0);
        // The first pair is a sample of both channels, each at 0.2 ms steps.
        const QVector<QPointF> feedback{
            {0, 0}, {0.0002, 10}, {0.0004, 63}, {0.0006, 90}, {0.0008, 100}};
        const QVector<QPointF> command{
            {0, 0}, {0.0002, 100}, {0.0004, 100}, {0.0006, 100}, {0.0008, 100}};
        QCOMPARE(plot->Entries(0), feedback);
        QCOMPARE(plot->Entries(1), command);
        QCOMPARE(plot->ChannelTitle(0), QString("Speed Feedback[rpm]"));
    }

    void badSampleLeavesTheWindowUsable() {
        FormRig f;
        f.Get<QSpinBox>("SpinEdit_TriggerOfData")->setValue(1);
        f.Arm();
        f.Data("TOK");
        // x is not a number: CommError becomes 2 and nothing from the block is plotted, not even
        // the valid 1.
        f.Data("MOT1&x");
        QCOMPARE(f.rig.comm.CommError, 2);
        QCOMPARE(f.Graph()->PointCount(0), 0);
        QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("STOP"));  // Single: the user stops
        f.Button("Btn_StartTrigger")->click();
        QCOMPARE(f.Button("Btn_StartTrigger")->text(), QString("START"));
        // START works again after the bad block, and the setup ACK leads to a bare MOT request as
        // in a fresh capture.
        f.Arm();
        QCOMPARE(f.LastSent(), std::string("MOT"));
    }
};

QTEST_MAIN(TriggerFormTest)
#include "TriggerFormTest.moc"
