#include "widgets/PlotRaster.h"

#include <QPainter>
#include <algorithm>

void PlotRaster::Add(QPainter* painter, const QRect& area, const QVector<QRect>& runs,
                     const QVector<QLine>& lines, QRgb colour) {
    if (pending_ && area != area_) Flush(painter);
    if (!pending_) {
        Begin(area);
        pending_ = true;
    }
    FillColumns(runs, colour);
    DrawLines(lines, colour);
}

void PlotRaster::Begin(const QRect& area) {
    area_ = area;
    if (image_.size() != area.size())
        image_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
}

void PlotRaster::FillColumns(const QVector<QRect>& runs, QRgb colour) {
    if (image_.isNull()) return;
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const int width = image_.width(), height = image_.height();
    const QRgb pixel = qPremultiply(colour);
    for (const QRect& run : runs) {
        const int x = run.left() - area_.left();
        if (x < 0 || x >= width) continue;
        const int top = std::max(run.top() - area_.top(), 0);
        const int bottom = std::min(run.bottom() - area_.top(), height - 1);
        uchar* at = bits + top * stride + x * static_cast<qsizetype>(sizeof(QRgb));
        for (int y = top; y <= bottom; ++y, at += stride) *reinterpret_cast<QRgb*>(at) = pixel;
    }
}

void PlotRaster::DrawLines(const QVector<QLine>& lines, QRgb colour) {
    if (lines.isEmpty() || image_.isNull()) return;
    QPainter painter(&image_);
    painter.translate(-area_.topLeft());
    painter.setPen(QPen(QColor::fromRgba(colour), 0));
    painter.drawLines(lines);
}

void PlotRaster::Flush(QPainter* painter) {
    if (!pending_) return;
    pending_ = false;
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(area_.topLeft(), image_);
    painter->restore();
}
