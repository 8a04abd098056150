/*
 * Gathers the one-pixel runs and cosmetic lines of several live lines into one premultiplied ARGB
 * picture of a device-pixel area, and lays the part drawn over a painter in `Flush`. `Add` starts
 * a batch through `Begin` when none is pending, and first flushes if the area or scale changed.
 * `FillColumns` stores runs through `PlotSurface` and `DrawLines` paints through a `QPainter` on
 * the picture; both widen the box kept by `Cover`. `Begin` zeroes only that box while the size
 * stays, so the picture is transparent again for the next batch.
 */
#include "widgets/PlotRaster.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "widgets/PlotSurface.h"

void PlotRaster::Add(QPainter* painter, const QRect& area, qreal scale, const QVector<QRect>& runs,
                     const QVector<QLine>& lines, QRgb colour) {
    // One picture holds one area at one scale, so a change lays the gathered lines over first.
    if (pending_ && (area != area_ || scale != scale_)) Flush(painter);
    if (!pending_) {
        Begin(area);
        scale_ = scale;
        pending_ = true;
    }
    FillColumns(runs, colour);
    DrawLines(lines, colour);
}

void PlotRaster::Begin(const QRect& area) {
    area_ = area;
    // A new size gets a fresh transparent picture; a kept one has only last batch's box zeroed,
    // row by row.
    if (image_.size() != area.size()) {
        image_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    } else if (const QRect covered = Covered(); !covered.isEmpty()) {
        const qsizetype rowBytes = covered.width() * static_cast<qsizetype>(sizeof(QRgb));
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            std::memset(image_.scanLine(y) + covered.left() * sizeof(QRgb), 0, rowBytes);
    }
    // A right edge left of the left edge marks the box empty.
    right_ = bottom_ = -1;
    left_ = top_ = 0;
}

void PlotRaster::Cover(int left, int top, int right, int bottom) {
    // The first cover after `Begin` sets the box outright.
    if (right_ < left_) {
        left_ = left, top_ = top, right_ = right, bottom_ = bottom;
        return;
    }
    left_ = std::min(left_, left), top_ = std::min(top_, top);
    right_ = std::max(right_, right), bottom_ = std::max(bottom_, bottom);
}

QRect PlotRaster::Covered() const {
    if (right_ < left_) return {};
    return QRect(QPoint(left_, top_), QPoint(right_, bottom_)).intersected(image_.rect());
}

void PlotRaster::FillColumns(const QVector<QRect>& runs, QRgb colour) {
    if (image_.isNull()) return;
    const QPoint offset = -area_.topLeft();
    // The colour is premultiplied to match the picture's format; runs move from device pixels into
    // the picture by minus the area's corner.
    PlotSurface(image_, offset, image_.rect()).Fill(runs, qPremultiply(colour));
    for (const QRect& run : runs)
        if (const QRect drawn = run.translated(offset) & image_.rect(); !drawn.isEmpty())
            Cover(drawn.left(), drawn.top(), drawn.right(), drawn.bottom());
}

void PlotRaster::DrawLines(const QVector<QLine>& lines, QRgb colour) {
    if (lines.isEmpty() || image_.isNull()) return;
    QPainter painter(&image_);
    painter.translate(-area_.topLeft());
    painter.setPen(QPen(QColor::fromRgba(colour), 0));
    painter.drawLines(lines);
    for (const QLine& line : lines) {
        const QPoint from = line.p1() - area_.topLeft(), to = line.p2() - area_.topLeft();
        // A cosmetic pen may touch the pixel beside an end.
        Cover(std::min(from.x(), to.x()) - 1, std::min(from.y(), to.y()) - 1,
              std::max(from.x(), to.x()) + 1, std::max(from.y(), to.y()) + 1);
    }
}

void PlotRaster::Flush(QPainter* painter) {
    if (!pending_) return;
    pending_ = false;
    painter->save();
    // Undoing the scale makes one picture pixel meet one device pixel; only the covered part is
    // drawn, at its place in the area.
    painter->setWorldTransform(QTransform::fromScale(1.0 / scale_, 1.0 / scale_));
    const QRect covered = Covered();
    if (!covered.isEmpty())
        painter->drawImage(area_.topLeft() + covered.topLeft(), image_, covered);
    painter->restore();
}
