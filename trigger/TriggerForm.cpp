/*
 * A Qt window for trigger capture. It builds the controls, turns their settings into a
 * TriggerSettings value and hands the setup string to a TriggerCapture, which calls back into this
 * form for timers, blinking, progress, plotting and notes. Three ThreadTimers channels drive the
 * capture's sequence step, its escape step and the status blink. Activation is tracked through the
 * enclosing MDI sub-window, so leaving the window deactivates a running capture, and closing the
 * window stops the capture once. The form registers itself in comm_.TriggerRef and clears that
 * pointer on destruction only if it still points here.
 */
#include "trigger/TriggerForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/Pause.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "protocol/Commands.h"
#include "widgets/LedBar.h"
#include "widgets/Plot.h"
#include "widgets/RockerSwitch.h"
#include "widgets/RoundLedButton.h"

namespace {

// Channel numbers of ThreadTimers_Trigger; the same numbers are passed to SetInterval, SetOnTimer
// and SetEnabled.
enum TimerChannel { kSequence = 1, kBlink = 2, kEscape = 9 };

}  // namespace

// capture_ keeps this form as its view; BuildUi runs before FormCreate, so every widget the
// callbacks touch exists by then.
TFrmTrigger::TFrmTrigger(TComm& comm, QWidget* parent)
    : QWidget(parent), comm_(comm), capture_(comm, *this) {
    BuildUi();
    FormCreate();
    comm_.TriggerRef = this;
    // The plot asks for its context when it needs it; the settings come from recorded_, the values
    // of the last START, not from the current controls.
    Plot_Trigger->SetContextSource([this] {
        CaptureContext context = DriveContext(comm_, Label_AxisTrigger->text());
        for (const auto& [name, value] : TriggerSettingWords(recorded_))
            context.settings.append({QString::fromStdString(name), QString::fromStdString(value)});
        return context;
    });
}

TFrmTrigger::~TFrmTrigger() {
    // Cleared only if it still points here, so a form registered later keeps its pointer.
    if (comm_.TriggerRef == this) comm_.TriggerRef = nullptr;
}

void TFrmTrigger::FormCreate() {
    FillTriggerSources(true);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(1);
    Label_StatusTrigger->hide();
    LedBar1_Trigger->hide();
    triggerAxis_ = 0;
    ShowAxis();
    // The change handlers are called once so that the plot's channels and X range match the
    // initial selections.
    ComboBox1Change();
    SpinEdit_TriggerDivisionChange();
    RadioButton1->setChecked(true);
    SwR_UpDownAxisTrigger->setEnabled(false);

    // The sequence channel ticks fastest so that capture steps follow each other quickly; the
    // blink interval sets the status label's flash rate.
    ThreadTimers_Trigger->SetInterval(kSequence, 10);
    ThreadTimers_Trigger->SetInterval(kBlink, 500);
    ThreadTimers_Trigger->SetInterval(kEscape, 50);
    ThreadTimers_Trigger->SetOnTimer(kSequence, [this](auto*) { capture_.SequenceTick(); });
    ThreadTimers_Trigger->SetOnTimer(kBlink, [this](auto*) { BlinkTick(); });
    ThreadTimers_Trigger->SetOnTimer(kEscape, [this](auto*) { capture_.EscapeTick(); });
}

// ---------------------------------------------------------------- activation

void TFrmTrigger::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // HookActivation sets activationHooked_ only when it finds a sub-window inside an MDI area, so
    // a show outside one tries again on the next show.
    if (!activationHooked_) HookActivation(qobject_cast<QMdiSubWindow*>(parentWidget()));
}

// Inside the main window the sub-window is what gets activated; another
// sub-window becoming active is this window's deactivation.
void TFrmTrigger::HookActivation(QMdiSubWindow* sub) {
    if (!sub || !sub->mdiArea()) return;
    activationHooked_ = true;
    connect(sub, &QMdiSubWindow::aboutToActivate, this, &TFrmTrigger::FormActivate);
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* now) {
        // active_ makes the deactivation run once per activation; a null now, when no sub-window
        // is active, is not treated as leaving.
        if (active_ && now && now != sub) FormDeactivate();
    });
    // If the sub-window is already active, its aboutToActivate has already passed, so the
    // activation is applied now.
    if (sub->mdiArea()->activeSubWindow() == sub) FormActivate();
}

