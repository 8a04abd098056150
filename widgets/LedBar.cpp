/*
 * Paints as many round segments as the width holds, centred, and lights the first LitSegments of
 * them. Each segment is coloured by the percent at its upper end, and an unlit one takes the same
 * colour darkened.
 */
#include "widgets/LedBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/AccessibleState.h"

namespace {

constexpr int kGap = 2;

QColor SectionColor(double percentAtSegment, double greenEnd, double yellowEnd) {
    if (percentAtSegment <= greenEnd) return QColor(0, 220, 0);
    if (percentAtSegment <= yellowEnd) return QColor(255, 220, 0);
    return QColor(255, 30, 30);
}

}  // namespace

LedBar::LedBar(QWidget* parent) : QWidget(parent) {
    InstallAccessibleStateOnce<LedBar>();
    setMinimumHeight(kSegmentSize + 2);
}

void LedBar::SetValue(double value) {
    // Clamped first, so a value equal after clamping, such as 120 when already at 100, neither
    // repaints nor notifies.
    value = std::clamp(value, 0.0, 100.0);
    if (value == value_) return;
    value_ = value;
    TellAccessibleStateChanged(this);
    update();
}

void LedBar::SetSections(double greenEnd, double yellowEnd) {
    greenEnd_ = greenEnd;
    yellowEnd_ = yellowEnd;
    update();
}

int LedBar::SegmentCount() const {
    // n segments need n*(size+gap) - gap pixels; a 300 px width gives 302 / 10 = 30 segments, and
    // at least one is kept however narrow.
    return std::max(1, (width() + kGap) / (kSegmentSize + kGap));
}

int LedBar::LitSegments() const {
    // The small addition keeps a product that should be whole but lands just under it from losing
    // a segment.
    return static_cast<int>(std::floor(value_ / 100.0 * SegmentCount() + 1e-9));
}

void LedBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = SegmentCount();
    const int lit = LitSegments();
    const int used = count * (kSegmentSize + kGap) - kGap;
    const int left = (width() - used) / 2;
    const int top = (height() - kSegmentSize) / 2;
    for (int i = 0; i < count; ++i) {
        const double percent = 100.0 * (i + 1) / count;
        QColor color = SectionColor(percent, greenEnd_, yellowEnd_);
        if (i >= lit) color = color.darker(400);
        painter.setPen(QPen(color.darker(150), 0.8));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(left + i * (kSegmentSize + kGap) + 0.5, top + 0.5,
                                   kSegmentSize - 1.0, kSegmentSize - 1.0));
    }
}
