/*
 * Puts a QCustomPlot canvas between a tool bar, a side label for overlay notes and a cursor
 * readout, and keeps the channels, each a PlotHistory holding points and a PlotLine drawing from
 * it. Adding points only appends to a history and asks for a draw. ScheduleDraw folds such
 * requests into one single-shot frame timer, so draws come at most once per frame interval. Draw
 * moves the tracked x range, picks a quick or a smooth frame and has the canvas draw; StartPaint
 * and EndPaint switch the lines into and out of quick drawing around the canvas paint.
 */
#include "widgets/Plot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "qcustomplot.h"
#include "widgets/PlotAxisPainter.h"
#include "widgets/PlotCanvas.h"
#include "widgets/PlotGrid.h"
#include "widgets/PlotHistory.h"
#include "widgets/PlotLegendItem.h"
#include "widgets/PlotLine.h"
#include "widgets/PlotTicker.h"
#include "widgets/PlotTitle.h"

QColor Plot::ChannelColour(int index) {
    // Distinct on a white background and in print.
    static const QColor palette[] = {QColor(0, 90, 200),  QColor(210, 30, 30), QColor(0, 150, 60),
                                     QColor(160, 0, 160), QColor(230, 120, 0), QColor(0, 160, 170),
                                     QColor(120, 80, 40), QColor(60, 60, 60)};
    // Colours repeat after eight channels: index 8 gets the first colour again.
    return palette[index % std::size(palette)];
}

Plot::Plot(QWidget* parent) : QWidget(parent), historyLength_(PlotHistory::kDefaultLimit) {
    BuildUi();
    // Single-shot: each frame has to be asked for again through ScheduleDraw.
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, &Plot::Draw);
    settleTimer_.setSingleShot(true);
    // Through ScheduleDraw rather than Draw, so the smooth frame after a stream still keeps the
    // frame interval.
    connect(&settleTimer_, &QTimer::timeout, this, &Plot::ScheduleDraw);
}

Plot::~Plot() = default;

void Plot::BuildUi() {
    canvas_ = new PlotCanvas(this);
    canvas_->setObjectName("PlotCanvas");
    connect(canvas_, &PlotCanvas::PaintStarts, this, &Plot::StartPaint);
    connect(canvas_, &PlotCanvas::PaintEnds, this, &Plot::EndPaint);
    canvas_->setNoAntialiasingOnDrag(true);
    canvas_->setPlottingHint(QCP::phFastPolylines, true);
    // One paint buffer: a second one would be cleared and blended every frame.
    canvas_->layer("overlay")->setMode(QCPLayer::lmLogical);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(canvas_, 1);
    overlayNotes_ = new QLabel(this);
    overlayNotes_->setObjectName("Label_OverlayNotes");
    overlayNotes_->setWordWrap(true);
    overlayNotes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    overlayNotes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    overlayNotes_->setFixedWidth(240);
    overlayNotes_->setContentsMargins(6, 4, 4, 4);
    overlayNotes_->hide();
    body->addWidget(overlayNotes_);
    layout->addLayout(body, 1);
    readout_ = new QLabel(this);
    readout_->setObjectName("Label_CursorReadout");
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setContentsMargins(4, 2, 4, 2);
    readout_->hide();
    layout->addWidget(readout_);

    // The title gets a row of its own above the axis rect.
    canvas_->plotLayout()->insertRow(0);
    titleElement_ = new PlotTitle(canvas_, QFont(font().family(), 10, QFont::Bold));
    canvas_->plotLayout()->addElement(0, 0, titleElement_);

    canvas_->addLayer(kLibraryGridLayer, canvas_->layer("grid"), QCustomPlot::limBelow);
    QCPLayer* libraryGrids = canvas_->layer(kLibraryGridLayer);
    // This layer lies below the grid layer and is hidden; every axis's PlotGrid is made with it.
    libraryGrids->setVisible(false);
    for (QCPAxis* axis : canvas_->axisRect()->axes()) {
        axis->setTicker(QSharedPointer<PlotTicker>::create());
        new PlotGrid(axis, libraryGrids);
        PlotAxisPainter::Install(axis);
    }
    canvas_->yAxis->setLabel(PlotAxisName(PlotAxis::Y1));
    canvas_->yAxis2->setLabel(PlotAxisName(PlotAxis::Y2));
    canvas_->yAxis2->setVisible(true);
    canvas_->yAxis2->setTickLabels(true);
    canvas_->xAxis->setRange(0.0, xSpan_);
    canvas_->yAxis->setRange(0.0, 100.0);
    canvas_->yAxis2->setRange(0.0, 100.0);

    canvas_->legend->setVisible(true);
    QFont legendFont = font();
    legendFont.setPointSize(8);
    canvas_->legend->setFont(legendFont);
    canvas_->legend->setBrush(QColor(255, 255, 255, 210));
    canvas_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);

    BuildTools();
    layout->insertWidget(0, tools_);

    connect(canvas_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange&) {
                // A range the user chose by hand ends tracking.
                if (!settingRange_) tracking_ = false;
            });
}