void TFrmTrigger::FormActivate() {
    active_ = true;
    comm_.SkipNextStatus = 1;
    comm_.ActiveWindow = TriggerActive;
}

void TFrmTrigger::FormDeactivate() {
    active_ = false;
    capture_.FormDeactivate();
}

// ---------------------------------------------------------------- settings

TriggerSettings TFrmTrigger::Settings() const {
    TriggerSettings s;
    s.channel1 = ComboBox1->currentIndex();
    s.channel2 = ComboBox2->currentIndex();
    s.ioSource = Led_IOSel->IsOn();
    // An empty list gives index -1, which is taken as entry 0.
    s.sourceEntry = std::max(ComboBox3->currentIndex(), 0);
    s.division = SpinEdit_TriggerDivision->value();
    s.number = SpinEdit_TriggerOfData->value();
    s.positiveEdge = RadioButton1->isChecked();
    s.point = SpinEdit_TriggerPoint->value();
    s.level = SpinEdit_TriggeredValue->value();
    return s;
}

// The channels go with their points, and so does what was said about them.
void TFrmTrigger::ComboBox1Change() {
    ShowNote({});
    Plot_Trigger->RemoveAllChannels();
    Plot_Trigger->AddChannel(ComboBox1->currentText());
    Plot_Trigger->AddChannel(ComboBox2->currentText());
    Plot_Trigger->SetYRange(PlotAxis::Y1, 0, 100);
    Plot_Trigger->Replot();
}

// Filling the list selects its first entry, and the level box follows it.
void TFrmTrigger::FillTriggerSources(bool data) {
    ComboBox3->clear();
    if (data) {
        for (const char* text : TriggerLists::DataSourceTexts) ComboBox3->addItem(text);
    } else {
        for (const char* text : TriggerLists::IoSourceTexts) ComboBox3->addItem(text);
    }
    ComboBox3->setCurrentIndex(0);
    ComboBox3Change();
}

void TFrmTrigger::ComboBox3Change() {
    SpinEdit_TriggeredValue->setEnabled(Settings().LevelEnabled());
}

void TFrmTrigger::Led_IOSelClick() {
    // Each click flips the lamp; a lit lamp selects the I/O list and an unlit one the data list.
    const bool toIo = !Led_IOSel->IsOn();
    Led_IOSel->SetOn(toIo);
    FillTriggerSources(!toIo);
}

void TFrmTrigger::SpinEdit_TriggerDivisionChange() {
    const TriggerSettings s = Settings();
    Plot_Trigger->SetXRange(0, s.XSpan());
    Plot_Trigger->Replot();
}

// ---------------------------------------------------------------- capture

void TFrmTrigger::Btn_StartTriggerClick() {
    // The same button serves as START and STOP, and ShowCapturing sets its text.
    if (capture_.Running()) {
        capture_.Stop();
        return;
    }
    const TriggerSettings s = Settings();
    capture_.SetNomal(ToggleSw_SingleNomal->isChecked());
    // Kept for the plot's context, so the context describes the running capture even if the
    // controls change afterwards.
    recorded_ = s;
    Plot_Trigger->SetSamplePeriod(s.SampleSeconds());
    capture_.Start(TriggerSetupString(s), s.number, s.SampleSeconds());
}

void TFrmTrigger::ReadTriggerCapture() {
    capture_.ReadTriggerCapture();
}

void TFrmTrigger::SetSequenceTimer(bool on) {
    ThreadTimers_Trigger->SetEnabled(kSequence, on);
}

void TFrmTrigger::SetBlinking(bool on) {
    // Returns when the blink timer is already in the requested state, so a repeated
    // SetBlinking(true) neither restarts the flash nor re-shows the label mid-cycle.
    if (on == ThreadTimers_Trigger->Enabled(kBlink)) return;
    Label_StatusTrigger->setVisible(on);
    ThreadTimers_Trigger->SetEnabled(kBlink, on);
}

void TFrmTrigger::BlinkTick() {
    // Each tick inverts the label's visibility, so one full flash takes two ticks.
    Label_StatusTrigger->setVisible(!Label_StatusTrigger->isVisible());
}

void TFrmTrigger::SetEscapeTimer(bool on) {
    ThreadTimers_Trigger->SetEnabled(kEscape, on);
}

void TFrmTrigger::ShowProgress(double percent) {
    LedBar1_Trigger->SetValue(percent);
    LedBar1_Trigger->show();
}

