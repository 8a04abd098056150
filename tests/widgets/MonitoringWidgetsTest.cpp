// The instrument widgets of the monitoring window: LED matrix, arrow LEDs as
// press-and-hold buttons, toggle switch, seven-segment real display, sliding
// scale; their states and what screen readers see.

#include <QAccessible>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "tests/support/PaintCount.h"
#include "tests/support/ReaderDescription.h"
#include "widgets/ArrowLed.h"
#include "widgets/LedMatrix.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/ToggleSwitch.h"

// Each slot makes its own widgets on the stack, so no state carries from one slot to the next; the
// slots that count paints or read the screen first wait for their window to be exposed.
class MonitoringWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void ledMatrixCellsCaptionsAndDescription() {
        // Three rows by four columns: the first index runs 0 to 2 and the second 0 to 3, so (1, 3)
        // is the last column of the middle row.
        LedMatrix matrix(3, 4);
        matrix.SetCaption(1, 3, "E-STOP");
        // A 60-character caption must come back cut to kMaxCaption characters.
        matrix.SetCaption(0, 0, QString(60, 'x'));
        matrix.SetCaption(3, 0, "nowhere");  // outside: ignored
        matrix.SetLit(1, 3, true);
        // A negative row must light nothing; (0, 0) is checked below to stay off.
        matrix.SetLit(-1, 0, true);
        QCOMPARE(matrix.Caption(1, 3), QString("E-STOP"));
        QCOMPARE(matrix.Caption(0, 0).size(), LedMatrix::kMaxCaption);
        QCOMPARE(matrix.Caption(3, 0), QString());
        QVERIFY(matrix.IsLit(1, 3));
        QVERIFY(!matrix.IsLit(0, 0));
        QVERIFY(!matrix.IsLit(5, 5));
        // The description names the lit cells by caption, and reads "all off" once none is lit.
        QCOMPARE(matrix.accessibleDescription(), QString("on: E-STOP"));
        matrix.SetLit(1, 3, false);
        QCOMPARE(matrix.accessibleDescription(), QString("all off"));
    }

    // Pressed comes with a press and Released with a release, and a release only counts after a
    // press.
    void arrowLedIsAPressAndHoldButton() {
        ArrowLed arrow(ArrowLed::Direction::Left);
        arrow.resize(40, 24);
        arrow.show();
        QSignalSpy pressed(&arrow, &ArrowLed::Pressed), released(&arrow, &ArrowLed::Released);
        QTest::mousePress(&arrow, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 0);
        QTest::mouseRelease(&arrow, Qt::LeftButton);
        QCOMPARE(released.count(), 1);
        QTest::mouseRelease(&arrow, Qt::LeftButton);  // no second release without a press
        QCOMPARE(released.count(), 1);
        arrow.SetOn(true);
        QCOMPARE(arrow.accessibleDescription(), QString("on"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&arrow);
        QVERIFY(face && face->actionInterface());
        // The accessible press action must give a whole press and release, one of each signal, so
        // both counts reach 2.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(released.count(), 2);
    }

    void toggleSwitchIsACheckableButton() {
        // The blanks around the text must not reach the accessible name.
        ToggleSwitch sw(" SV_ON  ");
        sw.show();
        QSignalSpy toggled(&sw, &ToggleSwitch::toggled);
        // A click turns it on and gives one toggled signal; screen readers must see it as
        // checkable and checked.
        QTest::mouseClick(&sw, Qt::LeftButton);
        QVERIFY(sw.IsOn());
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(sw.accessibleName(), QString("SV_ON"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&sw);
        QVERIFY(face->state().checkable);
        QVERIFY(face->state().checked);
    }

    void sevenSegmentRealShowsDecimals() {
        SevenSegmentReal display;
        // Five digits: every case must give five segment patterns, one per digit, whatever it
        // shows.
        display.SetDigitCount(5);
        struct Case {
            double value;
            int decimals;
            const char* text;
        };
        // -0.04 at one decimal shows 0.0 without a sign. 123456 needs six digits, and -1234.5
        // needs a sign and five digits, so both show five dashes. -123.4 fits in five because the
        // point takes no digit of its own.
        for (const Case& c :
             {Case{12.34, 1, "12.3"}, Case{-3, 0, "-3"}, Case{-0.04, 1, "0.0"},
              Case{123456, 0, "-----"}, Case{-1234.5, 1, "-----"}, Case{-123.4, 1, "-123.4"}}) {
            display.SetDecimals(c.decimals);
            display.SetValue(c.value);
            QCOMPARE(display.Text(), QString(c.text));
            // Screen readers get the same text the segments show.
            QCOMPARE(ReaderDescription(display), QString(c.text));
            QCOMPARE(display.Patterns().size(), std::size_t(5));
        }
        display.SetDecimals(1);
        display.SetValue(12.5);  // " 12.5": the point lights on the digit before the decimals
        QVERIFY(display.Patterns()[3] & SevenSegmentDisplay::kPointBit);
        QVERIFY(!(display.Patterns()[4] & SevenSegmentDisplay::kPointBit));
    }

    // The pointer slides to the value, clamped to the scale; the value is kept as given.
    void slidingScaleShowsTheValueClamped() {
        SlidingScale scale;
        scale.SetTitle("SPEED");
        scale.SetSpan(5000);
        // A negative span must be refused, leaving the span at 5000.
        scale.SetSpan(-1);  // refused
        QCOMPARE(scale.Span(), 5000.0);
        scale.resize(260, 60);
        // Sets the value and renders the widget off screen into an image, without showing it.
        auto picture = [&scale](double value) {
            scale.SetValue(value);
            return scale.grab().toImage();
        };
        const QImage end = picture(5000);
        const QImage beyond = picture(9000);
        QCOMPARE(scale.Value(), 9000.0);
        QCOMPARE(ReaderDescription(scale), QString("9000"));
        // 9000 is kept as the value but drawn as 5000, the end of the span.
        QCOMPARE(beyond, end);
        const QImage reverse = picture(-500);
        // -500 must look neither like the end nor like +500.
        QVERIFY(reverse != end);
        QVERIFY(reverse != picture(500));
        QCOMPARE(scale.accessibleName(), QString("SPEED"));
    }

    // The displays are fed on every tick of a poll: what they show already
    // draws nothing, a change draws.
    void displaysDrawOnlyChanges() {
        // make builds a widget in a known state, same sets again what it already shows, and
        // changed alters one shown value.
        struct Case {
            const char* name;
            std::function<std::unique_ptr<QWidget>()> make;
            std::function<void(QWidget&)> same, changed;
        };
        const Case cases[] = {
            {"seven-segment real",
             [] {
                 auto display = std::make_unique<SevenSegmentReal>();
                 display->SetDigitCount(6);
                 display->SetDecimals(1);
                 display->SetValue(12.5);
                 return display;
             },
             [](QWidget& w) {
                 auto& display = static_cast<SevenSegmentReal&>(w);
                 display.SetValue(12.5);
                 display.SetValue(12.54);  // shown as 12.5 all the same
                 display.SetDecimals(1);
                 display.SetDigitCount(6);
                 // Setting the colour it already has must count as no change.
                 display.SetLitColor(display.LitColor());
             },
             [](QWidget& w) { static_cast<SevenSegmentReal&>(w).SetValue(-12.5); }},
            {"seven-segment number",
             [] {
                 auto display = std::make_unique<SevenSegmentNumber>();
                 display->SetDigitCount(3);
                 display->SetValue(42);
                 return display;
             },
             [](QWidget& w) { static_cast<SevenSegmentNumber&>(w).SetValue(42); },
             [](QWidget& w) { static_cast<SevenSegmentNumber&>(w).SetValue(43); }},
            {"sliding scale",
             [] {
                 auto scale = std::make_unique<SlidingScale>();
                 scale->SetTitle("SPEED");
                 scale->SetSpan(5000);
                 scale->SetValue(300);
                 return scale;
             },
             [](QWidget& w) {
                 auto& scale = static_cast<SlidingScale&>(w);
                 scale.SetValue(300);
                 scale.SetSpan(5000);
                 scale.SetTitle("SPEED");
             },
             [](QWidget& w) { static_cast<SlidingScale&>(w).SetValue(-300); }},
            {"LED matrix",
             [] {
                 auto matrix = std::make_unique<LedMatrix>(3, 4);
                 matrix->SetCaption(0, 1, "SV-ON");
                 matrix->SetLit(0, 1, true);
                 return matrix;
             },
             [](QWidget& w) {
                 auto& matrix = static_cast<LedMatrix&>(w);
                 matrix.SetLit(0, 1, true);
                 matrix.SetCaption(0, 1, "SV-ON");
                 matrix.SetOnColor(Qt::green);
             },
             [](QWidget& w) { static_cast<LedMatrix&>(w).SetLit(2, 3, true); }},
        };
        for (const Case& c : cases) {
            std::unique_ptr<QWidget> widget = c.make();
            // The size is at least 120 by 60, so the widget has room to paint even where its size
            // hint is smaller.
            widget->resize(widget->sizeHint().expandedTo(QSize(120, 60)));
            widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
            PaintCount paints(*widget);
            // Drops the paints caused by showing the widget, so only what same and changed cause
            // is counted.
            paints.Take();
            c.same(*widget);
            QVERIFY2(paints.Take() == 0, c.name);
            c.changed(*widget);
            // The one change must cause exactly one paint.
            QVERIFY2(paints.Take() == 1, c.name);
        }
    }

    // A lamp of the I/O word that changes draws that lamp alone; its caption
    // and the other cells are not laid out again, and the screen shows what a
    // whole new drawing shows.
    void ledMatrixDrawsTheLampThatChanged() {
        // At 360 by 66, each of the 3 × 4 cells is 90 wide and 22 tall.
        LedMatrix matrix(3, 4);
        matrix.resize(360, 66);
        // Captions IN0 to IN11 go to row n / 4 and column n % 4.
        for (int n = 0; n < 12; ++n) matrix.SetCaption(n / 4, n % 4, QString("IN%1").arg(n));
        matrix.show();
        QVERIFY(QTest::qWaitForWindowExposed(&matrix));
        PaintCount paints(matrix);
        paints.Take();
        // The painted area is forgotten too, so Painted covers only the repaint after the lamp
        // lights.
        paints.ForgetArea();
        matrix.SetLit(1, 2, true);
        QCOMPARE(paints.Take(), 1);
        // Cell (1, 2): column 2 starts at 2 × 90 = 180 and row 1 at 22.
        const QRect cell(180, 22, 90, 22);
        QVERIFY(cell.contains(paints.Painted()));
        QVERIFY(paints.Painted().width() < 24);  // the lamp, not its caption

        // The screen's pixels are compared with a fresh whole drawing; both are converted to RGB32
        // so that a difference in image format alone does not fail the comparison.
        const QImage onScreen = matrix.screen()->grabWindow(matrix.winId()).toImage();
        const QImage whole = matrix.grab().toImage();
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32),
                 whole.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(MonitoringWidgetsTest)
#include "MonitoringWidgetsTest.moc"