void Plot::SetTitle(const QString& title) {
    title_ = title;
    titleElement_->setText(title);
    setAccessibleName(title);
    ScheduleDraw();
}

void Plot::SetTitleVisible(bool visible) {
    if (visible == titleVisible_) return;
    titleVisible_ = visible;
    QCPLayoutGrid* grid = canvas_->plotLayout();
    if (visible) {
        grid->insertRow(0);
        grid->addElement(0, 0, titleElement_);
    } else {
        // take removes the title without deleting it, so it can be added back; simplify drops the
        // emptied row.
        grid->take(titleElement_);
        grid->simplify();
    }
    ScheduleDraw();
}

void Plot::SetLegendVisible(bool visible) {
    canvas_->legend->setVisible(visible);
    ScheduleDraw();
}

QCPAxis* Plot::ValueAxis(PlotAxis axis) const {
    return axis == PlotAxis::Y1 ? canvas_->yAxis : canvas_->yAxis2;
}

bool Plot::ValidChannel(int channel) const {
    return channel >= 0 && channel < ChannelCount();
}

int Plot::AddChannel(const QString& title, PlotAxis axis) {
    Channel channel{title, axis, std::make_unique<PlotHistory>(historyLength_), nullptr};
    // The plot owns the graph from here (it registers itself).
    channel.graph = new PlotLine(canvas_->xAxis, ValueAxis(axis), channel.history.get());
    // Any legend item made for the graph is swapped for a PlotLegendItem.
    canvas_->legend->removeItem(canvas_->legend->itemWithPlottable(channel.graph));
    canvas_->legend->addItem(new PlotLegendItem(canvas_->legend, channel.graph));
    channel.graph->setName(title);
    // Paused, a new channel shows nothing until the plot resumes.
    channel.graph->setData(paused_ ? QSharedPointer<QCPGraphDataContainer>::create()
                                   : channel.history->Data());
    channel.graph->setAdaptiveSampling(true);
    channels_.push_back(std::move(channel));
    Recolour();
    ScheduleDraw();
    // The index is the channel's place in channels_; removing a channel moves each later one down
    // by one, so of channels 0, 1 and 2, removing 1 makes 2 into 1.
    return ChannelCount() - 1;
}

void Plot::RemoveChannel(int channel) {
    if (!ValidChannel(channel)) return;
    // The graph goes first: it draws from the history that erase then frees.
    canvas_->removeGraph(channels_[channel].graph);
    channels_.erase(channels_.begin() + channel);
    // Colours follow places, so channels after the removed one change colour.
    Recolour();
    ScheduleDraw();
}

void Plot::RemoveAllChannels() {
    for (Channel& channel : channels_) canvas_->removeGraph(channel.graph);
    channels_.clear();
    ScheduleDraw();
}

