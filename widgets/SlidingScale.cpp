/*
 * Draws a title, a horizontal axis from -span to +span with nine ticks, and a red pointer at the
 * value. Each setter ignores an unchanged value, stores the new one and schedules a repaint;
 * SetValue also reports the accessible state change. paintEvent recomputes all geometry from the
 * widget width and font metrics on every paint.
 */
#include "widgets/SlidingScale.h"

#include <QPainter>
#include <algorithm>

#include "widgets/AccessibleState.h"

SlidingScale::SlidingScale(QWidget* parent) : QWidget(parent) {
    InstallAccessibleStateOnce<SlidingScale>();
}

void SlidingScale::SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title);
    update();
}

void SlidingScale::SetSpan(double span) {
    // The negated comparison rejects zero, negative and NaN spans, which keeps the division by 2 *
    // span_ in paintEvent away from zero.
    if (!(span > 0) || span == span_) return;
    span_ = span;
    update();
}

void SlidingScale::SetValue(double value) {
    // Equal values skip both the accessibility notice and the repaint.
    if (value == value_) return;
    value_ = value;
    TellAccessibleStateChanged(this);
    update();
}

void SlidingScale::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignCenter, title_);
    // The end labels must fit: the scale starts half a label in from each edge.
    const qreal margin = metrics.horizontalAdvance(QString::number(-span_, 'g', 6)) / 2.0 + 3;
    const qreal left = margin, right = width() - margin;
    const qreal axis = metrics.height() + 14;
    painter.drawLine(QPointF(left, axis), QPointF(right, axis));
    // Nine ticks split the axis into eight equal parts. Even ticks are long and labelled span_ *
    // tick / 4; a span of 100 gives -100, -50, 0, 50, 100.
    for (int tick = -4; tick <= 4; ++tick) {
        const qreal x = left + (right - left) * (tick + 4) / 8.0;
        painter.drawLine(QPointF(x, axis), QPointF(x, axis + (tick % 2 == 0 ? 8 : 4)));
        if (tick % 2 == 0) {
            const QString label = QString::number(span_ * tick / 4.0, 'g', 6);
            painter.drawText(QRectF(x - 30, axis + 9, 60, metrics.height()), Qt::AlignCenter,
                             label);
        }
    }
    const double shown = std::clamp(value_, -span_, span_);
    // The value is clamped to the axis first. With span 100, a value of 50 maps to (50 + 100) /
    // 200, three quarters of the way from left to right.
    const qreal x = left + (right - left) * (shown + span_) / (2 * span_);
    QPolygonF pointer;
    pointer << QPointF(x, axis - 1) << QPointF(x - 6, axis - 11) << QPointF(x + 6, axis - 11);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 40, 40));
    painter.drawPolygon(pointer);
}