void TFrmTrigger::HideProgress() {
    LedBar1_Trigger->hide();
}

void TFrmTrigger::ClearPlot() {
    Plot_Trigger->ClearPoints();
    Plot_Trigger->Replot();
}

// Points and gaps go in in the order of time, so each line breaks where a block is missing.
void TFrmTrigger::PlotCapture(const std::vector<TriggerPair>& pairs,
                              const std::vector<TriggerGap>& gaps) {
    // gap only moves forward, so the gaps must come sorted by x, like the pairs.
    auto gap = gaps.begin();
    QVector<double> xs, first, second;
    const auto flush = [&] {
        Plot_Trigger->AddPoints(0, xs, first);
        Plot_Trigger->AddPoints(1, xs, second);
        xs.clear();
        first.clear();
        second.clear();
    };
    for (const TriggerPair& pair : pairs) {
        // Every gap at or before this pair closes the current run. For pairs at x 0, 1 and 3 and a
        // gap at 2, the lines get points 0 and 1, then the gap, then point 3.
        for (; gap != gaps.end() && gap->x <= pair.x; ++gap) {
            flush();
            Plot_Trigger->AddGap(0, gap->x);
            Plot_Trigger->AddGap(1, gap->x);
        }
        xs << pair.x;
        first << pair.channel1;
        second << pair.channel2;
    }
    // Pushes the last run, which no gap closed.
    flush();
    Plot_Trigger->Replot();
}

void TFrmTrigger::ShowNote(const std::string& note) {
    Label_NoteTrigger->setText(QString::fromStdString(note));
    Label_NoteTrigger->setToolTip(Label_NoteTrigger->text());
    Label_NoteTrigger->setVisible(!note.empty());
}

void TFrmTrigger::ShowCapturing(bool capturing) {
    Btn_StartTrigger->setText(capturing ? "STOP" : "START");
    ToggleSw_SingleNomal->setEnabled(!capturing);
    SwR_UpDownAxisTrigger->setEnabled(!capturing);
    Btn_ServoAlarmResetTrigger->setEnabled(!capturing);
}

void TFrmTrigger::PauseMs(int ms) {
    Pause::Sleep(ms);
}

// ---------------------------------------------------------------- link

void TFrmTrigger::SetLinkControls(bool enabled) {
    // Unlike ShowCapturing, this leaves the axis rocker alone.
    ToggleSw_SingleNomal->setEnabled(enabled);
    Btn_StartTrigger->setEnabled(enabled);
    Btn_ServoAlarmResetTrigger->setEnabled(enabled);
}

void TFrmTrigger::ShowAxis() {
    // The rocker handlers keep triggerAxis_ within AxisChars, and FormCreate starts it at 0.
    Label_AxisTrigger->setText(
        "Axis " + QString::fromStdString(AxisChars[static_cast<std::size_t>(triggerAxis_)]));
}

void TFrmTrigger::SendAliveCheck(const std::string& command) {
    ShowAxis();
    comm_.Request(command, {});
}

void TFrmTrigger::SwR_UpDownAxisTriggerUpClick() {
    // Clamped at the last axis, so a click there resends the check for the same axis.
    triggerAxis_ = std::min(triggerAxis_ + 1, static_cast<int>(AxisChars.size()) - 1);
    SendAliveCheck(std::string(Cmd::LIVE));
}

void TFrmTrigger::SwR_UpDownAxisTriggerDownClick() {
    triggerAxis_ = std::max(triggerAxis_ - 1, 0);
    SendAliveCheck(std::string(Cmd::LIV));
}

void TFrmTrigger::Btn_ServoAlarmResetTriggerClick() {
    comm_.Request(Cmd::RST, {});
}

void TFrmTrigger::Btn_ClearClick() {
    ComboBox1Change();
}

// ---------------------------------------------------------------- closing

void TFrmTrigger::Btn_ExitTriggerClick() {
    // Inside the MDI area the sub-window is closed, which also closes this widget and reaches
    // closeEvent.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// EXIT and the window's close box end the same way: a running capture is
// stopped, and its delayed ESC goes with the window.
void TFrmTrigger::closeEvent(QCloseEvent* event) {
    // closing_ lets capture_.Exit run on the first close event only, even if another close event
    // follows.
    if (!closing_) {
        closing_ = true;
        capture_.Exit();
    }
    QWidget::closeEvent(event);
}
