// The compare window in the real program against the stand-in drive on a
// pty: the drive against a file, the rows under the filter, and the
// write-back of what differs with its read-back, when all arrives and when
// the drive keeps, refuses, falls silent or the user cancels.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/StatusFrm.h"
#include "compare/CompareForm.h"
#include "compare/CompareTexts.h"
#include "sim/PtyDrive.h"
#include "sim/RequestStream.h"
#include "store/ParameterFile.h"
#include "tests/support/AppSession.h"

namespace {

constexpr int kPatienceMs = 30000;

// The file holds the drive's set with three values changed.
const std::map<std::string, std::string> kFileChanges{
    {"004", "150"}, {"100", "250"}, {"513", "24321"}};

StoreSet DriveSet(PtyDrive& drive) {
    StoreSet set;
    drive.WithSim([&](DriveSim& sim) {
        for (int group = 0; group < kGroupCount; ++group)
            for (int number = 0; number < kSlotsPerGroup; ++number)
                set.Set(group, number + 1, sim.Slot(ParameterAddress(group, number)).value_or(""));
    });
    return set;
}

QString WriteChangedFile(PtyDrive& drive, const QTemporaryDir& dir) {
    StoreSet set = DriveSet(drive);
    for (const auto& [address, value] : kFileChanges)
        set.Set(address[0] - '0', std::stoi(address.substr(1)) + 1, value);
    const QString path = dir.filePath("changed.pf");
    const ParameterFile::Outcome saved = ParameterFile::Save(set, path);
    return saved.Ok() ? path : QString();
}

bool ResultShown(AppSession& s) {
    const QStringList texts = s.Boxes().Texts();
    return !texts.isEmpty() && (texts.last().startsWith(CompareText::NotVerifiedHead) ||
                                texts.last().endsWith(CompareText::AllVerified));
}

int VisibleRows(const QTableWidget* table) {
    int visible = 0;
    for (int row = 0; row < table->rowCount(); ++row) visible += table->isRowHidden(row) ? 0 : 1;
    return visible;
}

// Mnemonic + data of every request from `from` on ("CHP004150").
QStringList RequestsSince(AppSession& s, std::size_t from) {
    QStringList requests;
    const std::vector<std::string> frames = s.Requests();
    for (std::size_t i = from; i < frames.size(); ++i)
        if (const auto request = ParseRequest(frames[i]))
            requests << QString::fromStdString(std::string(request->mnemonic) +
                                               std::string(request->data));
    return requests;
}

// The program on line with the compare window open, the drive on the left
// and the changed file on the right, compared.
struct ComparedRig {
    explicit ComparedRig(DriveSim::Config config = {})
        : drive(DriveSim(std::move(config))), s(drive, {.answer = QMessageBox::Yes}) {}

    bool Compare() {
        if (!s.GoOnLine()) return false;
        window = s.Open<TFormCompare>("Parameter Compare");
        if (!window) return false;
        window->ChooseSource(Side::Left, SourceKind::Drive);
        window->ChooseSource(Side::Right, SourceKind::File, WriteChangedFile(drive, files));
        return s.ClickThroughProgress(window->findChild<QPushButton*>("Btn_Compare"), kPatienceMs);
    }

    bool Write() {
        return s.ClickThroughProgress(window->findChild<QPushButton*>("Btn_WriteToDrive"),
                                      kPatienceMs);
    }

    QTemporaryDir files;
    PtyDrive drive;
    AppSession s;
    TFormCompare* window = nullptr;
};

}  // namespace

class CompareFormTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void driveAgainstFileWritesBackOnlyWhatDiffers() {
        ComparedRig rig;
        QVERIFY(rig.Compare());
        auto* table = rig.window->findChild<QTableWidget*>("Table_Compare");
        QCOMPARE(VisibleRows(table), 3);
        QCOMPARE(rig.window->findChild<QLabel*>("Label_Count")->text(),
                 QString("3 of %1 differ").arg(table->rowCount()));
        QStringList shown;
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row)) shown << table->item(row, 0)->text();
        QCOMPARE(shown, (QStringList{"P0.04", "P1.00", "P5.13"}));
        rig.window->findChild<QCheckBox*>("Check_DifferencesOnly")->setChecked(false);
        QCOMPARE(VisibleRows(table), table->rowCount());

        const std::size_t before = rig.s.Requests().size();
        rig.s.Boxes().Clear();
        QVERIFY(rig.Write());
        QTRY_COMPARE_WITH_TIMEOUT(rig.s.Boxes().Texts().size(), 2, 5000);
        QCOMPARE(RequestsSince(rig.s, before),
                 (QStringList{"CHP004150", "CHP100250", "CHP51324321",
                              "STR000" + QString::fromStdString(DriveSet(rig.drive).At(0, 1)),
                              "SET004", "SET100", "SET513"}));
        QVERIFY(rig.s.Boxes().Texts()[0].startsWith(CompareText::ConfirmHead));
        QCOMPARE(rig.s.Boxes().Texts()[1], QString("3 values written and read back equal"));
        QCOMPARE(rig.s.Status(), QString("3 values written and read back equal"));
        for (const auto& [address, value] : kFileChanges) {
            std::optional<std::string> held;
            rig.drive.WithSim([&](DriveSim& sim) { held = sim.Slot(address); });
            QCOMPARE(held.value_or(""), value);
        }
        QCOMPARE(CountDiffering(rig.window->Rows()), 0);
    }

    // No drive needed: the defaults against a file, then the store window's set
    // (none open yet: the window says so), and the table as CSV.
    void filesCompareOffLineAndExportAsCsv() {
        QTemporaryDir files;
        PtyDrive drive;
        AppSession s(drive);
        auto* window = s.Open<TFormCompare>("Parameter Compare");
        QVERIFY(window);
        window->ChooseSource(Side::Left, SourceKind::Defaults);
        window->ChooseSource(Side::Right, SourceKind::File, WriteChangedFile(drive, files));
        window->Btn_CompareClick();
        QCOMPARE(CountDiffering(window->Rows()), 3);
        QVERIFY(!window->findChild<QPushButton*>("Btn_WriteToDrive")->isEnabled());
        const QString csv = files.filePath("rows.csv");
        QCOMPARE(window->SaveCsv(csv), QString());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("\xEF\xBB\xBFParameter,Name,Unit,Defaults,File: changed.pf,"));
        QCOMPARE(content.count("\r\n"), 4);  // the header and the three rows under the filter

        window->ChooseSource(Side::Right, SourceKind::StoreWindow);
        QVERIFY(window->Rows().empty());  // a new source: the old rows are gone
        window->Btn_CompareClick();
        QCOMPARE(s.Boxes().Texts(), QStringList{CompareText::NoStoreSet});
        QVERIFY(window->Rows().empty());
        QCOMPARE(s.Drive().RequestLog().size(), 0u);
    }

    // What the drive did with the write, and what the window must say of it.
    void aWriteThatDoesNotAllArriveSaysWhat_data() {
        QTest::addColumn<int>("drive");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("stillDiffering");  // what the drive holds afterwards
        QTest::newRow("keeps another value")
            << 0
            << QStringList{CompareText::NotVerifiedHead, "004 = 150: read back equal",
                           "100 = 250: written, the drive holds 200",
                           "513 = 24321: read back equal"}
            << QStringList{"P1.00"};
        QTest::newRow("refuses one value")
            << 1
            << QStringList{CompareText::NotVerifiedHead, "004 = 150: read back equal",
                           "100 = 250: refused by the drive", "513 = 24321: read back equal"}
            << QStringList{"P1.00"};
        QTest::newRow("falls silent")
            << 2
            << QStringList{CompareText::NotVerifiedHead, "004 = 150: no answer from the drive",
                           "100 = 250: not sent", "513 = 24321: not sent",
                           CompareText::StoreNotSent}
            << QStringList{"P0.04", "P1.00", "P5.13"};
        QTest::newRow("servo on") << 3
                                  << QStringList{CompareText::NotVerifiedHead,
                                                 "004 = 150: read back equal",
                                                 "100 = 250: read back equal",
                                                 "513 = 24321: read back equal",
                                                 CompareText::StoreRefusedServoOn}
                                  << QStringList{};  // taken, though not stored
    }

    void aWriteThatDoesNotAllArriveSaysWhat() {
        QFETCH(int, drive);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, stillDiffering);
        DriveSim::Config config;
        if (drive == 0) config.keptValues = {{"100", "200"}};
        if (drive == 1) config.refusedStores = {"100"};
        ComparedRig rig(config);
        QVERIFY(rig.Compare());
        if (drive == 2)
            rig.drive.WithSim([](DriveSim& sim) { sim.SetFailure({FailureMode::Silent}); });
        if (drive == 3) rig.drive.WithSim([](DriveSim& sim) { sim.SetServoOn(true); });
        rig.s.Boxes().Clear();
        QVERIFY(rig.Write());
        // The engine may have said why first (a time-out); the result comes last.
        QTRY_VERIFY_WITH_TIMEOUT(ResultShown(rig.s), 10000);
        QCOMPARE(rig.s.Boxes().Texts().last().split('\n'), lines);
        QCOMPARE(rig.s.Boxes().Boxes().last().kind, MessageService::Kind::Warning);
        QStringList differing;
        for (const CompareRow& row : rig.window->Rows())
            if (row.Differs()) differing << QString::fromStdString(row.shown);
        QCOMPARE(differing, stillDiffering);
    }

    // The progress window's cancel while the drive stalls on the second value:
    // nothing more goes out, and the result says what did and did not arrive.
    void cancelStopsTheWriteWhereItIs() {
        ComparedRig rig;
        QVERIFY(rig.Compare());
        const std::size_t before = rig.s.Requests().size();
        rig.drive.WithSim([](DriveSim& sim) {
            sim.SetFailure({FailureMode::Stall, 2, 3000});  // counted from here
        });
        rig.s.Boxes().Clear();
        // Cancel as soon as the second value is on its way.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = rig.s.Main().findChild<TFrm_Status*>();
            if (progress && rig.s.Requests().size() >= before + 2) progress->Btn_CancelClick();
        });
        watch.start(5);
        rig.Write();
        watch.stop();
        QTRY_VERIFY_WITH_TIMEOUT(ResultShown(rig.s), 5000);
        const QStringList lines = rig.s.Boxes().Texts().last().split('\n');
        QCOMPARE(lines,
                 (QStringList{CompareText::NotVerifiedHead,
                              "004 = 150: written, not read back (stopped)",
                              "100 = 250: sent, no answer before cancel", "513 = 24321: not sent",
                              CompareText::StoreNotSent, CompareText::Cancelled}));
        QCOMPARE(rig.s.Engine().LinkState, std::uint8_t(Idle));
        const QStringList sent = RequestsSince(rig.s, before);
        QCOMPARE(sent.first(), QString("CHP004150"));
        QVERIFY2(
            sent.size() >= 2 && sent.mid(1).count("CHP100250") == sent.size() - 1,
            qPrintable(sent.join(" ")));  // the second value, perhaps resent, and nothing after
    }
};

QTEST_MAIN(CompareFormTest)
#include "CompareFormTest.moc"
