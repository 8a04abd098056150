// The page "Nomal Monitor": up to four items chosen in the lists, with the
// I/O word when asked for, polled with MDM and STS in turn; their read-outs,
// the direction arrows and the I/O signal LEDs.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "monitoring/IoSignals.h"
#include "monitoring/MonitorItems.h"
#include "monitoring/MonitorValues.h"
#include "monitoring/MonitoringFrm.h"
#include "platform/ThreadTimers.h"
#include "protocol/Commands.h"
#include "widgets/ArrowLed.h"
#include "widgets/LedMatrix.h"
#include "widgets/MessageService.h"
#include "widgets/RockerSwitch.h"
#include "widgets/RoundLedButton.h"
#include "widgets/ToggleSwitch.h"

// ---------------------------------------------------------------- the page

void TFrm_Monitoring::EnterNormalPage() {
    // The page opens with the Monitor switch off.
    Sw_Monitoring->setChecked(false);
    // Panel_Graph holds only the graph's CLEAR button, so it is hidden on this page.
    Panel_Graph->hide();
    LedA_P->SetOn(false);
    LedA_N->SetOn(false);
    // Selecting the graph LED enables lists 5 to 8 and disables 1 to 4; unlike Led_SelectDClick
    // this handler has no page guard, so it works from here.
    Led_SelectDGClick();
    // Recomputes every slot's code and read-out from the lists as they now stand.
    Combo1Change();
    // StopMonitoring re-enables the time box only on the graph page.
    SpinEdit_TimeSelect->setEnabled(false);
}

void TFrm_Monitoring::ShowMonitorValues() {
    // The layout tells ReadMonitorValues which fields the reply carries: the selected mode, the
    // page, each slot's code and whether the I/O word was asked for.
    MonitorLayout layout;
    layout.normalMode = Led_SelectD->IsOn();
    layout.page = MonitorPage;
    layout.codes = SlotCode_;
    layout.ioBox = CheckBox_IOMot->isChecked();
    // Read in full first: a malformed reply changes nothing on screen.
    const MonitorView view = ReadMonitorValues(comm_.ReadData.Data, layout);
    // Slots run from 1 to kSlotCount, matching Label_Dig, which BuildReadouts fills from index 1;
    // a slot with no value in the reply keeps its old text.
    for (int n = 1; n <= kSlotCount; ++n) {
        if (view.digits[static_cast<std::size_t>(n)])
            Label_Dig[n]->setText(
                QString::fromStdString(*view.digits[static_cast<std::size_t>(n)]));
    }
    // The arrows change only when the reply carries a direction; otherwise they keep their last
    // state.
    if (view.arrows) {
        LedA_N->SetOn(view.arrows->n);
        LedA_P->SetOn(view.arrows->p);
    }
    if (!view.graphValues.empty()) AddGraphValues(view.graphValues);
    if (view.ioWord) ShowIoWord(*view.ioWord);
}

// ---------------------------------------------------------------- I/O LEDs

void TFrm_Monitoring::ShowIoLabels() {
    // Captions fill the LED matrix row by row, four to a row: entry n goes to row n / 4, column n
    // % 4, so entry 6 lands in row 1, column 2.
    const auto captions = IoLabels().Captions();
    for (int n = 0; n < IoSignalNames::kLeds; ++n)
        LedMatrix_Mot->SetCaption(n / 4, n % 4,
                                  QString::fromStdString(captions[static_cast<std::size_t>(n)]));
}

void TFrm_Monitoring::ShowIoWord(unsigned word) {
    // IoLeds gives one lit flag per LED in the same order as the captions, so each flag lights the
    // LED under its own caption.
    const auto leds = IoLeds(word);
    for (int n = 0; n < IoSignalNames::kLeds; ++n)
        LedMatrix_Mot->SetLit(n / 4, n % 4, leds[static_cast<std::size_t>(n)]);
}

// ---------------------------------------------------------------- items and modes

void TFrm_Monitoring::Combo1Change() {
    for (int n = 1; n <= kSlotCount; ++n) {
        // An empty list reports index -1, which is clamped to 0 and so handled like entry 0, the
        // no-item entry.
        const int entry = std::max(Combo[n]->currentIndex(), 0);
        const MonitorItem* item = SlotItem(n, entry);
        // The code is written straight into SlotCode_, which ShowMonitorValues and StartMonitoring
        // read as the items to poll.
        std::string& code = SlotCode_[static_cast<std::size_t>(n)];
        if (entry == 0 || !item) {
            code.clear();
            Label_Dig[n]->clear();
            Label_Unit[n]->clear();
            continue;
        }
        code = std::string(item->code);
        if (n >= 5 && MonitorPage == GraphPage) continue;  // the graph's channels follow the lists
        // Until the first reply the read-out shows 0 beside the item's unit.
        Label_Dig[n]->setText("0");
        Label_Unit[n]->setText(QString::fromStdString(std::string(item->unit)));
        Label_Dig[n]->show();
        Label_Unit[n]->show();
    }
    // The graph channels are rebuilt once, after every slot's code is set.
    if (MonitorPage == GraphPage) RebuildGraphChannels();
}

void TFrm_Monitoring::SetComboRange(int first, int last, bool enabled) {
    // Both ends are inclusive: SetComboRange(5, 8, ...) touches four lists.
    for (int n = first; n <= last; ++n) Combo[n]->setEnabled(enabled);
}

