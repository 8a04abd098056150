// The compare window's controls: the two source pickers on top, the table of
// rows in the middle, the count, the filter and the buttons below.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "compare/CompareExport.h"
#include "compare/CompareForm.h"
#include "compare/CompareTexts.h"
#include "widgets/WindowHints.h"

namespace {

// The order of the cells and header labels in ShowRows; kColumns, 7, sets the table's column
// count.
enum Column { ColParameter, ColName, ColUnit, ColLeft, ColRight, ColVerdict, ColChange, kColumns };

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(26);
    return button;
}

// Equal gives an invalid QColor, which ShowRows takes as "keep the default background". Both
// one-sided verdicts share one colour.
QColor VerdictColour(Verdict verdict) {
    switch (verdict) {
        case Verdict::Equal:
            return {};
        case Verdict::Different:
            return QColor(255, 232, 163);
        case Verdict::OnlyLeft:
        case Verdict::OnlyRight:
            return QColor(204, 224, 255);
        case Verdict::OutOfRange:
            return QColor(255, 199, 199);
    }
    return {};
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

void TFormCompare::BuildUi() {
    // Builds the widgets in an order that matters: Label_Drive and Table_Compare must exist before
    // the layout adds them, and ShowIdentity comes last because it writes into Label_Drive.
    setObjectName("FormCompare");
    setWindowTitle(CompareText::WindowTitle);
    resize(900, 500);
    // Set as a property on the window.
    setProperty(kCentreInArea, true);

    auto* pickers = new QHBoxLayout;
    pickers->addWidget(BuildPicker(Side::Left, "Left"), 1);
    pickers->addWidget(BuildPicker(Side::Right, "Right"), 1);

    Label_Drive = new QLabel(this);
    Label_Drive->setObjectName("Label_Drive");
    BuildTable();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(pickers);
    layout->addWidget(Label_Drive);
    layout->addWidget(Table_Compare, 1);
    layout->addWidget(BuildButtons());
    ShowIdentity();
}

QWidget* TFormCompare::BuildPicker(Side side, const char* label) {
    SourcePicker& picker = Picker(side);
    auto* box = new QWidget(this);
    picker.kind = new QComboBox(box);
    picker.kind->setObjectName(QString("Combo_%1Source").arg(label));
    for (SourceKind kind : kSourceKinds) picker.kind->addItem(Text(SourceKindName(kind)));
    // In kSourceKinds order, the left side starts as the drive and the right as a file. This is
    // set before the signals are connected, so SourcesChanged doesn't run while Btn_WriteToDrive,
    // which it enables, doesn't exist yet.
    picker.kind->setCurrentIndex(side == Side::Left ? 0 : 1);
    picker.file = new QLineEdit(box);
    picker.file->setObjectName(QString("Edit_%1File").arg(label));
    // Given an empty name here and its real one on the next line.
    picker.browse = Button(CompareText::Browse, "", box);
    picker.browse->setObjectName(QString("Btn_%1Browse").arg(label));
    picker.browse->setFixedWidth(32);
    // Every change of kind, and every character typed in the file box, runs SourcesChanged.
    connect(picker.kind, &QComboBox::currentIndexChanged, this, &TFormCompare::SourcesChanged);
    connect(picker.file, &QLineEdit::textChanged, this, &TFormCompare::SourcesChanged);
    // side is captured by value, so each picker's button browses for its own side.
    connect(picker.browse, &QPushButton::clicked, this, [this, side] { BrowseClick(side); });

    // Laid out as the label in column 0, the kind combo across columns 1 and 2, and the file box
    // with its button below; the file box takes the spare width.
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new QLabel(side == Side::Left ? CompareText::ReportLeft : CompareText::ReportRight, box), 0,
        0);
    layout->addWidget(picker.kind, 0, 1, 1, 2);
    layout->addWidget(picker.file, 1, 1);
    layout->addWidget(picker.browse, 1, 2);
    layout->setColumnStretch(1, 1);
    return box;
}

void TFormCompare::BuildTable() {
    // The row count and the header labels are set later, by ShowRows.
    Table_Compare = new QTableWidget(0, kColumns, this);
    Table_Compare->setObjectName("Table_Compare");
    // A read-only table that selects whole rows, without row numbers, with the last column
    // stretched and no wrapping.
    Table_Compare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table_Compare->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table_Compare->verticalHeader()->hide();
    Table_Compare->verticalHeader()->setDefaultSectionSize(20);
    Table_Compare->horizontalHeader()->setStretchLastSection(true);
    Table_Compare->setWordWrap(false);
}

