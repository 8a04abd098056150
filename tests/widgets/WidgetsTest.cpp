#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "tests/support/PaintCount.h"
#include "tests/support/ReaderDescription.h"
#include "widgets/HangulFont.h"
#include "widgets/LedBar.h"
#include "widgets/LiveLabel.h"
#include "widgets/MessageService.h"
#include "widgets/RectLed.h"
#include "widgets/RoundLed.h"

namespace {

QImage Picture(QWidget& widget) {
    return widget.grab().toImage();
}

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        const QString missing = MissingHangulFontMessage();
        if (!missing.isEmpty()) QFAIL(qPrintable(missing));
    }

    // A click inside the LED and the accessible press action both report a
    // click; a press that is released outside does not.
    void rectLedReportsClicksAndPresses() {
        RectLed led;
        led.resize(81, 22);
        led.show();
        QSignalSpy clicks(&led, &RectLed::clicked);
        QTest::mouseClick(&led, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);

        QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(200, 5));
        QCOMPARE(clicks.count(), 1);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&led);
        QVERIFY(accessible && accessible->actionInterface());
        QVERIFY(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 2);
    }

    void ledsTellTheirLabelAndStateToAccessibility() {
        RectLed led;
        led.SetLabel("ALARM");
        QCOMPARE(led.accessibleName(), QString("ALARM"));
        QCOMPARE(led.accessibleDescription(), QString("off"));
        led.SetOn(true);
        QCOMPARE(led.accessibleDescription(), QString("on"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&led);
        QCOMPARE(accessible->text(QAccessible::Name), QString("ALARM"));

        // The round lamp's state is read from it when a reader asks, also
        // through an interface looked up before the switch.
        RoundLed lamp;
        QCOMPARE(ReaderDescription(lamp), QString("off"));
        lamp.SetOn(true);
        QCOMPARE(ReaderDescription(lamp), QString("on"));
        lamp.setAccessibleName("COMM");
        QCOMPARE(QAccessible::queryAccessibleInterface(&lamp)->text(QAccessible::Name),
                 QString("COMM"));
    }

    // The status lamp is given its text with every status reply: the same
    // text or state again draws nothing, a new one draws the lamp, and a lamp
    // that blinks lays out each state's picture once. What it shows is what
    // a new lamp with the same settings shows, so no old picture survives.
    void rectLedDrawsOnlyChanges() {
        const auto fresh = [](const QString& label, bool on, const QFont& font = QFont()) {
            auto led = std::make_unique<RectLed>();
            led->resize(96, 22);
            led->setFont(font);
            led->SetLabel(label);
            led->SetOn(on);
            return led;
        };
        auto led = fresh("RUN", false);
        led->show();
        QVERIFY(QTest::qWaitForWindowExposed(led.get()));
        PaintCount paints(*led);
        paints.Take();

        led->SetLabel("RUN");
        led->SetOn(false);
        led->SetOnColor(QColor(255, 40, 40));
        QCOMPARE(paints.Take(), 0);
        led->SetLabel("ALARM");
        QCOMPARE(paints.Take(), 1);
        QCOMPARE(Picture(*led), Picture(*fresh("ALARM", false)));

        paints.Take();  // the picture's own drawing
        const int renders = led->Renders();
        for (bool on : {true, false, true, false}) {
            led->SetOn(on);
            QCOMPARE(paints.Take(), 1);
        }
        QCOMPARE(led->Renders(), renders + 1);  // the lit picture, once
        led->SetOn(true);
        QCOMPARE(Picture(*led), Picture(*fresh("ALARM", true)));

        QFont bigger = led->font();
        bigger.setPointSize(bigger.pointSize() + 4);
        led->setFont(bigger);
        QCOMPARE(Picture(*led), Picture(*fresh("ALARM", true, bigger)));
        led->SetOffColor(Qt::blue);
        led->SetOn(false);
        QVERIFY(Picture(*led) != Picture(*fresh("ALARM", false, bigger)));
    }

    // The communication lamp switches twice an exchange: each state is drawn
    // from its picture, made once; a new colour or size makes new pictures.
    void roundLedDrawsEachStateOnce() {
        RoundLed lamp;
        lamp.resize(14, 14);
        lamp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lamp));
        PaintCount paints(lamp);
        paints.Take();
        for (bool on : {true, false, true, false, true}) {
            lamp.SetOn(on);
            lamp.SetOn(on);  // the same again: nothing more to draw
            QCOMPARE(paints.Take(), 1);
        }
        QCOMPARE(lamp.Renders(), 2);
        const QImage yellow = Picture(lamp);
        paints.Take();                // the picture's own drawing
        lamp.SetOnColor(Qt::yellow);  // the colour it has
        QCOMPARE(paints.Take(), 0);
        lamp.SetOnColor(Qt::green);
        QCOMPARE(paints.Take(), 1);
        QVERIFY(Picture(lamp) != yellow);
        lamp.resize(20, 20);
        QCOMPARE(Picture(lamp).size(), QSize(20, 20) * lamp.devicePixelRatio());
        QCOMPARE(lamp.Renders(), 4);
    }

    // With an off delay, a lamp switched faster than a screen shows stays lit
    // and draws nothing; every on is drawn at once, and an off once it has
    // lasted the delay.
    void roundLedShowsAnOffOnceItHasLasted() {
        RoundLed lamp;
        lamp.resize(14, 14);
        lamp.SetOffDelay(300);  // longer than any check below takes, even under a sanitizer
        lamp.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lamp));
        PaintCount paints(lamp);
        paints.Settle();

        lamp.SetOn(true);
        QCOMPARE(paints.Take(), 1);
        for (bool on : {false, true, false, true, false}) {
            lamp.SetOn(on);
            QCOMPARE(lamp.IsOn(), on);
            QCOMPARE(ReaderDescription(lamp), QString(on ? "on" : "off"));
            QVERIFY(lamp.IsLit());
            QCOMPARE(lamp.OffPending(), !on);  // an on ends the wait of the off before it
            QCOMPARE(paints.Take(), 0);
        }
        QTRY_VERIFY(!lamp.IsLit());
        QCOMPARE(paints.Take(), 1);
        QCOMPARE(Picture(lamp), [] {
            RoundLed off;
            off.resize(14, 14);
            return Picture(off);
        }());

        // No delay any more: a pending off is shown at once.
        lamp.SetOn(true);
        lamp.SetOn(false);
        QVERIFY(lamp.IsLit());
        lamp.SetOffDelay(0);
        QVERIFY(!lamp.IsLit());
    }

    // A lamp that paints its own background looks as an auto-filled one on
    // the status panel's red-texted label, and a switch draws it alone.
    void roundLedOnItsOwnBackgroundDrawsAlone() {
        QLabel panel("Off line");
        panel.setStyleSheet("color: red;");
        panel.setIndent(40);
        panel.resize(200, 22);
        auto* filled = new RoundLed(&panel);
        filled->setAutoFillBackground(true);
        filled->setGeometry(2, 4, 14, 14);
        auto* own = new RoundLed(&panel);
        own->setAttribute(Qt::WA_OpaquePaintEvent);
        own->setGeometry(20, 4, 14, 14);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        PaintCount panelPaints(panel), lampPaints(*own);
        panelPaints.Settle();
        lampPaints.Settle();
        for (bool on : {true, false}) {
            own->SetOn(on);
            QCOMPARE(lampPaints.Take(), 1);
            QCOMPARE(panelPaints.Take(), 0);
            filled->SetOn(on);
            QCOMPARE(Picture(*own), Picture(*filled));
            panelPaints.Take();  // the pictures' own drawing
            lampPaints.Take();
        }
    }

    // A live label's new text draws the label alone: the tab page it sits in
    // is neither laid out nor drawn again round it. A text or font that needs more
    // room than any before gets it; hidden, the label leaves no room.
    void liveLabelDrawsItselfAlone() {
        QTabWidget tabs;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* live = new LiveLabel(page);
        auto* below = new QLabel("below", page);
        layout->addWidget(live);
        layout->addWidget(below);
        layout->addStretch(1);
        tabs.addTab(page, "Page");
        QLabel* label = live->Label();
        label->setText("Sample period 1.00 ms");
        tabs.resize(400, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));

        // Behind the label the page and the tabs draw the label's rectangle, nothing more.
        PaintCount labelPaints(*label), tabPaints(tabs);
        labelPaints.Settle();
        tabPaints.Settle();
        const QRect labelInTabs(label->mapTo(&tabs, QPoint(0, 0)), label->size());
        for (const char* text : {"Sample period 0.98 ms", "1.02 ms", "Sample period 1.02 ms"}) {
            tabPaints.ForgetArea();
            label->setText(text);
            QCOMPARE(labelPaints.Take(), 1);
            tabPaints.Take();
            QVERIFY(labelInTabs.contains(tabPaints.Painted()));
        }

        label->setMinimumSize(150, 34);
        QTRY_COMPARE(live->height(), 34);
        QFont large = label->font();
        large.setPixelSize(40);
        label->setFont(large);
        QTRY_COMPARE(live->height(), label->sizeHint().height());
        QCOMPARE(label->geometry(), live->rect());

        const int belowTop = below->y();
        label->hide();
        QVERIFY(!live->isVisibleTo(page));
        QTRY_VERIFY(below->y() < belowTop);
        label->show();
        QVERIFY(live->isVisibleTo(page));
        QTRY_COMPARE(below->y(), belowTop);
    }

    void ledBarLightsTheShareOfItsSegmentsAndClamps() {
        LedBar bar;
        bar.resize(10 * (LedBar::kSegmentSize + 2) - 2, 12);  // exactly ten segments
        QCOMPARE(bar.SegmentCount(), 10);
        const struct {
            double value, shown;
            int lit;
        } cases[] = {{0, 0, 0},      {9.9, 9.9, 0},  {10, 10, 1}, {55, 55, 5},
                     {100, 100, 10}, {250, 100, 10}, {-3, 0, 0}};
        for (const auto& c : cases) {
            bar.SetValue(c.value);
            QCOMPARE(bar.Value(), c.shown);
            QCOMPARE(bar.LitSegments(), c.lit);
        }
        QCOMPARE(ReaderDescription(bar), QString("0.0"));
    }

    void messageCaptureAnswersBoxesWithoutAModalLoop() {
        {
            MessageCapture capture(QMessageBox::No);
            MessageService::Warning(nullptr, "first", QMessageBox::Yes);
            QVERIFY(!MessageService::Confirm(nullptr, "second?"));
            capture.SetAnswer(QMessageBox::Yes);
            QVERIFY(MessageService::Confirm(nullptr, "third?"));
            QCOMPARE(capture.Texts(), QStringList({"first", "second?", "third?"}));
            QCOMPARE(capture.Boxes()[0].kind, MessageService::Kind::Warning);
            QCOMPARE(capture.Boxes()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
            QCOMPARE(capture.Boxes()[1].kind, MessageService::Kind::Confirmation);
        }
        // Once the capture is gone, boxes are real again: answer one from outside.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        MessageService::Information(nullptr, "real box");
    }
};

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