void TFrm_Monitoring::Led_SelectDClick() {
    // The digital-only mode can be chosen only on the normal page.
    if (MonitorPage != NormalPage) return;
    Led_SelectD->SetOn(true);
    Led_SelectDG->SetOn(false);
    // The two groups of lists stay exclusive: only the group of the lit LED can be changed.
    SetComboRange(5, 8, false);
    SetComboRange(1, 4, true);
}

void TFrm_Monitoring::Led_SelectDGClick() {
    Led_SelectDG->SetOn(true);
    Led_SelectD->SetOn(false);
    SetComboRange(1, 4, false);
    SetComboRange(5, 8, true);
}

// ---------------------------------------------------------------- monitoring on and off

void TFrm_Monitoring::Sw_MonitoringChange() {
    // While SuppressSwitchEvents is 1, a change of the switch neither starts nor stops polling.
    if (comm_.SuppressSwitchEvents == 1) return;
    if (Sw_Monitoring->isChecked())
        StartMonitoring();
    else
        StopMonitoring();
}

void TFrm_Monitoring::StartMonitoring() {
    // These controls stay locked while polling runs; StopMonitoring unlocks the same ones.
    Sw_ServoOn->setEnabled(false);
    SpinEdit_TimeSelect->setEnabled(false);
    Btn_ServoAlarmReset->setEnabled(false);
    SwR_UpDownAxis->setEnabled(false);
    CheckBox_IOMot->setEnabled(false);
    // The plan is made from a snapshot of the screen: PlanMonitorStart chooses no mode, streaming,
    // no item or plain MDM polling, and may ask for the time box to be cleared.
    MonitorStartState state;
    state.normalLed = Led_SelectD->IsOn();
    state.graphLed = Led_SelectDG->IsOn();
    state.normalPage = MonitorPage == NormalPage;
    state.graphPage = MonitorPage == GraphPage;
    state.timeSelect = comm_.GraphTimeSelect;
    state.codes = SlotCode_;
    state.ioBox = CheckBox_IOMot->isChecked();
    const MonitorStart start = PlanMonitorStart(state);
    if (start.action == MonitorStart::Action::NoMode) {
        MessageService::Error(this, MonitoringText::NoMode);
        Sw_Monitoring->setChecked(false);
        return;
    }
    if (start.clearTimeSelect) SpinEdit_TimeSelect->setValue(0);
    // Streaming returns before any list is locked.
    if (start.action == MonitorStart::Action::Stream) {
        StartStream();
        return;
    }
    // Four lists from firstSlot on are locked, e.g. firstSlot 5 locks lists 5 to 8.
    SetComboRange(start.firstSlot, start.firstSlot + 3, false);
    comm_.SendData.Command = std::string(Cmd::MDM);
    if (start.action == MonitorStart::Action::NoItem) {
        MessageService::Error(this, MonitoringText::NoItem);
        Sw_Monitoring->setChecked(false);
        return;
    }
    comm_.SendData.Data = start.data;
    // Startup polling is stopped and any exchange in flight dropped before timer 2 is enabled, so
    // the first poll tick can find a free link.
    StopStartup();
    comm_.AbandonExchange();
    ThreadTimers1->SetEnabled(2, true);
}

void TFrm_Monitoring::StopMonitoring() {
    // Clearing ContinuationKind and dropping the exchange keeps a reply still on its way from
    // being followed up.
    comm_.ContinuationKind = 0;
    comm_.AbandonExchange();
    ThreadTimers1->SetEnabled(2, false);
    ThreadTimers1->SetEnabled(1, false);
    LedA_P->SetOn(false);
    LedA_N->SetOn(false);
    Sw_ServoOn->setEnabled(true);
    CheckBox_IOMot->setEnabled(true);
    Btn_ServoAlarmReset->setEnabled(true);
    SwR_UpDownAxis->setEnabled(true);
    if (MonitorPage == GraphPage) SpinEdit_TimeSelect->setEnabled(true);
    if (Led_SelectD->IsOn()) {
        SetComboRange(1, 4, true);
    } else if (Led_SelectDG->IsOn()) {
        // In graph mode with a time set only lists 5 and 6 are enabled again: GraphTimeSelect 10
        // enables 5 to 6, while 0 enables 5 to 8.
        SetComboRange(5, comm_.GraphTimeSelect != 0 ? 6 : 8, true);
    }
    // Startup polling resumes once monitoring is off.
    StartStartup(false);
}

void TFrm_Monitoring::ThreadTimers1Timer2() {
    // A tick posted before polling was stopped (by the user or an abort) still
    // arrives; it must not send on a link that has gone.
    if (!Sw_Monitoring->isChecked() || !link_.LinkFree()) return;
    // PollStep alternates between 0 and 3: one tick sends MDM with the polled items, the next
    // polls STS, and then the cycle starts over.
    if (startup_.PollStep == 0) {
        comm_.Request(Cmd::MDM, comm_.SendData.Data);
        startup_.PollStep = 3;
    } else if (startup_.PollStep == 3) {
        comm_.Poll(Cmd::STS, AwaitData);  // SendData.Data keeps the items polled
        startup_.PollStep = 0;
    }
    // A poll that could not be written (the line went away under it) ends the
    // polling as an abort would; the user has been told once already.
    if (comm_.LastSendFailed) comm_.AbortExchange();
}