QWidget* TFormCompare::BuildButtons() {
    auto* bar = new QWidget(this);
    Check_DifferencesOnly = new QCheckBox(CompareText::DifferencesOnly, bar);
    Check_DifferencesOnly->setObjectName("Check_DifferencesOnly");
    // The filter starts on, and is set before the toggled signal is connected.
    Check_DifferencesOnly->setChecked(true);
    Label_Count = new QLabel(bar);
    Label_Count->setObjectName("Label_Count");
    Btn_Compare = Button(CompareText::CompareButton, "Btn_Compare", bar);
    Btn_WriteToDrive = Button(CompareText::WriteButton, "Btn_WriteToDrive", bar);
    Btn_ExportCsv = Button(CompareText::CsvButton, "Btn_ExportCsv", bar);
    Btn_Report = Button(CompareText::ReportButton, "Btn_Report", bar);
    Btn_Exit = Button(CompareText::ExitButton, "Btn_Exit", bar);
    connect(Check_DifferencesOnly, &QCheckBox::toggled, this,
            &TFormCompare::Check_DifferencesOnlyClick);
    connect(Btn_Compare, &QPushButton::clicked, this, &TFormCompare::Btn_CompareClick);
    connect(Btn_WriteToDrive, &QPushButton::clicked, this, &TFormCompare::Btn_WriteToDriveClick);
    connect(Btn_ExportCsv, &QPushButton::clicked, this, &TFormCompare::Btn_ExportCsvClick);
    connect(Btn_Report, &QPushButton::clicked, this, &TFormCompare::Btn_ReportClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &TFormCompare::Btn_ExitClick);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Check_DifferencesOnly);
    layout->addWidget(Label_Count, 1);
    for (QPushButton* button : {Btn_Compare, Btn_WriteToDrive, Btn_ExportCsv, Btn_Report, Btn_Exit})
        layout->addWidget(button);
    return bar;
}

// A file side shows its name box and browse button; the others have no use for them.
void TFormCompare::ShowSourceControls() {
    for (Side side : {Side::Left, Side::Right}) {
        const bool file = KindOf(side) == SourceKind::File;
        Picker(side).file->setEnabled(file);
        Picker(side).browse->setEnabled(file);
    }
    // The button states depend on the sources as well.
    EnableButtons();
}

void TFormCompare::SourcesChanged() {
    ShowSourceControls();
    // Before any comparison, only the controls need updating; after one, the rows are dropped and
    // the buttons that need them are disabled.
    if (!compared_) return;
    compared_ = false;
    rows_.clear();
    ShowRows();
}

void TFormCompare::ShowRows() {
    const auto header = [this](Side side) {
        const SourcePicker& picker = Picker(side);
        // The header shows the loaded title after a comparison and the source kind's name before
        // one.
        return Text(compared_ ? picker.title : SourceKindName(KindOf(side)));
    };
    Table_Compare->setHorizontalHeaderLabels({CompareText::ColumnParameter, CompareText::ColumnName,
                                              CompareText::ColumnUnit, header(Side::Left),
                                              header(Side::Right), CompareText::ColumnVerdict,
                                              CompareText::ColumnChange});
    // The table is rebuilt from rows_ each time; an empty rows_ clears it.
    Table_Compare->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const CompareRow& row = rows_[static_cast<std::size_t>(r)];
        // Every row must have its def set, because its name and unit are read through it.
        const QStringList cells{Text(row.shown),      Text(row.def->name),
                                Text(row.def->unit),  Text(row.left),
                                Text(row.right),      Text(VerdictText(row.verdict)),
                                Text(ChangeText(row))};
        const QColor colour = VerdictColour(row.verdict);
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (colour.isValid()) item->setBackground(colour);
            // The change text can be longer than its column, so it is also the cell's tooltip.
            if (c == ColChange) item->setToolTip(cells[c]);
            Table_Compare->setItem(r, c, item);
        }
    }
    Table_Compare->resizeColumnsToContents();
    // The name column is auto-sized but held to at most 220 px.
    Table_Compare->setColumnWidth(ColName, std::min(Table_Compare->columnWidth(ColName), 220));
    // Applies the filter to the rows just rebuilt.
    Check_DifferencesOnlyClick();
    ShowCount();
    EnableButtons();
}

void TFormCompare::Check_DifferencesOnlyClick() {
    const bool onlyDiffering = Check_DifferencesOnly->isChecked();
    // When unchecked, every row is shown again.
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        Table_Compare->setRowHidden(r,
                                    onlyDiffering && !rows_[static_cast<std::size_t>(r)].Differs());
}

void TFormCompare::ShowCount() {
    // Before a comparison, this prompts the user to choose sources instead of giving a count.
    Label_Count->setText(compared_ ? Text(DifferCountText(rows_)) : CompareText::NotCompared);
}

void TFormCompare::ShowIdentity() {
    const auto known = [](const std::string& text) {
        // An empty motor name or firmware is shown as "not read".
        return text.empty() ? QString(CompareText::ReportUnknown) : Text(text);
    };
    Label_Drive->setText(QString("%1: %2    %3: %4    %5: %6")
                             .arg(CompareText::ReportMotor, known(comm_.DriveMotorName),
                                  CompareText::ReportVersion, known(comm_.DriveVersion),
                                  CompareText::ReportAxis, AxisLabel()));
}

void TFormCompare::EnableButtons() {
    // Writing needs a comparison and exactly one drive side; export and report need only a
    // comparison.
    Btn_WriteToDrive->setEnabled(compared_ && DriveSide().has_value());
    Btn_ExportCsv->setEnabled(compared_);
    Btn_Report->setEnabled(compared_);
}
