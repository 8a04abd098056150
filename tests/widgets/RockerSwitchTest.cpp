/*
 * Drives the RockerSwitch and RoundLedButton widgets through QtTest. Mouse clicks on each half of
 * the rocker must raise UpClick or DownClick, a pressed half must paint darker than its twin, and
 * a disabled rocker must report nothing. The lamp button is checked both with the mouse and
 * through its accessibility action interface, where the press action must count as a click and the
 * description must follow the on or off state.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "widgets/RockerSwitch.h"
#include "widgets/RoundLedButton.h"

namespace {

// How light a half looks as a whole: the mean lightness of its pixels.
int Lightness(QWidget* half) {
    // grab() paints the widget offscreen, so the measure reflects its current down state without
    // waiting for the screen.
    const QImage image = half->grab().toImage();
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).lightness();
    // Integer mean over every pixel; callers size the widget first so width times height is not
    // zero.
    return static_cast<int>(sum / (image.width() * image.height()));
}

}  // namespace

// The rocker switch and the round lamp button, pressed with the mouse and by accessibility.
class RockerSwitchTest : public QObject {
    Q_OBJECT
  private slots:
    void halvesReportUpAndDownClicks() {
        RockerSwitch rocker;
        // At 24 by 48 each half is 24 pixels tall, so the probes at y 8 and y 40 below land one in
        // each half.
        rocker.resize(24, 48);
        rocker.show();
        QSignalSpy up(&rocker, &RockerSwitch::UpClick), down(&rocker, &RockerSwitch::DownClick);
        QTest::mouseClick(rocker.UpHalf(), Qt::LeftButton);
        QTest::mouseClick(rocker.UpHalf(), Qt::LeftButton);
        QTest::mouseClick(rocker.DownHalf(), Qt::LeftButton);
        QCOMPARE(up.count(), 2);
        QCOMPARE(down.count(), 1);
        // The upper half is on top.
        QCOMPARE(rocker.childAt(12, 8), rocker.UpHalf());
        QCOMPARE(rocker.childAt(12, 40), rocker.DownHalf());
    }

    // At rest the halves look alike, so neither seems pressed; the pressed half sinks.
    void onlyThePressedHalfSinks() {
        RockerSwitch rocker;
        rocker.resize(24, 48);
        rocker.show();
        const int raised = Lightness(rocker.UpHalf());
        QVERIFY(std::abs(raised - Lightness(rocker.DownHalf())) <= 3);
        rocker.UpHalf()->setDown(true);
        // A pressed half must lose more than 15 on the 0 to 255 lightness scale, while the
        // untouched half stays within 3 of the resting value.
        QVERIFY(Lightness(rocker.UpHalf()) < raised - 15);
        QVERIFY(std::abs(raised - Lightness(rocker.DownHalf())) <= 3);
    }

    void disabledSwitchReportsNothing() {
        RockerSwitch rocker;
        rocker.show();
        rocker.setEnabled(false);
        QSignalSpy up(&rocker, &RockerSwitch::UpClick), down(&rocker, &RockerSwitch::DownClick);
        QTest::mouseClick(rocker.UpHalf(), Qt::LeftButton);
        QTest::mouseClick(rocker.DownHalf(), Qt::LeftButton);
        QCOMPARE(up.count() + down.count(), 0);
    }

    void roundLedButtonTakesClicksAndPresses() {
        RoundLedButton led;
        led.resize(17, 17);
        led.show();
        QSignalSpy clicks(&led, &RoundLedButton::clicked);
        QTest::mouseClick(&led, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(8, 8));
        // Released at x 80, outside the 17 pixel button, so the press is abandoned and the count
        // stays at 1.
        QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(80, 8));
        QCOMPARE(clicks.count(), 1);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&led);
        QVERIFY(accessible && accessible->actionInterface());
        // The accessible press action is counted as a click, just like the mouse.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // The description starts as off and turns to on after SetOn(true).
        QCOMPARE(accessible->text(QAccessible::Description), QString("off"));
        led.SetOn(true);
        QCOMPARE(accessible->text(QAccessible::Description), QString("on"));
    }
};

QTEST_MAIN(RockerSwitchTest)
#include "RockerSwitchTest.moc"
