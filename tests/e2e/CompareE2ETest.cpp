// The real application against the stand-in drive over a pseudo-terminal: the
// store saves the drive's set to a file, the parameter editor changes two
// values in the drive, the compare window finds exactly those two, writes the
// file's values back and finds none; its report, printed to PDF, lists them.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "compare/CompareForm.h"
#include "parameters/NumberEdit.h"
#include "parameters/Parameter.h"
#include "sim/PtyDrive.h"
#include "store/StoreForm.h"
#include "tests/support/AppSession.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToFile.h"

namespace {

constexpr int kPatienceMs = 30000;

std::string DriveSlot(PtyDrive& drive, const std::string& address) {
    std::string value;
    drive.WithSim([&](DriveSim& sim) { value = sim.Slot(address).value_or(""); });
    return value;
}

// Types `value` into the editor's value cell of `row`, as a user does.
void EditValue(TParameterFrm* editor, int row, const QString& value) {
    auto* grid = editor->findChild<QTableWidget*>("StringGrid_Para");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, TParameterFrm::kValueColumn)).center());
    QTest::keyClick(grid, Qt::Key_Return);
    auto* number = editor->findChild<NumberEdit*>("RxSpinEdit1");
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClicks(number, value);
    QTest::keyClick(number, Qt::Key_Return);
}

QStringList Differing(const TFormCompare* window) {
    QStringList shown;
    for (const CompareRow& row : window->Rows())
        if (row.Differs()) shown << QString::fromStdString(row.shown);
    return shown;
}

}  // namespace

class CompareE2ETest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void findsTheEditorsChangesWritesTheFileBackAndReportsThem() {
        QTemporaryDir files;
        PtyDrive drive;
        AppSession s(drive, {.answer = QMessageBox::Yes});
        QVERIFY(s.GoOnLine());

        // The store reads the drive and saves its set.
        auto* store = s.Open<TFormStore>("Store(Servo<->PC)");
        QVERIFY(store);
        store->ChangeDirectory(files.path());
        QVERIFY(
            s.ClickThroughProgress(store->findChild<QPushButton*>("Btn_ReadStore"), kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().ContinuationKind, 0, 5000);
        QTest::keyClicks(store->findChild<QLineEdit*>("Edit_FileName"), "before");
        QTest::mouseClick(store->findChild<QPushButton*>("Btn_PcToFileStore"), Qt::LeftButton);
        const QString file = files.filePath("before.pf");
        QVERIFY(QFile::exists(file));

        // The editor changes P0.04 and P1.00 in the drive.
        auto* editor = s.Open<TParameterFrm>("Parameter Set");
        QVERIFY(editor);
        QVERIFY(s.ClickThroughProgress(editor->findChild<QPushButton*>("Btn_ParameterRead"),
                                       kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().ContinuationKind, 0, 5000);
        const std::string before004 = DriveSlot(drive, "004");
        EditValue(editor, 4, "321");
        QTRY_COMPARE_WITH_TIMEOUT(DriveSlot(drive, "004"), std::string("321"), 5000);
        editor->findChild<QTabBar*>("TabControl_Para")->setCurrentIndex(1);
        QTRY_COMPARE(editor->SelectedGroup(), 1);
        QVERIFY(s.ClickThroughProgress(editor->findChild<QPushButton*>("Btn_ParameterRead"),
                                       kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(s.Engine().ContinuationKind, 0, 5000);
        EditValue(editor, 0, "77");
        QTRY_COMPARE_WITH_TIMEOUT(DriveSlot(drive, "100"), std::string("77"), 5000);

        // Drive against the file: exactly the two changes.
        auto* compare = s.Open<TFormCompare>("Parameter Compare");
        QVERIFY(compare);
        compare->ChooseSource(Side::Left, SourceKind::Drive);
        compare->ChooseSource(Side::Right, SourceKind::File, file);
        QVERIFY(
            s.ClickThroughProgress(compare->findChild<QPushButton*>("Btn_Compare"), kPatienceMs));
        QCOMPARE(Differing(compare), (QStringList{"P0.04", "P1.00"}));
        // The drive's motor and firmware are asked for after the compare; the
        // window shows them when they came.
        auto* identity = compare->findChild<QLabel*>("Label_Drive");
        QTRY_VERIFY_WITH_TIMEOUT(identity->text().contains("V1.20"), 5000);

        // The report, printed to PDF, lists them.
        const QString pdf = files.filePath("report.pdf");
        bool dialogSeen = false;
        PrintToFileWhenAsked(pdf, &dialogSeen);
        compare->Btn_ReportClick();
        QVERIFY(dialogSeen);
        QString error;
        const QStringList lines = PdfLines(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString text = lines.join('\n');
        QVERIFY2(text.contains("Commissioning report"), qPrintable(text));
        QVERIFY2(text.contains("NQV 50W") && text.contains("V1.20"), qPrintable(text));
        QStringList between;
        bool inBetween = false;
        for (const QString& line : lines) {
            // pdftotext gives "ff" as one ligature letter: match the heading without it.
            if (line.contains("between the two sides")) inBetween = true;
            if (inBetween && line.trimmed().contains(QRegularExpression("^P\\d\\.\\d\\d ")))
                between << line.simplified();
        }
        QCOMPARE(between.size(), 2);
        QVERIFY2(between[0].startsWith("P0.04") && between[0].contains("321") &&
                     between[0].contains(QString::fromStdString(before004)),
                 qPrintable(between[0]));
        QVERIFY2(between[1].startsWith("P1.00") && between[1].contains("77"),
                 qPrintable(between[1]));

        // The file's values go back; a fresh compare finds nothing.
        s.Boxes().Clear();
        QVERIFY(s.ClickThroughProgress(compare->findChild<QPushButton*>("Btn_WriteToDrive"),
                                       kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(s.Boxes().Texts().size(), 2, 5000);
        QCOMPARE(s.Boxes().Texts()[1], QString("2 values written and read back equal"));
        QCOMPARE(DriveSlot(drive, "004"), before004);
        QVERIFY(
            s.ClickThroughProgress(compare->findChild<QPushButton*>("Btn_Compare"), kPatienceMs));
        QCOMPARE(Differing(compare), QStringList{});
    }
};

QTEST_MAIN(CompareE2ETest)
#include "CompareE2ETest.moc"