QString Plot::ChannelTitle(int channel) const {
    return ValidChannel(channel) ? channels_[channel].title : QString();
}

PlotAxis Plot::ChannelAxis(int channel) const {
    return ValidChannel(channel) ? channels_[channel].axis : PlotAxis::Y1;
}

void Plot::Recolour() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channels_[i].graph->setPen(QPen(ChannelColour(static_cast<int>(i)), lineWidth_));
}

// A line wider than one pixel goes through the general stroker, which costs
// a frame of eight channels most of its time; one pixel wide it is drawn
// directly.
void Plot::SetLineWidth(double width) {
    // Draw calls this every frame; an unchanged width sets no pens.
    if (width == lineWidth_) return;
    lineWidth_ = width;
    Recolour();
}

void Plot::AddPoint(int channel, double x, double y) {
    if (!ValidChannel(channel)) return;
    channels_[channel].history->Append(x, y);
    DataChanged();
}

void Plot::AddPoints(int channel, const QVector<double>& xs, const QVector<double>& ys) {
    if (!ValidChannel(channel)) return;
    channels_[channel].history->Append(xs, ys);
    DataChanged();
}

void Plot::AddGap(int channel, double x) {
    if (!ValidChannel(channel)) return;
    channels_[channel].history->AppendGap(x);
    DataChanged();
}

int Plot::PointCount(int channel) const {
    return ValidChannel(channel) ? channels_[channel].history->PointCount() : 0;
}

void Plot::ClearPoints() {
    for (Channel& channel : channels_) channel.history->Clear();
    DataChanged();
}

void Plot::SetHistoryLength(int points) {
    // At least one point, applied to the existing histories; new channels take it when made.
    historyLength_ = std::max(1, points);
    for (Channel& channel : channels_) channel.history->SetLimit(historyLength_);
    ScheduleDraw();
}

void Plot::SetXAxisRange(double lower, double upper) {
    // The flag tells the rangeChanged handler that the plot set this range itself, so tracking
    // goes on.
    settingRange_ = true;
    canvas_->xAxis->setRange(lower, upper);
    settingRange_ = false;
}

void Plot::SetXRange(double min, double span) {
    tracking_ = false;
    trackOrigin_ = min;
    // A span that is not positive keeps the old one: SetXRange(10, 0) with a span of 5 shows
    // 10..15.
    xSpan_ = span > 0.0 ? span : xSpan_;
    SetXAxisRange(min, min + xSpan_);
    ScheduleDraw();
}

void Plot::SetXSpan(double span) {
    // The negated test also rejects NaN.
    if (!(span > 0.0)) return;
    xSpan_ = span;
    // While tracking, the next ApplyTracking places the range with the new span.
    if (!tracking_)
        SetXAxisRange(canvas_->xAxis->range().lower, canvas_->xAxis->range().lower + span);
    ScheduleDraw();
}

void Plot::SetYRange(PlotAxis axis, double min, double span) {
    if (!(span > 0.0)) return;
    ValueAxis(axis)->setRange(min, min + span);
    ScheduleDraw();
}

void Plot::SetTracking(bool on) {
    tracking_ = on;
    if (!on) return;
    ApplyTracking();
    ScheduleDraw();
}

void Plot::ApplyTracking() {
    double newest = std::nan("");
    for (const Channel& channel : channels_) {
        const double last = channel.history->LastX();
        // While newest is NaN the comparison is false, so the first finite last is taken, and
        // after that only a larger one.
        if (std::isfinite(last) && !(last <= newest)) newest = last;
    }
    // The right edge is the newest x, but no earlier than one span past the origin: origin 0 and
    // span 10 give 0..10 for newest 4, 15..25 for newest 25, and 0..10 with no finite data.
    const double upper =
        std::isfinite(newest) ? std::max(newest, trackOrigin_ + xSpan_) : trackOrigin_ + xSpan_;
    SetXAxisRange(upper - xSpan_, upper);
}

