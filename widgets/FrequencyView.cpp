/*
 * Shows one channel's spectrum in a window of its own: a summary line, an amplitude plot and a
 * table of peaks, all filled from the held FftResult. The constructor takes the result the caller
 * already computed, builds the widgets, then shows that result without computing again. A change
 * of channel or window runs ComputeFft again over the stored samples with the stored period and
 * goes through ShowResult. A change of scale only redraws the plot and the table from the same
 * result. ShowResult, DrawAmplitudes and ShowPeaks all write to widgets made in BuildUi, so
 * BuildUi must run first.
 */
#include "widgets/FrequencyView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/Plot.h"

namespace {

// Same order as the window combo's items, so a combo index picks its window here directly.
constexpr FftWindow kWindows[] = {FftWindow::None, FftWindow::Hann, FftWindow::FlatTop};

QComboBox* Choice(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QString Number(double value) {
    return QString::number(value, 'g', 6);
}

}  // namespace

FrequencyView::FrequencyView(std::vector<Source> sources, double period, int channel,
                             FftResult computed, QWidget* parent)
    : QWidget(parent, Qt::Window),
      sources_(std::move(sources)),
      period_(period),
      channel_(channel),
      result_(std::move(computed)) {
    setObjectName("FrequencyView");
    setAttribute(Qt::WA_DeleteOnClose);
    BuildUi();
    ShowResult();
}

void FrequencyView::BuildUi() {
    resize(760, 520);
    QStringList titles;
    for (const Source& source : sources_) titles << source.title;
    channels_ = Choice("Combo_FftChannel", titles, this);
    // Set before the signals are connected, so opening the view does not recompute what the caller
    // already computed.
    channels_->setCurrentIndex(channel_);
    QStringList windowNames;
    for (FftWindow window : kWindows) windowNames << QString::fromStdString(FftWindowName(window));
    windows_ = Choice("Combo_FftWindow", windowNames, this);
    // Index 1 is Hann, matching the default of window_ and the window the caller's result was
    // taken with.
    windows_->setCurrentIndex(1);
    scales_ = Choice("Combo_FftScale", {"Linear", "dB"}, this);
    connect(channels_, &QComboBox::currentIndexChanged, this, &FrequencyView::SetChannel);
    // An index of -1, which an emptied combo sends, would read before the array; it is clamped to
    // None.
    connect(windows_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetWindow(kWindows[std::max(0, index)]); });
    connect(scales_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetDecibels(index == 1); });

    summary_ = new QLabel(this);
    summary_->setObjectName("Label_FftSummary");
    summary_->setWordWrap(true);
    plot_ = new Plot(this);
    plot_->setObjectName("Plot_Amplitudes");
    plot_->SetTitleVisible(false);
    plot_->SetTracking(false);
    plot_->SetXLabel("Frequency [Hz]");
    plot_->SetY2AxisShown(false);
    // A spectrum of a spectrum means nothing.
    plot_->findChild<QAction*>("Action_FrequencyAnalysis")->setVisible(false);
    peaks_ = new QTableWidget(kFftPeaks, 2, this);
    peaks_->setObjectName("Table_FftPeaks");
    peaks_->setHorizontalHeaderLabels({"Frequency [Hz]", "Amplitude"});
    peaks_->verticalHeader()->hide();
    peaks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peaks_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    peaks_->setFixedWidth(230);

    auto* choices = new QHBoxLayout;
    for (auto [label, box] : {std::pair{"Channel", channels_}, std::pair{"Window", windows_},
                              std::pair{"Scale", scales_}}) {
        choices->addWidget(new QLabel(label, this));
        choices->addWidget(box);
    }
    choices->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(plot_, 1);
    body->addWidget(peaks_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(summary_);
    layout->addLayout(body, 1);
}

void FrequencyView::SetChannel(int channel) {
    // Rejects -1, which the combo sends when emptied, and any index past the sources.
    if (channel < 0 || channel >= static_cast<int>(sources_.size())) return;
    channel_ = channel;
    Recompute();
}

void FrequencyView::SetWindow(FftWindow window) {
    window_ = window;
    Recompute();
}

void FrequencyView::SetDecibels(bool decibels) {
    decibels_ = decibels;
    DrawAmplitudes();
    ShowPeaks();
}

void FrequencyView::Recompute() {
    const Source& source = sources_[static_cast<std::size_t>(channel_)];
    // period_ goes in as the known period; 0 lets ComputeFft use the median spacing.
    result_ = ComputeFft(source.x, source.y, window_, period_);
    ShowResult();
}

void FrequencyView::ShowResult() {
    const Source& source = sources_[static_cast<std::size_t>(channel_)];
    setWindowTitle("Spectrum - " + source.title);
    if (result_.Ok()) {
        // Numbers keep six significant digits: a period of 0.001 s reads 1 ms and 1000 Hz.
        summary_->setText(QString("%1 samples from %2 s to %3 s, period %4 ms (%5 Hz sampling), "
                                  "mean removed, %6 window")
                              .arg(result_.samples)
                              .arg(Number(source.x.front()), Number(source.x.back()),
                                   Number(result_.period * 1000.0), Number(1.0 / result_.period),
                                   QString::fromStdString(FftWindowName(window_))));
    } else {
        summary_->setText(QString::fromStdString(result_.refusal));
    }
    DrawAmplitudes();
    ShowPeaks();
}

void FrequencyView::DrawAmplitudes() {
    // The plot holds at most one channel: the old one is removed before each draw, and on a
    // refusal an empty channel only carries the axis label.
    plot_->RemoveAllChannels();
    const QString amplitude = decibels_ ? "Amplitude [dB]" : "Amplitude";
    plot_->SetY1Label(amplitude);
    const int channel = plot_->AddChannel(amplitude);
    if (!result_.Ok()) {
        plot_->DrawNow();
        return;
    }
    QVector<double> xs(result_.frequency.begin(), result_.frequency.end());
    QVector<double> ys;
    ys.reserve(xs.size());
    for (double amplitude : result_.amplitude)
        ys.push_back(decibels_ ? AmplitudeDecibels(amplitude) : amplitude);
    // The history limit is raised to the number of bins and never lowered, so no bin is dropped:
    // 4096 samples give 2049 bins.
    plot_->SetHistoryLength(std::max(plot_->HistoryLength(), static_cast<int>(xs.size())));
    plot_->AddPoints(channel, xs, ys);
    plot_->FitAll();
    // Drawn at once rather than at the plot's next frame.
    plot_->DrawNow();
}

void FrequencyView::ShowPeaks() {
    // The rows stay and only their cells are emptied, so fewer peaks than rows leave blank rows,
    // and a refusal leaves the table empty.
    peaks_->clearContents();
    if (!result_.Ok()) return;
    for (int row = 0; row < static_cast<int>(result_.peaks.size()); ++row) {
        const FftPeak& peak = result_.peaks[static_cast<std::size_t>(row)];
        // Converted just as the plot converts its bins, so the table and the plot agree.
        const double shown = decibels_ ? AmplitudeDecibels(peak.amplitude) : peak.amplitude;
        peaks_->setItem(row, 0, new QTableWidgetItem(Number(peak.frequency)));
        peaks_->setItem(row, 1, new QTableWidgetItem(Number(shown)));
    }
}
