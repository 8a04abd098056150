/*
 * Shows the drive's stored alarm history in a grid, clears it, and plots recorded alarm data for
 * up to three chosen quantities. The three combo boxes are chained by ChainSelectors, which
 * decides which boxes are live, which quantities become plot channels and whether loading is
 * allowed. load_ is started with the selector indexes, advanced by each timer-1 tick, and hands
 * every channel's samples to PlotReply; the y axis is fitted once the load ends. Timer 2 holds
 * back the history read after a clear until the link has stopped waiting for an acknowledge. The
 * form is the engine's AlarmHistoryRef while it lives, and sets the engine's ActiveWindow whenever
 * its sub-window is activated.
 */
#include "alarms/ErrorDisplayForm.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "alarms/HistoryGrid.h"
#include "alarms/HistoryTexts.h"
#include "platform/ThreadTimers.h"
#include "protocol/Commands.h"
#include "widgets/MessageService.h"
#include "widgets/Plot.h"

namespace {

// Axis spans shown before any data arrives; every selector change restores them.
constexpr double kInitialXSpan = 0.03;
constexpr double kInitialYSpan = 0.1;

namespace Text {
// %1 is the channel title; shown when a reply came back without samples.
const char* const NoData = "%1: no data, the drive did not answer.";
const char* const LeftOut = "%1: %2 samples after the 50th not shown.";
const char* const Unreadable = "%1: %2 samples that are not numbers left out.";
}  // namespace Text

}  // namespace

// The load's callback routes each channel's reply to PlotReply; BuildUi must run before
// FormCreate, which uses the widgets it makes.
TForm_ErrorDisplay::TForm_ErrorDisplay(TComm& comm, QWidget* parent)
    : QWidget(parent), comm_(comm), load_(comm, [this](int channel, const AlarmSamples* samples) {
          PlotReply(channel, samples);
      }) {
    BuildUi();
    FormCreate();
    comm_.AlarmHistoryRef = this;
}

TForm_ErrorDisplay::~TForm_ErrorDisplay() {
    delete ThreadTimers_Error;  // no tick may reach a window that is going
    ThreadTimers_Error = nullptr;
    // The reference is cleared only while it still points at this form, so a newer form's
    // registration is kept.
    if (comm_.AlarmHistoryRef == this) comm_.AlarmHistoryRef = nullptr;
}

void TForm_ErrorDisplay::FormCreate() {
    // Signals are blocked so resetting the index emits no change signal before the plot is set up.
    for (QComboBox* combo : Selectors()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(0);
    }
    Plot_Error->SetTitleVisible(false);
    Plot_Error->SetSamplePeriod(AlarmData::kSamplePeriod);
    // Each capture's context is the drive's context plus every selector's current text, numbered
    // "Alarm data 1" to "Alarm data 3".
    Plot_Error->SetContextSource([this] {
        CaptureContext context = DriveContext(comm_, QString());
        int n = 0;
        for (QComboBox* combo : Selectors())
            context.settings.append({QString("Alarm data %1").arg(++n), combo->currentText()});
        return context;
    });
    Plot_Error->SetLegendVisible(false);  // until a quantity is chosen
    Plot_Error->RemoveAllChannels();
    Plot_Error->SetXRange(0, kInitialXSpan);
    Plot_Error->SetYRange(PlotAxis::Y1, 0, kInitialYSpan);
    // Loading and the second and third selectors stay disabled until ComboBox1Change applies the
    // selector chain.
    Btn_ErrorLoadD->setEnabled(false);
    ComboBox2->setEnabled(false);
    ComboBox3->setEnabled(false);
}

std::array<QComboBox*, AlarmData::kSelectors> TForm_ErrorDisplay::Selectors() const {
    return {ComboBox1, ComboBox2, ComboBox3};
}

// ---------------------------------------------------------------- activation

// Inside the main window the form sits in a sub-window, which is what gets activated.
void TForm_ErrorDisplay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent runs on every show, but the activation signal is connected only once.
    if (activationHooked_) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(sub, &QMdiSubWindow::aboutToActivate, this, &TForm_ErrorDisplay::FormActivate);
        activationHooked_ = true;
        // A sub-window that is already active when shown gets no aboutToActivate, so the kind is
        // noted at once.
        if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) FormActivate();
    }
}

void TForm_ErrorDisplay::FormActivate() {
    comm_.ActiveWindow = AlarmHistoryActive;
}

// ---------------------------------------------------------------- history

void TForm_ErrorDisplay::SetHistoryRow(int row, const std::string& code, const std::string& name) {
    // Row 0 and rows at or beyond kRows are ignored.
    if (row < 1 || row >= kRows) return;
    StringGrid_ErrorHistory->item(row, HistoryGrid::kCodeColumn)
        ->setText(QString::fromStdString(code));
    StringGrid_ErrorHistory->item(row, HistoryGrid::kNameColumn)
        ->setText(QString::fromStdString(name));
}

void TForm_ErrorDisplay::Btn_ErrorHistoryLoadClick() {
    comm_.Request(Cmd::EHY, "*");
}

void TForm_ErrorDisplay::Btn_ErrorHistoryClearClick() {
    comm_.Request(Cmd::ETC, "09");
    MessageService::Information(this, QString::fromUtf8(HistoryText::Cleared));
    // The read must not overlap the clear's acknowledge, or that ACK would be
    // taken for a broken reply to the read.
    if (comm_.LinkState == AwaitAck)
        ThreadTimers_Error->SetEnabled(2, true);
    else
        Btn_ErrorHistoryLoadClick();
}

