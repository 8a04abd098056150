/*
 * Holds one pixmap per state and draws it over the widget; a pixmap is rendered again, at the
 * widget's size in device pixels, when it is empty or forgotten or its size or pixel ratio no
 * longer match.
 */
#include "widgets/PaintCache.h"

#include <QPainter>
#include <QWidget>

void PaintCache::Paint(const QWidget& widget, QPainter& painter, int state,
                       const std::function<void(QPainter&)>& render) {
    QPixmap& picture = pictures_.at(static_cast<std::size_t>(state));
    const qreal ratio = widget.devicePixelRatioF();
    if (picture.isNull() || picture.devicePixelRatio() != ratio ||
        picture.deviceIndependentSize() != QSizeF(widget.size())) {
        picture = QPixmap(widget.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setFont(widget.font());
        render(onPicture);
        ++renders_;
    }
    painter.drawPixmap(0, 0, picture);
}

void PaintCache::Forget() {
    for (QPixmap& picture : pictures_) picture = QPixmap();
}
