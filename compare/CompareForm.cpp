/*
 * Runs the compare window's work: it loads each side from its chosen source, builds the rows with
 * CompareSets, and then exports, prints or writes to the drive from them. Compare loads the left
 * side and then the right, and stops at the first failure. When a drive is on one side it also
 * starts an identity read. Writing takes the differing values from the non-drive side, runs them
 * while the modal progress window is open, then stores the drive's read-back answers into the
 * drive side's set and compares again. Timer 1 paces both the write and the identity read, and the
 * write takes precedence. rows_, compared_ and the two pickers' sets are the state all handlers
 * share.
 */
#include "compare/CompareForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>

#include "compare/CompareExport.h"
#include "compare/CompareTexts.h"
#include "compare/WriteBackResult.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "store/ParameterFile.h"
#include "widgets/MdiActivation.h"
#include "widgets/MessageService.h"

namespace {

// The default for ChoosePrinter when the main window gives none; it is true only when the user
// accepts the modal print dialog.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// One message-box text from several lines, one per line; an empty vector gives an empty string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) texts << QString::fromStdString(line);
    return texts.join('\n');
}

// The write's progress stays below the progress window's closing mark until it is through.
double WriteProgress(const WriteBack& write) {
    // For example, a running write at 0.995 gives 99.5, which is held at 99; only a write that has
    // stopped reports 100.
    return write.Running() ? std::min(99.0, write.Progress() * 100.0) : 100.0;
}

}  // namespace

// transfer_ is bound to driveRead_, which the class declares before it, so that set is already
// constructed when transfer_ is.
TFormCompare::TFormCompare(TComm& comm, CompareServices services, QWidget* parent)
    : QWidget(parent),
      comm_(comm),
      services_(std::move(services)),
      transfer_(comm, driveRead_),
      identity_(comm),
      writeBack_(comm),
      ThreadTimers_Compare(new TiThreadTimers(this)) {
    // Filled in here so that later code can call ChoosePrinter and dereference Axis without
    // checking them.
    if (!services_.ChoosePrinter) services_.ChoosePrinter = ShowPrintDialog;
    if (!services_.Axis) services_.Axis = std::make_shared<int>(0);
    // Must follow the Axis default: BuildUi ends in ShowIdentity, which reads *services_.Axis
    // through AxisLabel.
    BuildUi();
    ThreadTimers_Compare->setObjectName("ThreadTimers_Compare");
    // Ticks every kTickMs (5 ms); the timer is switched on by ReadIdentity and RunWriteBack and
    // off again once nothing is running.
    ThreadTimers_Compare->SetInterval(1, kTickMs);
    ThreadTimers_Compare->SetOnTimer(1, [this](TiThreadTimers*) { ThreadTimers_CompareTimer1(); });
    // The only place that sets the flag; ReadDrive checks it after the progress window has closed.
    transfer_.ReadComplete = [this] { driveReadDone_ = true; };
    // When this window becomes the active one in the MDI area, the link is told that the main
    // window is active; the hook is attached in showEvent.
    activation_ = new MdiActivation(this, [this] { comm_.ActiveWindow = MainWindowActive; });
    ShowSourceControls();
    // With no rows yet, this shows the headers with the source kinds' names and the "not compared"
    // count, and leaves the export buttons disabled.
    ShowRows();
}

// The pacing timer goes first: no tick may reach a window that is half gone.
// A write still running ends where it is; the link is given back.
TFormCompare::~TFormCompare() {
    delete ThreadTimers_Compare;
    ThreadTimers_Compare = nullptr;
    writeBack_.Cancel();
    identity_.Cancel();
}

void TFormCompare::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show, not only the first.
    activation_->Attach();
}

// ---------------------------------------------------------------- sources

SourceKind TFormCompare::KindOf(Side side) const {
    // An empty combo reports index -1; it is held at 0, so that case reads as kSourceKinds[0],
    // Drive.
    return kSourceKinds[static_cast<std::size_t>(std::max(0, Picker(side).kind->currentIndex()))];
}

void TFormCompare::ChooseSource(Side side, SourceKind kind, const QString& fileName) {
    SourcePicker& picker = Picker(side);
    // Changing the index or the text fires SourcesChanged through the signals connected in
    // BuildPicker, so any rows already compared are dropped.
    picker.kind->setCurrentIndex(
        static_cast<int>(std::ranges::find(kSourceKinds, kind) - kSourceKinds.begin()));
    // Other kinds leave the file box's old text in place; it is only disabled.
    if (kind == SourceKind::File) picker.file->setText(fileName);
    ShowSourceControls();
}

void TFormCompare::BrowseClick(Side side) {
    // Without a file-picker service the browse button does nothing.
    if (!services_.ChooseFile) return;
    const QString path = services_.ChooseFile(this, services_.ParameterDirectory, false);
    if (!path.isEmpty()) ChooseSource(side, SourceKind::File, path);
}

bool TFormCompare::LoadSides() {
    // The && stops at the first failure, so a failed left side leaves the right unloaded and only
    // one message appears.
    return LoadSide(Side::Left) && LoadSide(Side::Right);
}

