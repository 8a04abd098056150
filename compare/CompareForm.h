#pragma once
// The parameter compare window: two parameter sets side by side (the drive,
// a parameter file, the defaults or the store window's set), each row
// coloured by its verdict, the coded parameters' changes in words; export as
// CSV, a printed commissioning report, and a write-back of what differs into
// the drive that is read back before it counts as done.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compare/CompareSource.h"
#include "compare/Comparison.h"
#include "compare/DriveIdentityRead.h"
#include "compare/WriteBack.h"
#include "store/StoreSet.h"
#include "store/StoreTransfer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;
class TiThreadTimers;
class MdiActivation;

// What the compare window takes from the main window.
struct CompareServices {
    // Shows the modal progress window; returns once it has closed.
    std::function<void()> StatusForm_Active;
    std::function<void(const std::string&)> SetStatusText;
    // Where parameter files are kept; the file pickers start there.
    QString ParameterDirectory;
    // The axis the store addresses, shown and reported.
    std::shared_ptr<int> Axis = std::make_shared<int>(0);
    // The set the store window holds; null when no store window is open.
    std::function<const StoreSet*()> StoreWindowSet;
    // Lets the user pick a printer; false when cancelled.
    std::function<bool(QPrinter&, QWidget* parent)> ChoosePrinter;
    // Asks for a file name to open (save: false) or to save to; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& directory, bool save)> ChooseFile;
};

class TFormCompare : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTickMs = 5;

    TFormCompare(TComm& comm, CompareServices services, QWidget* parent = nullptr);
    ~TFormCompare() override;

    // Handlers.
    void Btn_CompareClick();
    void Btn_WriteToDriveClick();
    void Btn_ExportCsvClick();
    void Btn_ReportClick();
    void Btn_ExitClick();
    void Check_DifferencesOnlyClick();
    void ThreadTimers_CompareTimer1();

    // A side's source; a file side reads the file named.
    void ChooseSource(Side side, SourceKind kind, const QString& fileName = {});
    const std::vector<CompareRow>& Rows() const { return rows_; }
    // Writes the table (all rows, or the differing ones under the filter);
    // empty when done, else the reason.
    QString SaveCsv(const QString& path) const;
    // The commissioning report onto an opened printer (or PDF).
    void PrintReport(QPrinter& printer);
    std::string ReportPage() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct SourcePicker {
        QComboBox* kind = nullptr;
        QLineEdit* file = nullptr;
        QPushButton* browse = nullptr;
        StoreSet set;
        std::string title;
    };

    void BuildUi();
    QWidget* BuildPicker(Side side, const char* label);
    QWidget* BuildButtons();
    void BuildTable();
    SourcePicker& Picker(Side side) { return side == Side::Left ? left_ : right_; }
    const SourcePicker& Picker(Side side) const { return side == Side::Left ? left_ : right_; }
    SourceKind KindOf(Side side) const;
    void BrowseClick(Side side);
    void ShowSourceControls();
    // A change of either source makes the rows shown stale: nothing may be written from them.
    void SourcesChanged();

    bool LoadSides();
    bool LoadSide(Side side);
    bool ReadDrive(StoreSet& into);
    void ReadIdentity();
    // The side that is the drive when exactly one is; the other is written into it.
    std::optional<Side> DriveSide() const;
    void RunWriteBack(Side from, const std::vector<WriteValue>& values);
    void TakeReadBack(Side driveSide);
    void ShowWriteResult();

    void ShowRows();
    void ShowCount();
    void ShowIdentity();
    void EnableButtons();
    QString AxisLabel() const;
    void SetStatusText(const std::string& text);

    TComm& comm_;
    CompareServices services_;
    SourcePicker left_, right_;
    StoreSet driveRead_;
    StoreTransfer transfer_;
    bool driveReadDone_ = false;
    DriveIdentityRead identity_;
    WriteBack writeBack_;
    std::vector<CompareRow> rows_;
    bool compared_ = false;

    QTableWidget* Table_Compare = nullptr;
    QCheckBox* Check_DifferencesOnly = nullptr;
    QLabel* Label_Count = nullptr;
    QLabel* Label_Drive = nullptr;
    QPushButton* Btn_Compare = nullptr;
    QPushButton* Btn_WriteToDrive = nullptr;
    QPushButton* Btn_ExportCsv = nullptr;
    QPushButton* Btn_Report = nullptr;
    QPushButton* Btn_Exit = nullptr;
    TiThreadTimers* ThreadTimers_Compare = nullptr;
    MdiActivation* activation_ = nullptr;
};
