// The real application against the stand-in drive over a pseudo-terminal: the
// store window reads the drive, saves the set, the parameter editor changes
// the drive, the store loads the file, writes it back and reads again; then
// the list is printed to a PDF file through the system's print dialog.

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "parameters/Catalogue.h"
#include "parameters/NumberEdit.h"
#include "parameters/Parameter.h"
#include "sim/PtyDrive.h"
#include "store/ParameterFile.h"
#include "store/StoreForm.h"
#include "tests/support/AppSession.h"
#include "tests/support/PdfText.h"
#include "tests/support/PrintToFile.h"

namespace {

// Upper bound in milliseconds given to each ClickThroughProgress below, so a transfer whose
// progress window never closes fails the test instead of blocking it.
constexpr int kPatienceMs = 30000;

// Snapshot of every catalogue address taken inside one WithSim call; a slot the drive does not
// hold becomes an empty string, so two snapshots compare equal only when every address matches.
std::map<std::string, std::string> DriveSlots(PtyDrive& drive) {
    std::map<std::string, std::string> held;
    drive.WithSim([&](DriveSim& sim) {
        for (const std::string& address : AllAddresses())
            held[address] = sim.Slot(address).value_or("");
    });
    return held;
}

}  // namespace

class StoreE2ETest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    // The order matters: the set is saved before the editor changes slot 004, so the write-back
    // turning 004 from 200 back to 150.5 proves the file's values were sent.
    void readSaveChangeLoadWriteBackReadAgainPrint() {
        QTemporaryDir files;
        PtyDrive drive;
        // Known values to trace later: 004 is the editor's ParameterValue(0, 5), and 513 shows up
        // as P5.13 in the printed list.
        drive.WithSim([](DriveSim& sim) {
            sim.SetSlot("513", "24321");
            sim.SetSlot("004", "150.5");
        });
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        TComm& engine = s.Engine();

        auto* store = s.Open<TFormStore>("Store(Servo<->PC)");
        QVERIFY(store);
        // Wait until the engine reports the store as the active window before pressing any of its
        // buttons.
        QTRY_COMPARE(engine.ActiveWindow, std::int32_t(StoreActive));
        QMdiSubWindow* sub = s.Main().MdiArea()->subWindowList().front();
        // The new subwindow must sit centred in the MDI viewport, allowing two pixels for
        // rounding.
        QVERIFY((sub->geometry().center() - s.Main().MdiArea()->viewport()->rect().center())
                    .manhattanLength() <= 2);
        // Opening the store again hands back the same window instead of a second one.
        QCOMPARE(s.Open<TFormStore>("Store(Servo<->PC)"), store);  // one store window only
        QCOMPARE(s.Main().findChildren<TFormStore*>().size(), 1);
        // A fresh temporary directory, so the file list later holds only the file saved here.
        store->ChangeDirectory(files.path());

        // Read and save.
        const auto original = DriveSlots(drive);
        QVERIFY2(
            s.ClickThroughProgress(store->findChild<QPushButton*>("Btn_ReadStore"), kPatienceMs),
            "the progress window did not close by itself");
        // The progress window may close just before the last reply; the read is over only when
        // ContinuationKind is back to 0.
        QTRY_COMPARE_WITH_TIMEOUT(engine.ContinuationKind, 0, 5000);
        // Retrying on one slot gives late replies time to land before the loop compares every slot
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(store->StoreValues().At(6, 19), original.at("618"), 5000);
        for (int group = 0; group < kGroupCount; ++group) {
            for (int number = 0; number < kSlotsPerGroup; ++number)
                QCOMPARE(store->StoreValues().At(group, number + 1),
                         original.at(ParameterAddress(group, number)));
        }
        // Reference copy for the load and for the final read.
        const StoreSet saved = store->StoreValues();
        auto* name = store->findChild<QLineEdit*>("Edit_FileName");
        // Typed without an extension: the save adds ".pf", and an empty box list means it raised
        // no message.
        QTest::keyClicks(name, "drive1");
        QTest::mouseClick(store->findChild<QPushButton*>("Btn_PcToFileStore"), Qt::LeftButton);
        QCOMPARE(s.Boxes().Texts(), QStringList{});
        QVERIFY(QFile::exists(files.filePath("drive1.pf")));

        // Change the drive through the parameter editor.
        auto* editor = s.Open<TParameterFrm>("Parameter Set");
        QVERIFY(editor);
        QTRY_COMPARE(engine.ActiveWindow, std::int32_t(EditorActive));
        QVERIFY(s.ClickThroughProgress(editor->findChild<QPushButton*>("Btn_ParameterRead"),
                                       kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(engine.ContinuationKind, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(editor->ParameterValue(0, 5), std::string("150.5"), 5000);
        // The editor's read went to the editor's table, so the store's values must not have
        // changed.
        QCOMPARE(store->StoreValues(), saved);  // the editor's read went to the editor
        auto* grid = editor->findChild<QTableWidget*>("StringGrid_Para");
        // Row index 4 holds address 004; Return opens the NumberEdit, its text is replaced with
        // 200, and Return commits it to the drive.
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {},
            grid->visualItemRect(grid->item(4, TParameterFrm::kValueColumn)).center());
        QTest::keyClick(grid, Qt::Key_Return);
        auto* number = editor->findChild<NumberEdit*>("RxSpinEdit1");
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClicks(number, "200");
        QTest::keyClick(number, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(DriveSlots(drive).at("004"), std::string("200"), 5000);

        // Load the file, write it back.
        s.Activate(store);
        QTRY_COMPARE(engine.ActiveWindow, std::int32_t(StoreActive));
        auto* list = store->findChild<QListView*>("FileListBox1");
        // Only drive1.pf is listed; double-clicking it loads the saved set into the store.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        const QRect file = list->visualRect(list->model()->index(0, 0, list->rootIndex()));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, file.center());
        QCOMPARE(store->StoreValues(), saved);
        QVERIFY(s.ClickThroughProgress(store->findChild<QPushButton*>("Btn_PcToServoStore"),
                                       kPatienceMs));
        // The write reports completion both in a message box and in the status bar, and the drive
        // is back at the first snapshot.
        QCOMPARE(s.Boxes().Texts(), QStringList{"Procedure (PC -> Servo) is complete!"});
        QCOMPARE(s.Status(), QString("Procedure (PC -> Servo) is complete"));
        QCOMPARE(DriveSlots(drive), original);

        // Read again: the drive holds the saved set.
        QVERIFY(
            s.ClickThroughProgress(store->findChild<QPushButton*>("Btn_ReadStore"), kPatienceMs));
        QTRY_COMPARE_WITH_TIMEOUT(engine.ContinuationKind, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(store->StoreValues(), saved, 5000);

        // Print the list to a PDF file.
        const QString pdf = files.filePath("list.pdf");
        bool dialogSeen = false;
        // Armed before the click so the print dialog is answered with the PDF path; dialogSeen
        // shows afterwards that the dialog really opened.
        PrintToFileWhenAsked(pdf, &dialogSeen);
        store->Print_StartClick();
        QVERIFY(dialogSeen);
        QVERIFY(QFile::exists(pdf));
        QString error;
        const QStringList listed = PdfLinesStartingWith(pdf, "P0.", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(listed.size(), 20);
        QVERIFY2(listed[0].startsWith("P0.00 : " + QString::fromStdString(original.at("000"))),
                 qPrintable(listed[0]));
        QVERIFY2(listed[13].contains("P5.13 : 24321"), qPrintable(listed[13]));
        QVERIFY(listed[19].startsWith("P0.19 :"));
        // The one box is still the write's completion message: printing added none.
        QCOMPARE(s.Boxes().Texts().size(), 1);
    }
};

QTEST_MAIN(StoreE2ETest)
#include "StoreE2ETest.moc"
