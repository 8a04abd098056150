// The alarm history window on a real engine and the stand-in drive in
// process: the table it fills from EHY, the clear, the selector chain, LOAD
// with its DIE requests and plotted channels, and how its table is painted.

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "alarms/ErrorDisplayForm.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "protocol/Frame.h"
#include "sim/SimLink.h"
#include "widgets/HangulFont.h"
#include "widgets/MessageService.h"
#include "widgets/Plot.h"

namespace {

// Records status text and warnings for the tests to check, and runs a pause's continuation at once
// so no test waits on a real delay.
class RecordingHooks : public IEngineHooks {
  public:
    void SetStatusText(const std::string& text) override { status = text; }
    void SetCommLed(bool) override {}
    void SetTimeoutTimer(bool) override {}
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void RestoreCursor() override {}
    void StartPause(int, std::function<void()> then) override { then(); }
    std::string status;
    std::vector<std::string> warnings;
};

// With initialised false the drive's alarm memory is left uninitialised, which the first history
// row expects to show as a status message.
DriveSim::Config DriveOn(ManualSimClock& clock, bool initialised = true) {
    DriveSim::Config config;
    config.clock = clock.Clock();
    config.alarmMemoryInitialised = initialised;
    return config;
}

// An alarm history window on an engine whose port is the stand-in drive.
struct Rig {
    // Members are built in declaration order: clock before the sim that reads it, sim before the
    // port wrapping it, port and hooks before comm, and the form last in the body; reordering the
    // fields hands an unbuilt object on.
    explicit Rig(bool initialised = true) : sim(DriveOn(clock, initialised)) {
        // Set before the form exists, so timers the form creates take the manual mode; the tests
        // then drive them only with Fire.
        TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
        form = std::make_unique<TForm_ErrorDisplay>(comm);
        form->show();
    }

    template <typename T>
    T* Find(const char* name) const {
        return form->findChild<T*>(name);
    }
    QTableWidget* Grid() const { return Find<QTableWidget>("StringGrid_ErrorHistory"); }
    QString Cell(int row, int column) const { return Grid()->item(row, column)->text(); }
    Plot* Graph() const { return Find<Plot>("Plot_Error"); }
    QComboBox* Combo(int n) const {
        return Find<QComboBox>(qPrintable(QString("ComboBox%1").arg(n)));
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    TiThreadTimers* Timers() const { return Find<TiThreadTimers>("ThreadTimers_Error"); }
    QString Note() const { return Find<QLabel>("Label_LoadNote")->text(); }

    // The requests the drive received, as mnemonic + data.
    QStringList Requests() const {
        // Frames that ParseRequest rejects are left out of the list.
        QStringList requests;
        for (const std::string& frame : sim.Requests())
            if (auto request = ParseRequest(frame))
                requests << QString::fromStdString(std::string(request->mnemonic) +
                                                   std::string(request->data));
        return requests;
    }
    // Feeds the port's pending frames to the engine; tests overwrite pending first to put a
    // different reply in the drive's place.
    void Deliver() { port.Deliver(comm); }
    // Timer ticks of the load, each followed by the replies that came in, until it stops.
    int RunLoad(int limit = 20) {
        // The limit ends the loop even if a load never turns timer 1 off; the tick count is
        // returned.
        int ticks = 0;
        while (Timers()->Enabled(1) && ticks < limit) {
            Timers()->Fire(1);
            Deliver();
            ++ticks;
        }
        return ticks;
    }

    ManualSimClock clock;
    DriveSim sim;
    SimLink port{sim};
    RecordingHooks hooks;
    TComm comm{port, hooks};
    std::unique_ptr<TForm_ErrorDisplay> form;
};

}  // namespace

class ErrorDisplayFormTest : public QObject {
    Q_OBJECT
  private slots:
    // A non-empty message from MissingHangulFontMessage fails the suite before any test runs.
    void initTestCase() {
        const QString missing = MissingHangulFontMessage();
        if (!missing.isEmpty()) QFAIL(qPrintable(missing));
    }