std::pair<double, double> Plot::XRange() const {
    const QCPRange range = canvas_->xAxis->range();
    return {range.lower, range.upper};
}

std::pair<double, double> Plot::YRange(PlotAxis axis) const {
    const QCPRange range = ValueAxis(axis)->range();
    return {range.lower, range.upper};
}

void Plot::Replot() {
    ScheduleDraw();
}

bool Plot::LastDrawSmooth() const {
    // Smooth when no element is left out of antialiasing, as Draw sets for a frame that is not
    // streaming.
    return canvas_->notAntialiasedElements() == QCP::aeNone;
}

void Plot::DataChanged() {
    // Paused, the picture stays as it is; the data only goes into the history.
    if (paused_) return;
    dataSinceDraw_ = true;
    ScheduleDraw();
}

void Plot::ScheduleDraw() {
    // A pending frame takes in every later request.
    if (frameTimer_.isActive()) return;
    // The timer waits out what is left of the interval since the last draw; with no draw yet, or
    // the interval already past, it fires at once.
    const qint64 since = sinceDraw_.isValid() ? sinceDraw_.elapsed() : kFrameIntervalMs;
    frameTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameIntervalMs - since)));
}

void Plot::DrawNow() {
    // The pending frame is cancelled so it does not draw again right after.
    frameTimer_.stop();
    Draw();
}

// Only a stream's frame draws its lines from columns, when the canvas paints
// it (the window may put that off to its next screen frame); any other drawing
// (a picture, the library's own replot on a drag, a second paint) draws every
// point. Overlays may lie between live lines, which then draw themselves.
void Plot::StartPaint() {
    paintClock_.start();
    // The shared raster is used only in a quick frame with no overlays; the last line is told it
    // is last.
    PlotRaster* raster = quickFrame_ && overlays_.empty() ? &raster_ : nullptr;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channels_[i].graph->SetQuick(quickFrame_, raster, i + 1 == channels_.size());
}

void Plot::EndPaint() {
    for (Channel& channel : channels_) channel.graph->SetQuick(false);
    // Cleared after every paint, so a later paint not started by Draw draws every point.
    raster_.Drop();
    quickFrame_ = false;
    // Nanoseconds to milliseconds.
    lastPaintMs_ = paintClock_.nsecsElapsed() * 1e-6;
    emit Painted();
}

void Plot::Draw() {
    QElapsedTimer frame;
    frame.start();
    const std::clock_t cpuAtStart = std::clock();
    // Paused, the range stays where it is.
    if (tracking_ && !paused_) ApplyTracking();
    if (cursorsVisible_) UpdateReadout();
    // Frames of a running stream draw their lines without smoothing, which
    // costs a third of the time; once the data rests, one smooth frame follows.
    const bool streaming = dataSinceDraw_ && tracking_ && !paused_;
    // Consumed here: the next draw streams only if more data arrives meanwhile.
    dataSinceDraw_ = false;
    canvas_->setNotAntialiasedElements(streaming ? QCP::aePlottables : QCP::aeNone);
    SetLineWidth(streaming ? kQuickLineWidth : kSmoothLineWidth);
    // Each streaming frame restarts the settle timer; once the data has rested kSettleMs, the
    // frame it schedules finds dataSinceDraw_ false and is smooth.
    if (streaming) settleTimer_.start(kSettleMs);
    quickFrame_ = streaming;
    canvas_->DrawFrame();
    lastDrawMs_ = frame.nsecsElapsed() * 1e-6;
    // Processor clock ticks converted to milliseconds.
    lastDrawCpuMs_ = (std::clock() - cpuAtStart) * 1000.0 / CLOCKS_PER_SEC;
    // Restarted after the frame, so the next interval counts from the end of this draw.
    sinceDraw_.start();
    emit Drawn();
}