void TForm_ErrorDisplay::ThreadTimers_ErrorTimer2() {
    // The timer keeps ticking while an exchange is in progress and disables itself before the
    // read, so each clear leads to a single read.
    if (comm_.LinkState != Idle && comm_.LinkState != ReplyDone) return;
    ThreadTimers_Error->SetEnabled(2, false);
    Btn_ErrorHistoryLoadClick();
}

// ---------------------------------------------------------------- alarm data

void TForm_ErrorDisplay::ComboBox1Change() {
    // The channels are rebuilt: replies still to come would land under other titles.
    if (load_.Running()) {
        load_.Stop();
        ThreadTimers_Error->SetEnabled(1, false);
    }
    std::array<int, AlarmData::kSelectors> index;
    std::array<bool, AlarmData::kSelectors> enabled;
    const auto selectors = Selectors();
    for (int k = 0; k < AlarmData::kSelectors; ++k) {
        // An empty combo box reports -1, which is clamped to 0.
        index[k] = std::max(selectors[k]->currentIndex(), 0);
        enabled[k] = selectors[k]->isEnabled();
    }
    // The chain gives each selector's new index and enabled state, the quantities to plot and
    // whether loading is allowed.
    const SelectorChain chain = ChainSelectors(index, enabled);
    Plot_Error->RemoveAllChannels();
    for (int k = 0; k < AlarmData::kSelectors; ++k) {
        // Blocked so that setting the index does not run this handler again.
        const QSignalBlocker quiet(selectors[k]);
        selectors[k]->setCurrentIndex(chain.index[k]);
        selectors[k]->setEnabled(chain.enabled[k]);
    }
    // A channel's title is ComboBox1's text for that quantity index, whichever selector chose it.
    for (int quantity : chain.channels) Plot_Error->AddChannel(ComboBox1->itemText(quantity));
    Plot_Error->SetLegendVisible(!chain.channels.empty());
    Btn_ErrorLoadD->setEnabled(chain.loadEnabled);
    Plot_Error->SetXRange(0, kInitialXSpan);
    Plot_Error->SetYRange(PlotAxis::Y1, 0, kInitialYSpan);
    Plot_Error->Replot();
}

void TForm_ErrorDisplay::Btn_ErrorLoadDClick() {
    std::array<int, AlarmData::kSelectors> index;
    const auto selectors = Selectors();
    for (int k = 0; k < AlarmData::kSelectors; ++k)
        index[k] = std::max(selectors[k]->currentIndex(), 0);
    // Old points and the note are cleared; plottedAny_ false makes the first new point reset the
    // min and max.
    Plot_Error->ClearPoints();
    Plot_Error->ReturnToTracking();
    Label_LoadNote->clear();
    plottedAny_ = false;
    load_.Start(index);
    ThreadTimers_Error->SetEnabled(1, true);
}

void TForm_ErrorDisplay::ThreadTimers_ErrorTimer1() {
    // Tick returns true while the load goes on; once it returns false the timer stops and the y
    // axis is fitted once.
    if (load_.Tick()) return;
    ThreadTimers_Error->SetEnabled(1, false);
    FitValueAxis();
}

// Slot i lies at i x 1 ms; an empty or unreadable slot breaks the line.
void TForm_ErrorDisplay::PlotReply(int channel, const AlarmSamples* samples) {
    // The selectors may have been changed while the load ran.
    if (channel >= Plot_Error->ChannelCount()) return;
    const QString title = Plot_Error->ChannelTitle(channel);
    // A null pointer means the drive gave no answer for this channel.
    if (!samples) {
        AddNote(QString(Text::NoData).arg(title));
        return;
    }
    for (std::size_t i = 0; i < samples->values.size(); ++i) {
        // Slot i is placed at time index i + 1, so the first value sits at slot 1, not 0.
        const double x = AlarmSamples::Time(static_cast<int>(i) + 1);
        // An empty value draws a gap instead of a point.
        if (!samples->values[i]) {
            Plot_Error->AddGap(channel, x);
            continue;
        }
        const double y = *samples->values[i];
        Plot_Error->AddPoint(channel, x, y);
        // The first point seeds both bounds; later points only widen them.
        plottedMin_ = plottedAny_ ? std::min(plottedMin_, y) : y;
        plottedMax_ = plottedAny_ ? std::max(plottedMax_, y) : y;
        plottedAny_ = true;
    }
    // Notes add up over all channels rather than replacing one another.
    if (samples->dropped > 0) AddNote(QString(Text::LeftOut).arg(title).arg(samples->dropped));
    if (samples->unreadable > 0)
        AddNote(QString(Text::Unreadable).arg(title).arg(samples->unreadable));
    Plot_Error->Replot();
}

// The recorded values are amperes, volts, rpm and pulses: far outside the
// initial value range, so the finished load is shown in full height.
void TForm_ErrorDisplay::FitValueAxis() {
    // With nothing plotted, the initial range stays.
    if (!plottedAny_) return;
    const double span = plottedMax_ - plottedMin_;
    // The margin is 5% of the span; a flat line gets 5% of its value, at least 0.05. E.g. min 10,
    // max 30: margin 1, axis from 9 with height 22; all at 50: margin 2.5, axis 47.5 to 52.5.
    const double margin = span > 0 ? span * 0.05 : std::max(std::abs(plottedMax_) * 0.05, 0.05);
    Plot_Error->SetYRange(PlotAxis::Y1, plottedMin_ - margin, span + 2 * margin);
    Plot_Error->Replot();
}

void TForm_ErrorDisplay::AddNote(const QString& note) {
    const QString shown = Label_LoadNote->text();
    // Each note goes on its own line below those already shown.
    Label_LoadNote->setText(shown.isEmpty() ? note : shown + "\n" + note);
}

void TForm_ErrorDisplay::Btn_ExitClick() {
    // Inside the main window, the sub-window holding the form is what gets closed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
