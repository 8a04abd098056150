/*
 * Keeps the switched state on_ apart from the shown state lit_. SetOn lights the lamp at once, but
 * darkens it only when the single-shot offDelay_ runs out, or at once when the delay is 0. Only
 * Light changes what is shown and requests a repaint. Painting goes through a PaintCache keyed by
 * lit_, with Render drawing a state.
 */
#include "widgets/RoundLed.h"

#include <QPainter>

#include "widgets/AccessibleState.h"

RoundLed::RoundLed(QWidget* parent) : QWidget(parent) {
    InstallAccessibleStateOnce<RoundLed>();
    offDelay_.setSingleShot(true);
    connect(&offDelay_, &QTimer::timeout, this, [this] { Light(false); });
}

void RoundLed::SetOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    // Assistive technology is told of each switch of on_, not of what is shown.
    TellAccessibleStateChanged(this);
    if (on) {
        // An on stops a pending off, so a lamp switched off and on again within the delay never
        // goes dark.
        offDelay_.stop();
        Light(true);
    } else if (offDelay_.interval() > 0) {
        offDelay_.start();
    } else {
        Light(false);
    }
}

void RoundLed::SetOffDelay(int ms) {
    const bool pending = offDelay_.isActive();
    offDelay_.setInterval(qMax(0, ms));  // restarts a pending off's wait
    // Dropping the delay to 0 while an off waits applies that off at once.
    if (pending && offDelay_.interval() == 0) {
        offDelay_.stop();
        Light(false);
    }
}

void RoundLed::Light(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void RoundLed::SetOnColor(const QColor& color) {
    if (color == onColor_) return;
    onColor_ = color;
    pictures_.Forget();
    update();
}

// The communication lamp switches twice an exchange: its gradient is drawn once a state.
// A lamp that paints its own background is drawn with one painter, not two.
void RoundLed::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    pictures_.Paint(*this, painter, lit_ ? 1 : 0, [this](QPainter& p) { Render(p); });
}

void RoundLed::Render(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height()) - 2.0;
    const QRectF lamp((width() - side) / 2, (height() - side) / 2, side, side);
    // The unlit colour is derived from the on colour, which is why SetOnColor forgets both
    // pictures.
    const QColor base = lit_ ? onColor_ : onColor_.darker(320);
    QRadialGradient glow(lamp.center() - QPointF(side / 5, side / 5), side / 1.5);
    glow.setColorAt(0.0, lit_ ? base.lighter(170) : base.lighter(130));
    glow.setColorAt(1.0, base.darker(120));
    painter.setPen(QPen(QColor(50, 50, 50), 1.0));
    painter.setBrush(glow);
    painter.drawEllipse(lamp);
}
