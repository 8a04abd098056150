#pragma once
// Counts the paint events a shown widget receives, so a test sees whether a
// change scheduled a repaint. Take() delivers the repaints pending (posted
// events, and a frame a paced window holds back) and returns how many came
// since the last call.

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRect>
#include <QTest>
#include <QWidget>

#include "widgets/FramePacer.h"

class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }

    int Take() {
        QCoreApplication::processEvents();
        if (const auto* pacer = widget_.window()->findChild<FramePacer*>()) {
            (void)QTest::qWaitFor([pacer] { return !pacer->Holding(); }, 1000);
            QCoreApplication::processEvents();
        }
        const int count = count_;
        count_ = 0;
        return count;
    }
    // Waits out the drawing a window does as it first appears (a second
    // exposure may follow the first): Take() until nothing more comes.
    void Settle() {
        for (int quiet = 0, round = 0; quiet < 2 && round < 20; ++round)
            quiet = Take() == 0 ? quiet + 1 : 0;
    }
    // The area the paint events since the last Take() asked for.
    QRect Painted() const { return painted_; }
    void ForgetArea() { painted_ = QRect(); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count_;
            painted_ |= static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }

  private:
    QWidget& widget_;
    int count_ = 0;
    QRect painted_;
};
