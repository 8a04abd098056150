// The frame pacer: a repaint asked for within a frame of the last one waits
// for that frame and carries every change made meanwhile; one asked for after
// a quiet spell is drawn at once.

#include <QElapsedTimer>
#include <QTest>

#include "tests/support/PaintCount.h"
#include "widgets/FramePacer.h"

class FramePacerTest : public QObject {
    Q_OBJECT
  private:
    struct Window {
        QWidget top;
        QWidget* lamp = new QWidget(&top);
        QWidget* readout = new QWidget(&top);
        FramePacer* pacer = new FramePacer(&top);
        Window() {
            top.resize(200, 100);
            lamp->setGeometry(0, 0, 20, 20);
            readout->setGeometry(50, 0, 100, 20);
            top.show();
            QVERIFY(QTest::qWaitForWindowExposed(&top));
        }
    };

  private slots:
    void changesWithinAFrameAreDrawnTogetherInTheNext() {
        Window window;
        PaintCount lamp(*window.lamp), readout(*window.readout);
        lamp.Settle();
        readout.Settle();
        QVERIFY(QTest::qWaitFor([&] { return window.pacer->FrameDue(); }));  // a quiet spell

        window.lamp->update();  // drawn at once: nothing drawn for a frame
        QCoreApplication::processEvents();
        QCOMPARE(window.pacer->Holding(), false);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        QCOMPARE(lamp.Take(), 1);

        // Two more changes right after: held, then drawn in one repaint.
        window.lamp->update();
        QCoreApplication::processEvents();
        window.readout->update();
        QCoreApplication::processEvents();
        if (sinceFirst.elapsed() < FramePacer::kFrameMs - 2) {
            QVERIFY(window.pacer->Holding());
            QVERIFY(window.pacer->HeldRepaints() >= 1);
        }
        QCOMPARE(lamp.Take(), 1);
        QCOMPARE(readout.Take(), 1);
        QCOMPARE(window.pacer->Holding(), false);
    }

    void nothingChangedNothingDrawn() {
        Window window;
        PaintCount lamp(*window.lamp);
        lamp.Settle();
        QVERIFY(QTest::qWaitFor([&] { return window.pacer->FrameDue(); }));
        QCOMPARE(lamp.Take(), 0);
        QCOMPARE(window.pacer->Holding(), false);
    }
};

QTEST_MAIN(FramePacerTest)
#include "FramePacerTest.moc"