bool TFormCompare::LoadSide(Side side) {
    SourcePicker& picker = Picker(side);
    const SourceKind kind = KindOf(side);
    const QString path = picker.file->text().trimmed();
    // Set before loading, whatever the outcome; only the file's own name goes into the title, so
    // "C:/pf/a.pf" is titled with "a.pf". Other kinds ignore the name.
    picker.title = SourceTitle(kind, QFileInfo(path).fileName().toStdString());
    switch (kind) {
        case SourceKind::Drive:
            if (ReadDrive(picker.set)) return true;
            MessageService::Warning(this, CompareText::DriveNotRead);
            return false;
        case SourceKind::File: {
            if (path.isEmpty()) {
                MessageService::Warning(
                    this,
                    QString(CompareText::NoFileChosen)
                        .arg(side == Side::Left ? CompareText::LeftSide : CompareText::RightSide));
                return false;
            }
            // A relative name is placed under the parameter directory; QDir::filePath returns an
            // absolute path unchanged.
            const QString full = QDir(services_.ParameterDirectory).filePath(path);
            const ParameterFile::Outcome loaded = ParameterFile::Load(full, picker.set);
            if (!loaded.Ok()) MessageService::Error(this, loaded.error);
            return loaded.Ok();
        }
        case SourceKind::Defaults:
            picker.set = DefaultSet();
            return true;
        case SourceKind::StoreWindow: {
            // A missing service counts the same as an empty store window.
            const StoreSet* held = services_.StoreWindowSet ? services_.StoreWindowSet() : nullptr;
            if (!held) MessageService::Warning(this, CompareText::NoStoreSet);
            if (held) picker.set = *held;
            return held != nullptr;
        }
    }
    // Reached only by a value outside the four kinds.
    return false;
}

// The store's block read, shown in the progress window; false when it did not
// complete (the engine gave up and said why, or the user cancelled).
bool TFormCompare::ReadDrive(StoreSet& into) {
    // Both are reset so that a flag or set left over from an earlier read can't pass for this one.
    driveReadDone_ = false;
    driveRead_.Clear();
    if (!transfer_.StartRead(AxisLabel().toStdString())) return false;
    // Blocks until the progress window closes; the read runs while it is open.
    if (services_.StatusForm_Active) services_.StatusForm_Active();
    // The read counts only if ReadComplete fired before the window closed.
    if (!driveReadDone_) return false;
    into = driveRead_;
    return true;
}

void TFormCompare::ReadIdentity() {
    identity_.Start();
    // Ticks continue in ThreadTimers_CompareTimer1, which shows the identity once the read stops.
    ThreadTimers_Compare->SetEnabled(1, true);
}

// ---------------------------------------------------------------- compare

void TFormCompare::Btn_CompareClick() {
    // Cleared first, so a failed load leaves no old rows and compared_ stays false; ShowRows then
    // disables the buttons that need rows.
    compared_ = false;
    rows_.clear();
    const bool loaded = LoadSides();
    if (loaded) {
        rows_ = CompareSets(left_.set, right_.set);
        compared_ = true;
        // The motor type and firmware are only re-read when a drive is on one side.
        if (KindOf(Side::Left) == SourceKind::Drive || KindOf(Side::Right) == SourceKind::Drive)
            ReadIdentity();
    }
    ShowRows();
}

std::optional<Side> TFormCompare::DriveSide() const {
    const bool left = KindOf(Side::Left) == SourceKind::Drive;
    const bool right = KindOf(Side::Right) == SourceKind::Drive;
    // Both sides being the drive, or neither, gives no drive side, and writing is refused.
    if (left == right) return std::nullopt;
    return left ? Side::Left : Side::Right;
}

// ---------------------------------------------------------------- write back

void TFormCompare::Btn_WriteToDriveClick() {
    const std::optional<Side> drive = DriveSide();
    // compared_ is also false after any change of source, so rows that no longer match the pickers
    // can't be written.
    if (!compared_ || !drive) {
        MessageService::Warning(this, CompareText::OneSideMustBeDrive);
        return;
    }
    // The values come from the side that is not the drive.
    const Side from = *drive == Side::Left ? Side::Right : Side::Left;
    const std::vector<WriteValue> values = ValuesToWrite(rows_, from);
    if (values.empty()) {
        MessageService::Information(this, CompareText::NothingToWrite);
        return;
    }
    if (!MessageService::Confirm(this, QString::fromStdString(WriteConfirmation(values)))) return;
    // The order matters: the write runs, the read-back answers are stored into the drive's set,
    // and only then is the result reported.
    RunWriteBack(from, values);
    TakeReadBack(*drive);
    ShowWriteResult();
}

void TFormCompare::RunWriteBack(Side from, const std::vector<WriteValue>& values) {
    // Without this, the timer would resume the identity read once the write had ended.
    identity_.Cancel();
    writeBack_.Start(values, FinalStoreValue(rows_, from));
    // Clears the status line while the write runs.
    SetStatusText({});
    ThreadTimers_Compare->SetEnabled(1, true);
    if (services_.StatusForm_Active) services_.StatusForm_Active();
    // Closed before the write was through: the user cancelled, and it stops there.
    writeBack_.Cancel();
    ThreadTimers_Compare->SetEnabled(1, false);
}

