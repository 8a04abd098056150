// The plot's files: CSV and picture export, capture files and their overlays.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "qcustomplot.h"
#include "widgets/MessageService.h"
#include "widgets/Plot.h"
#include "widgets/PlotCanvas.h"
#include "widgets/PlotCapture.h"
#include "widgets/PlotCsv.h"

namespace {

// A function-local static, so one chooser serves every Plot. While it is empty, Qt's file dialogs
// are used.
Plot::FileChooser& Chooser() {
    static Plot::FileChooser chooser;
    return chooser;
}

QString AskForFile(QWidget* parent, bool save, const QString& caption, const QString& filter) {
    if (Chooser()) return Chooser()(parent, save, caption, filter);
    return save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

}  // namespace

void Plot::SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

void Plot::ChooseAndRun(bool save, const QString& caption, const QString& filter,
                        const QString& suffix, bool (Plot::*run)(const QString&)) {
    QString path = AskForFile(this, save, caption, filter);
    // An empty path means the dialog was cancelled, so nothing runs.
    if (path.isEmpty()) return;
    // Only when saving, and only if the name has no suffix. For example, "trace" with suffix "csv"
    // becomes "trace.csv", while "trace.txt" is kept as it is.
    if (save && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += '.' + suffix;
    (this->*run)(path);
}

void Plot::ReportFileError(const QString& path, const QString& error) {
    // The path is shown with native separators above the reason.
    MessageService::Error(this, QString("%1\n\n%2").arg(QDir::toNativeSeparators(path), error));
}

bool Plot::ExportCsv(const QString& path) {
    // Exports the histories' data, not only what the graphs draw.
    const QString error = SavePlotCsv(path, HeldSeries());
    if (!error.isEmpty()) ReportFileError(path, error);
    return error.isEmpty();
}

bool Plot::ExportImage(const QString& path) {
    dataSinceDraw_ = false;  // a picture gets the smooth lines
    DrawNow();
    // The suffix is lowercased, so ".PNG" is accepted. Any other suffix is refused before anything
    // is written.
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool saved = false;
    if (suffix == "pdf")
        saved = canvas_->savePdf(path);
    else if (suffix == "png")
        saved = canvas_->savePng(path);
    else {
        ReportFileError(path, "Pictures are saved as PNG (.png) or PDF (.pdf).");
        return false;
    }
    if (!saved) ReportFileError(path, "The picture could not be written.");
    return saved;
}

namespace {
ContextComparer& Comparer() {
    static ContextComparer comparer;
    return comparer;
}
}  // namespace

void Plot::SetContextComparer(ContextComparer comparer) {
    Comparer() = std::move(comparer);
}

CaptureContext Plot::CurrentContext() const {
    // Without a context source, only the program name and the save time are filled; motor,
    // firmware and parameters stay empty.
    if (contextSource_) return contextSource_();
    CaptureContext context;
    context.program = QCoreApplication::applicationName();
    context.saved = QDateTime::currentDateTime().toString(Qt::ISODate);
    return context;
}

QString Plot::OverlayNotes() const {
    const CaptureContext now = CurrentContext();
    QStringList text;
    for (const OverlayCapture& overlay : overlayCaptures_) {
        text << "Capture " + overlay.name << ContextLines(overlay.context) << QString();
        // A comparer that has been set takes the place of ParameterDifferences.
        const QStringList changed = Comparer() ? Comparer()(overlay.context, now)
                                               : ParameterDifferences(overlay.context, now);
        // With no differences this gives "Changed since (0):" followed by "none".
        text << QString("Changed since (%1):").arg(changed.size())
             << (changed.isEmpty() ? QStringList{"none"} : changed) << QString();
    }
    // The "Now" block appears only when at least one overlay is loaded.
    if (!overlayCaptures_.empty()) text << "Now" << ContextLines(now);
    return text.join('\n');
}

void Plot::ShowOverlayNotes() {
    // The notes are hidden when no overlay is loaded.
    overlayNotes_->setVisible(!overlayCaptures_.empty());
    overlayNotes_->setText(OverlayNotes());
}

bool Plot::SaveCapture(const QString& path) {
    const QString error =
        SavePlotCapture(path, PlotCapture{title_, HeldSeries(), CurrentContext()});
    if (!error.isEmpty()) ReportFileError(path, error);
    return error.isEmpty();
}

bool Plot::LoadCaptureOverlay(const QString& path) {
    PlotCapture capture;
    // On a load failure nothing is added to the plot.
    const QString error = LoadPlotCapture(path, capture);
    if (!error.isEmpty()) {
        ReportFileError(path, error);
        return false;
    }
    // completeBaseName drops only the last suffix, so "run.2.csv" becomes "run.2".
    const QString source = QFileInfo(path).completeBaseName();
    for (const PlotSeries& channel : capture.channels) {
        QCPGraph* graph = canvas_->addGraph(canvas_->xAxis, ValueAxis(channel.axis));
        graph->setName(QString("%1 (%2)").arg(channel.title, source));
        graph->setData(channel.data);
        graph->setAdaptiveSampling(true);
        // The colour index is the number of overlay graphs so far, so successive overlay graphs
        // get different colours. They are lighter and dashed to set them apart from live channels.
        graph->setPen(QPen(ChannelColour(static_cast<int>(overlays_.size())).lighter(130), 1.2,
                           Qt::DashLine));
        overlays_.push_back(graph);
    }
    overlayCaptures_.push_back({source, capture.context});
    findChild<QAction*>("Action_RemoveOverlays")->setEnabled(!overlays_.empty());
    ShowOverlayNotes();
    ScheduleDraw();
    return true;
}

void Plot::RemoveOverlays() {
    // Removes only the overlay graphs; the live channels stay.
    for (QCPGraph* graph : overlays_) canvas_->removeGraph(graph);
    overlays_.clear();
    overlayCaptures_.clear();
    ShowOverlayNotes();
    findChild<QAction*>("Action_RemoveOverlays")->setEnabled(false);
    ScheduleDraw();
}
