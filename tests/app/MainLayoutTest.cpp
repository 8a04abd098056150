// What the main window shows before anything happens: its menus with their
// hints and shortcuts, the tool bar, the status bar, and the splash at start.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/Logo.h"
#include "platform/ThreadTimers.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/PaintCount.h"
#include "widgets/ClockDisplay.h"
#include "widgets/MessageService.h"

namespace {

// "caption|hint|shortcut" of each entry, "-" for a separator.
QStringList Entries(const QList<QAction*>& actions) {
    QStringList entries;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            entries << "-";
        else
            entries << QString("%1|%2|%3")
                           .arg(action->text(), action->statusTip(), action->shortcut().toString());
    }
    return entries;
}

// Counts the layout requests the widgets it watches receive.
struct LayoutRequests : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) ++count;
        return false;
    }
};

}  // namespace

class MainLayoutTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<ScratchSettings> settings_;
    std::unique_ptr<MessageCapture> boxes_;

  private slots:
    void initTestCase() {
        REQUIRE_HANGUL_FONT();
        TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
    }
    void init() {
        settings_ = std::make_unique<ScratchSettings>();
        boxes_ = std::make_unique<MessageCapture>();
    }
    void cleanup() {
        boxes_.reset();
        settings_.reset();
    }

    void menusCarryTheirCaptionsHintsAndShortcuts() {
        TMainForm main(TMainForm::Options{false});
        QCOMPARE(main.windowTitle(), QString("VRX5 Application"));
        const QList<QAction*> bar = main.menuBar()->actions();
        QCOMPARE(Entries(bar),
                 QStringList({"E&xit||", "&Parameter||", "Monitor||", "Etc..||", "Connection||",
                              "&Setup||", "&Edit|Edit commands|",
                              "&Window|Window related commands|", "&Help|Help topics|"}));
        const QList<QStringList> items = {
            {"Parameter Set|Parameter Setting|", "Store(Servo<->PC)|Parameter Store|",
             "Parameter Compare|Compare parameter sets|"},
            {"Monitoring|Monitoring|", "Trigger Monitoring|Trigger monitoring|"},
            {"Program Down..||", "Error Display..||"},
            {"OnLine|Com port Open/Close|"},
            {"Com Port Set-Up|Com port set up|"},
            {"Cu&t||Ctrl+X", "&Copy||Ctrl+C", "&Paste||Ctrl+V"},
            {"&Cascade||", "Tile &Horizontally||", "Tile &Vertically||", "&Minimize All||",
             "&Arrange All||"},
            {"&About...||", "-", "&Help...||"},
        };
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QMenu* menu = bar[i + 1]->menu();
            QVERIFY(menu);
            QCOMPARE(Entries(menu->actions()), items[i]);
        }
    }

    void toolBarButtonsShareTheMenuCommands() {
        TMainForm main(TMainForm::Options{false});
        const QToolBar* tools = main.findChild<QToolBar*>("ToolBar1");
        QCOMPARE(
            Entries(tools->actions()),
            QStringList({"Parameter Set|Parameter Setting|", "Store(Servo<->PC)|Parameter Store|",
                         "Parameter Compare|Compare parameter sets|", "-", "Monitoring|Monitoring|",
                         "Trigger Monitoring|Trigger monitoring|", "-",
                         "OnLine|Com port Open/Close|", "-", "Com Port Set-Up|Com port set up|",
                         "-", "Cu&t||Ctrl+X", "&Copy||Ctrl+C", "&Paste||Ctrl+V", "-", "&Cascade||",
                         "Tile &Horizontally||", "Tile &Vertically||"}));
        // The on-line button is the menu command itself, so both follow the toggle.
        QCOMPARE(tools->actions()[7], main.findChild<QAction*>("OnLine"));
    }

    void statusBarRunsClockAlarmStatusOnLine() {
        TMainForm main(TMainForm::Options{false});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QWidget* clock = main.findChild<ClockDisplay*>("Clock");
        const QWidget* alarm = AlarmLed(main);
        const QWidget* panel = StatusPanel(main);
        const QWidget* online = OnLineLed(main);
        const struct {
            const QWidget* widget;
            int width;
            QString hint;
        } cells[] = {{clock, 73, {}},
                     {alarm, 81, "Display  Alarm or Alarm clear.."},
                     {panel, -1, {}},
                     {online, 120, "Repeat Online or Offline."}};
        int left = -1;
        for (const auto& cell : cells) {
            QVERIFY(cell.widget->geometry().left() > left);
            left = cell.widget->geometry().right();
            if (cell.width > 0) QCOMPARE(cell.widget->width(), cell.width);
            QCOMPARE(cell.widget->toolTip(), cell.hint);
        }
        // The status text takes what the others leave; the communication LED sits at its left end.
        QVERIFY(panel->width() > main.width() - 73 - 81 - 120 - 20);
        QCOMPARE(CommLed(main)->parentWidget(), panel);
        QVERIFY(CommLed(main)->geometry().left() < 10);
        QCOMPARE(AlarmLed(main)->Label(), QString("ALARM"));
        QCOMPARE(OnLineLed(main)->Label(), QString("Off Line"));
        QVERIFY(StatusPanel(main)->font().bold());
    }

    // The communication LED switches twice an exchange: it draws itself,
    // on the background the panel would give it, and the status text and the
    // bar behind it are not drawn again. An off shorter than a frame is not
    // shown: between a stream's exchanges it stays lit.
    void communicationLedDrawsItselfAlone() {
        TMainForm main(TMainForm::Options{false});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        StatusPanel(main)->setText("On Line : COM1");
        PaintCount lamp(*CommLed(main)), panel(*StatusPanel(main));
        lamp.Take();
        panel.Take();
        for (bool on : {true, false, true, false}) {
            main.SetCommLed(on);
            QTRY_COMPARE(CommLed(main)->IsLit(), on);  // an off is shown a frame later
            QCOMPARE(lamp.Take(), 1);
            QCOMPARE(panel.Take(), 0);
        }
        // Switched off and on again within a frame, it is drawn lit once.
        main.SetCommLed(true);
        main.SetCommLed(false);
        main.SetCommLed(true);
        QVERIFY(!CommLed(main)->OffPending());
        QCOMPARE(lamp.Take(), 1);
        QVERIFY(CommLed(main)->IsLit());
        main.SetCommLed(false);
        QTRY_VERIFY(!CommLed(main)->IsLit());
        // Its corner, outside the lamp, is the panel's background beside it.
        const QPoint at = CommLed(main)->geometry().topLeft();
        QCOMPARE(CommLed(main)->grab().toImage().pixelColor(0, 0),
                 StatusPanel(main)->grab().toImage().pixelColor(at.x() - 1, at.y()));
    }

    // The clock shows a new time every second and asks the window for no new
    // layout to do so: only the clock itself is drawn.
    void clockTicksLayNothingOut() {
        TMainForm main(TMainForm::Options{false});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* clock = main.findChild<ClockDisplay*>("Clock");
        const QRect place = clock->geometry();
        PaintCount drawn(*clock);
        drawn.Settle();
        LayoutRequests requests;
        for (QWidget* up = clock->parentWidget(); up; up = up->parentWidget())
            up->installEventFilter(&requests);
        const QString before = clock->text();
        QVERIFY(QTest::qWaitFor([&] { return clock->text() != before; }, 3000));
        QCOMPARE(drawn.Take(), 1);
        QCOMPARE(requests.count, 0);
        QCOMPARE(clock->geometry(), place);
        QCOMPARE(clock->height(), StatusPanel(main)->height());  // as tall as its neighbours
    }

    // The splash comes once, on the first show, and goes at a click or any key.
    void splashClosesOnAClickOrAKey_data() {
        QTest::addColumn<bool>("click");
        QTest::newRow("click") << true;
        QTest::newRow("key") << false;
    }
    void splashClosesOnAClickOrAKey() {
        QFETCH(bool, click);
        TMainForm main;
        main.show();
        QTRY_VERIFY(main.findChild<TForm_Logo*>());
        QPointer<TForm_Logo> logo = main.findChild<TForm_Logo*>();
        QTRY_VERIFY(logo->isVisible());
        QCOMPARE(logo->size(), QSize(500, 332));
        QCOMPARE(QApplication::activeModalWidget(), logo.data());
        if (click)
            QTest::mouseClick(logo, Qt::LeftButton);
        else
            QTest::keyClick(logo, Qt::Key_Space);
        QTRY_VERIFY(!logo);
        main.hide();
        main.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!main.findChild<TForm_Logo*>());
    }

    void splashClosesByItselfAfterTwoSeconds() {
        TMainForm main;
        main.show();
        QTRY_VERIFY(main.findChild<TForm_Logo*>());
        QPointer<TForm_Logo> logo = main.findChild<TForm_Logo*>();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(logo);  // not closed by what was already due
        // Closed by its own timer, not by anything the test does.
        QTRY_VERIFY_WITH_TIMEOUT(!logo, 10000);
    }
};

QTEST_MAIN(MainLayoutTest)
#include "MainLayoutTest.moc"