// What the drive answered to the read-back is what it holds now.
void TFormCompare::TakeReadBack(Side driveSide) {
    StoreSet& held = Picker(driveSide).set;
    // Only items with a read-back answer are stored; for any other item the drive's set keeps the
    // value it had.
    for (const WriteBack::Item& item : writeBack_.Items()) {
        if (item.readBack != WriteBack::ReadBack::Equal &&
            item.readBack != WriteBack::ReadBack::Differs)
            continue;
        // For example, the address "205" gives group 2 and number 5, and the value is set at index
        // 6.
        const int group = item.wanted.address[0] - '0';
        const int number = std::stoi(item.wanted.address.substr(1));
        held.Set(group, number + 1, item.held);
    }
    // Compared again, so the table shows the drive as it answered rather than what was sent.
    rows_ = CompareSets(left_.set, right_.set);
    ShowRows();
}

void TFormCompare::ShowWriteResult() {
    const std::vector<std::string> lines = WriteBackResultLines(writeBack_);
    if (writeBack_.Verified()) {
        // When verified, the status line shows the first result line; otherwise it shows the
        // not-verified heading, and a warning shows every line.
        SetStatusText(lines.front());
        MessageService::Information(this, Joined(lines));
    } else {
        SetStatusText(CompareText::NotVerifiedHead);
        MessageService::Warning(this, Joined(lines));
    }
}

void TFormCompare::ThreadTimers_CompareTimer1() {
    // The write has precedence: the identity read ticks only while no write is running.
    if (writeBack_.Running()) {
        writeBack_.Tick();
        // Feeds the progress window's value.
        comm_.TransferProgress = WriteProgress(writeBack_);
    } else if (identity_.Running()) {
        identity_.Tick();
        // Shown once, on the tick that finishes the identity read.
        if (!identity_.Running()) ShowIdentity();
    }
    if (!writeBack_.Running() && !identity_.Running()) ThreadTimers_Compare->SetEnabled(1, false);
}

// ---------------------------------------------------------------- export

QString TFormCompare::SaveCsv(const QString& path) const {
    // Uses the filter's state, so the CSV holds the same rows the table shows.
    const std::string csv =
        CompareCsv(rows_, left_.title, right_.title, Check_DifferencesOnly->isChecked());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write is treated as a failure, and the partial file is discarded.
    if (file.write(csv.data(), static_cast<qint64>(csv.size())) !=
        static_cast<qint64>(csv.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

void TFormCompare::Btn_ExportCsvClick() {
    if (!services_.ChooseFile) return;
    // Passing true asks for a name to save to.
    const QString path = services_.ChooseFile(this, services_.ParameterDirectory, true);
    if (path.isEmpty()) return;
    if (const QString error = SaveCsv(path); !error.isEmpty())
        MessageService::Error(this, CompareText::CsvNotSaved + error);
}

std::string TFormCompare::ReportPage() const {
    const std::optional<Side> drive = DriveSide();
    // The reported side is the drive when exactly one side is the drive, and otherwise the left
    // side.
    const Side reported = drive.value_or(Side::Left);
    // The order follows ReportFacts' fields. An empty motor name or firmware means it was not
    // read, and the date is in YYYY-MM-DD form.
    const ReportFacts facts{comm_.DriveMotorName,
                            comm_.DriveVersion,
                            AxisLabel().toStdString(),
                            QDate::currentDate().toString(Qt::ISODate).toStdString(),
                            left_.title,
                            right_.title,
                            Picker(reported).title};
    return ReportHtml(facts, rows_, CompareSets(Picker(reported).set, DefaultSet()));
}

void TFormCompare::PrintReport(QPrinter& printer) {
    QTextDocument page;
    // The window's font is used, so the page matches the screen.
    page.setDefaultFont(font());
    page.setHtml(QString::fromStdString(ReportPage()));
    page.print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        const QString name =
            printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
        MessageService::Error(this, QString(CompareText::PrinterNotStarted).arg(name));
    }
}

void TFormCompare::Btn_ReportClick() {
    QPrinter printer;
    printer.setDocName(CompareText::ReportTitle);
    // ChoosePrinter is always set, either by the main window or by the constructor's default.
    if (!services_.ChoosePrinter(printer, this)) return;
    PrintReport(printer);
}

void TFormCompare::Btn_ExitClick() {
    // Inside an MDI sub-window, the sub-window is closed; a standalone widget closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

QString TFormCompare::AxisLabel() const {
    // The axis is read on every call, so a change made through the shared pointer shows up the
    // next time.
    return QString::fromStdString(AxisChars[static_cast<std::size_t>(*services_.Axis)]);
}

void TFormCompare::SetStatusText(const std::string& text) {
    // Without a status service this does nothing.
    if (services_.SetStatusText) services_.SetStatusText(text);
}