    // Item 6 has the same text in all three selectors, and only the first selector starts enabled.
    void createdWithHeadingsAndNothingToLoad() {
        Rig rig;
        QCOMPARE(rig.form->windowTitle(), QString("Error Display"));
        QCOMPARE(rig.form->size(), QSize(578, 578));
        QCOMPARE(rig.Cell(0, 0), QString("NO"));
        QCOMPARE(rig.Cell(0, 1), QString("Error NO"));
        QCOMPARE(rig.Cell(0, 2), QString("Error Name"));
        for (int row = 1; row <= 8; ++row) QCOMPARE(rig.Cell(row, 0), QString::number(row));
        QCOMPARE(rig.Grid()->columnWidth(2), 302);
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(rig.Combo(n)->count(), 9);
            QCOMPARE(rig.Combo(n)->currentIndex(), 0);
            QCOMPARE(rig.Combo(n)->itemText(6), QString("Position error[Pulse]"));
        }
        QVERIFY(rig.Combo(1)->isEnabled());
        QVERIFY(!rig.Combo(2)->isEnabled());
        QVERIFY(!rig.Combo(3)->isEnabled());
        QVERIFY(!rig.Button("Btn_ErrorLoadD")->isEnabled());
        QCOMPARE(rig.Graph()->ChannelCount(), 0);
        QCOMPARE(rig.Button("Btn_Exit")->toolTip(), QString::fromUtf8("종료 합니다."));
        // The form registers itself in comm.AlarmHistoryRef and clears it again when destroyed.
        QCOMPARE(rig.comm.AlarmHistoryRef, rig.form.get());
        rig.form.reset();
        QCOMPARE(rig.comm.AlarmHistoryRef, nullptr);
    }

    // The form is released to the MDI area, which deletes it when it goes out of scope; area is
    // declared after rig, so that happens while comm is still alive for the form to clear its
    // reference. QTRY_COMPARE polls because activation arrives through the event loop.
    void activationInTheMdiAreaMakesItTheActiveWindow() {
        Rig rig;
        QMdiArea area;
        area.show();
        auto* form = rig.form.release();
        QMdiSubWindow* sub = area.addSubWindow(form);
        sub->show();
        area.setActiveSubWindow(sub);
        QTRY_COMPARE(rig.comm.ActiveWindow, std::int32_t(AlarmHistoryActive));
    }

    // The drive's history as the rows show it; "FF" stops the filling.
    void historyRowsFromTheDrive_data() {
        // Each column is fetched by name in historyRowsFromTheDrive, so names and types must match
        // there.
        QTest::addColumn<bool>("initialised");    // the drive's alarm memory
        QTest::addColumn<QList<int>>("alarms");   // raised in this order
        QTest::addColumn<QString>("reply");       // instead of the drive's own; empty: none
        QTest::addColumn<QList<int>>("oldRows");  // rows that hold "old" / "kept" before
        QTest::addColumn<QStringList>("codes");   // column 1 of rows 1.. afterwards
        QTest::addColumn<QStringList>("names");   // column 2 of rows 1.. afterwards
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("commError");
        const QString none = QString::fromStdString(AlarmNames[0]);
        // Raised 21, 22, 50 shows as 50, 22, 21: newest first; rows 4 to 8 keep their earlier
        // text.
        QTest::newRow("memory never initialised: FF after three")
            << false << QList<int>{21, 22, 50} << QString() << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
            << QStringList{"50", "22", "21", "old", "old", "old", "old", "old"}
            << QStringList{"Over Speed Error",
                           QString::fromStdString(AlarmNames[22]),
                           "Instant Overload",
                           "kept",
                           "kept",
                           "kept",
                           "kept",
                           "kept"}
            << "Memory area not Initializing!!!" << 0;
        // All eight rows show "None" with the name AlarmNames holds for code 0.
        QTest::newRow("empty history")
            << true << QList<int>{} << QString() << QList<int>{} << QStringList(8, "None")
            << QStringList(8, none) << QString() << 0;
        // Slot two holds "x1": row 1 is still filled, row 2 keeps its earlier text, and CommError
        // ends at 2.
        QTest::newRow("a code that is no number")
            << true << QList<int>{} << "EHY21&x1&00&00&00&00&00&00" << QList<int>{2}
            << QStringList{"21", "old"} << QStringList{"Instant Overload", "kept"} << QString()
            << 2;
        // Only rows 1 and 2 are checked: alarm 7 in row 1 and "None" after it.
        QTest::newRow("leading zeros go")
            << true << QList<int>{7} << QString() << QList<int>{} << QStringList{"7", "None"}
            << QStringList{QString::fromStdString(AlarmNames[7]), none} << QString() << 0;
    }

