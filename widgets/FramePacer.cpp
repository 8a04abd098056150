#include "widgets/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

FramePacer::FramePacer(QWidget* window) : QObject(window), window_(window) {
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &FramePacer::RepaintNow);
    window_->installEventFilter(this);
}

// The held request stays Qt's: it sends no second one until the window has
// been repainted, and the changes gather in its dirty region meanwhile.
bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
    if (!FrameDue()) {
        if (!frame_.isActive()) frame_.start(static_cast<int>(kFrameMs - sinceRepaint_.elapsed()));
        ++held_;
        return true;
    }
    frame_.stop();
    sinceRepaint_.start();
    return false;
}

void FramePacer::RepaintNow() {
    sinceRepaint_.invalidate();
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