    void historyRowsFromTheDrive() {
        QFETCH(bool, initialised);
        QFETCH(QList<int>, alarms);
        QFETCH(QString, reply);
        QFETCH(QList<int>, oldRows);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, names);
        QFETCH(QString, status);
        QFETCH(int, commError);
        Rig rig(initialised);
        for (int code : alarms) rig.sim.SetAlarm(code);
        for (int row : oldRows) rig.form->SetHistoryRow(row, "old", "kept");
        QTest::mouseClick(rig.Button("Btn_ErrorHistoryLoad"), Qt::LeftButton);
        // The click sends only EHY* and leaves the link awaiting data until Deliver.
        QCOMPARE(rig.Requests(), QStringList{"EHY*"});
        QCOMPARE(rig.comm.LinkState, std::uint8_t(AwaitData));
        // A non-empty reply column replaces the drive's answer with an 'R' frame built from it.
        if (!reply.isEmpty()) rig.port.pending = {Frame::BuildReply('R', reply.toStdString())};
        rig.Deliver();
        for (int row = 1; row <= codes.size(); ++row) {
            QCOMPARE(rig.Cell(row, 1), codes[row - 1]);
            QCOMPARE(rig.Cell(row, 2), names[row - 1]);
        }
        QCOMPARE(QString::fromStdString(rig.hooks.status), status);
        QCOMPARE(rig.comm.CommError, commError);
    }

    // The message comes at once; the history is read once the drive has acknowledged.
    void clearTellsTheUserThenReadsTheEmptyHistory() {
        Rig rig;
        rig.sim.SetAlarm(21);
        rig.sim.SetAlarm(0);
        MessageCapture boxes;
        QTest::mouseClick(rig.Button("Btn_ErrorHistoryClear"), Qt::LeftButton);
        QCOMPARE(boxes.Texts(), QStringList{QString::fromUtf8("Error data가 삭제 되었습니다..")});
        QCOMPARE(boxes.Boxes().front().kind, MessageService::Kind::Information);
        QCOMPARE(rig.Requests(), QStringList{"ETC09"});
        // Fired before the acknowledge is delivered, timer 2 sends nothing more.
        rig.Timers()->Fire(2);
        QCOMPARE(rig.Requests().size(), 1);  // the acknowledge is still on its way
        rig.Deliver();
        QCOMPARE(rig.comm.LinkState, std::uint8_t(Idle));
        // With the link Idle, the next tick of timer 2 sends EHY* and turns timer 2 off.
        rig.Timers()->Fire(2);
        QCOMPARE(rig.Requests(), (QStringList{"ETC09", "EHY*"}));
        QVERIFY(!rig.Timers()->Enabled(2));
        rig.Deliver();
        QCOMPARE(rig.Cell(1, 1), QString("None"));
        QVERIFY(rig.hooks.status.empty());
    }

    void clearingASelectorClearsAndDisablesTheOnesAfterIt() {
        Rig rig;
        // Index 5 titles its channel "Speed feedback[RPM]" and index 1 "U-phase current[A]", as
        // checked below.
        rig.Combo(1)->setCurrentIndex(5);
        QVERIFY(rig.Combo(2)->isEnabled());
        QVERIFY(!rig.Combo(3)->isEnabled());
        rig.Combo(2)->setCurrentIndex(1);
        QVERIFY(rig.Combo(3)->isEnabled());
        QCOMPARE(rig.Graph()->ChannelCount(), 2);
        QCOMPARE(rig.Graph()->ChannelTitle(0), QString("Speed feedback[RPM]"));
        QCOMPARE(rig.Graph()->ChannelTitle(1), QString("U-phase current[A]"));
        QVERIFY(rig.Button("Btn_ErrorLoadD")->isEnabled());

        // Back to index 0 in selector 1: selector 2 resets, 2 and 3 and LOAD disable, all channels
        // go, and the value axis returns to 0 to 0.1.
        rig.Combo(1)->setCurrentIndex(0);
        QCOMPARE(rig.Combo(2)->currentIndex(), 0);
        QVERIFY(!rig.Combo(2)->isEnabled());
        QVERIFY(!rig.Combo(3)->isEnabled());
        QVERIFY(!rig.Button("Btn_ErrorLoadD")->isEnabled());
        QCOMPARE(rig.Graph()->ChannelCount(), 0);
        QCOMPARE(rig.Graph()->YRange(PlotAxis::Y1), std::make_pair(0.0, 0.1));
    }

    // 30 samples recorded: one DIE, plotted on channel 0 from 1 ms to 30 ms at phase 3.
    void loadWithOneSelectorPlotsItsReplyOnChannelZero() {
        Rig rig;
        // 29.5 ms of drive time before the alarm leaves exactly 30 recorded samples.
        rig.clock.Advance(0.0295);
        rig.sim.SetAlarm(21);
        QCOMPARE(rig.sim.AlarmHistory().SampleCount(), std::size_t(30));
        rig.Combo(1)->setCurrentIndex(5);
        QTest::mouseClick(rig.Button("Btn_ErrorLoadD"), Qt::LeftButton);
        QVERIFY(rig.Timers()->Enabled(1));
        // The load is paced by timer 1 at a 10 ms interval.
        QCOMPARE(rig.Timers()->Interval(1), 10);
        rig.Timers()->Fire(1);
        // Selector 1 at index 5 gives DIE0500, its code "05" followed by "00".
        QCOMPARE(rig.Requests(), QStringList{"DIE0500"});
        rig.Deliver();
        rig.Timers()->Fire(1, 2);  // phases 1 and 2 find nothing selected
        QCOMPARE(rig.Graph()->PointCount(0), 0);
        QCOMPARE(rig.form->LoadSequence().Phase(), 3);
        // Points only land when the last phase ends the load: timer 1 stops, channel 0 gets its 30
        // points and no further request goes out.
        rig.Timers()->Fire(1);
        QVERIFY(!rig.Timers()->Enabled(1));
        QCOMPARE(rig.Graph()->PointCount(0), 30);
        QCOMPARE(rig.Requests(), QStringList{"DIE0500"});
        const auto [from, to] = rig.Graph()->XRange();
        QVERIFY(qAbs(to - 0.030) < 1e-9);
        QVERIFY(qAbs(from - 0.0) < 1e-9);
        QVERIFY(rig.Note().isEmpty());
    }

    void loadPlotsEachQuantityOnItsChannelAndNotesWhatItLeftOut() {
        Rig rig;
        // One second of drive time, so the history holds enough samples for channel 0 to reach the
        // 50-point cap.
        rig.clock.Advance(1.0);
        rig.sim.SetAlarm(21);
        rig.Combo(1)->setCurrentIndex(7);
        rig.Combo(2)->setCurrentIndex(6);
        rig.Combo(3)->setCurrentIndex(1);
        rig.form->Btn_ErrorLoadDClick();
        rig.Timers()->Fire(1);
        rig.Deliver();
        rig.Timers()->Fire(1);
        // The second reply is replaced: 62 samples, one of them no number.
        QCOMPARE(rig.Requests().back(), QString("DIE0600"));
        // "x&2&...&62" makes 62 slots with the first unreadable: 50 are kept, 12 are dropped, and
        // 49 of the kept ones are points on channel 1.
        std::string long_value = "x";
        for (int i = 2; i <= 62; ++i) long_value += "&" + std::to_string(i);
        rig.port.pending = {Frame::BuildReply('R', "DIE" + long_value)};
        rig.Deliver();
        rig.Timers()->Fire(1);
        // The third exchange fails.
        rig.port.pending = {std::string(1, Frame::NAK)};
        rig.Deliver();
        rig.RunLoad();
        // Exactly three requests, one per selector in order, with none retried after the NAK.
        QCOMPARE(rig.Requests().mid(0), (QStringList{"DIE0700", "DIE0600", "DIE0100"}));
        QCOMPARE(rig.Graph()->PointCount(0), 50);
        QCOMPARE(rig.Graph()->PointCount(1), 49);
        QCOMPARE(rig.Graph()->PointCount(2), 0);
        QVERIFY2(rig.Note().contains("Position error[Pulse]: 12 samples after the 50th not shown"),
                 qPrintable(rig.Note()));
        QVERIFY(rig.Note().contains("Position error[Pulse]: 1 samples that are not numbers"));
        QVERIFY(rig.Note().contains("U-phase current[A]: no data"));
        // The value axis shows the loaded curves, not the empty initial range.
        const auto [low, high] = rig.Graph()->YRange(PlotAxis::Y1);
        // The range must take in channel 1's 2 to 62 and channel 0's 311, the DC-link value seen
        // in loadedAlarmDataFeedsThePlot.
        QVERIFY(low < 2 && high > 311);

        rig.form->Btn_ErrorLoadDClick();  // again: the notes and points start over
        QVERIFY(rig.Note().isEmpty());
        QCOMPARE(rig.Graph()->PointCount(0), 0);
        rig.Timers()->Fire(1);
        // A selector changed meanwhile: the load ends, nothing lands under the new titles.
        rig.Combo(3)->setCurrentIndex(2);
        QVERIFY(!rig.Timers()->Enabled(1));
        // A reply delivered after the load ended puts no points on any channel.
        rig.Deliver();
        QCOMPARE(rig.Graph()->ChannelTitle(2), QString("V-phase current[A]"));
        QCOMPARE(rig.Graph()->PointCount(0), 0);
    }

    // The loaded samples go to the plot at their own times (1 ms apart from
    // 1 ms on); the plot's tools are the plot's tests' concern.
    void loadedAlarmDataFeedsThePlot() {
        Rig rig;
        rig.clock.Advance(0.0295);
        rig.sim.SetAlarm(21);
        rig.Combo(1)->setCurrentIndex(7);
        rig.form->Btn_ErrorLoadDClick();
        rig.RunLoad();
        Plot* plot = rig.Graph();
        QCOMPARE(plot->ChannelTitle(0), QString("DC-link Voltage[V]"));
        QVector<QPointF> expected;
        // One point per millisecond from 1 ms to 30 ms, each at the drive's 311.
        for (int i = 1; i <= 30; ++i) expected << QPointF(0.001 * i, 311);
        QCOMPARE(plot->Entries(0), expected);
    }

    // Grey data cells, the name column green-grey, the current cell violet.
    void tablePaintsItsCells() {
        Rig rig;
        rig.form->SetHistoryRow(1, "21", "Instant Overload");
        rig.Grid()->setCurrentCell(2, 1);
        const QImage image = rig.Grid()->viewport()->grab().toImage();
        auto colourAt = [&](int row, int column) {
            const QRect cell = rig.Grid()->visualItemRect(rig.Grid()->item(row, column));
            // Sampled 3 pixels in from the cell's top-left corner, clear of the grid lines.
            return QColor(image.pixel(cell.left() + 3, cell.top() + 3));
        };
        QCOMPARE(colourAt(1, 1), QColor(239, 239, 239));
        QCOMPARE(colourAt(1, 2), QColor(217, 222, 214));
        QCOMPARE(colourAt(2, 1), QColor(128, 128, 192));
        // The heading row and the number column cannot be selected.
        QVERIFY(!(rig.Grid()->item(0, 1)->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(rig.Grid()->item(3, 0)->flags() & Qt::ItemIsSelectable));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(ErrorDisplayFormTest)
#include "ErrorDisplayFormTest.moc"
