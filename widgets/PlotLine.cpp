#include "widgets/PlotLine.h"

#include <QVector>
#include <algorithm>
#include <cmath>

#include "widgets/PlotHistory.h"
#include "widgets/PlotRaster.h"
#include "widgets/PlotSurface.h"

namespace {

// A pixel row or column of a position in device pixels, as the library's
// one-pixel lines round it. The clamp keeps values far off the axis defined
// and still off the picture.
int PixelOf(double position) {
    if (std::isnan(position)) return -(1 << 28);  // off the picture
    const double clamped = std::clamp(position, -1e8, 1e8) + 0.5;
    const int truncated = static_cast<int>(clamped);
    return truncated - (clamped < truncated ? 1 : 0);  // floor, without a library call
}

// Positions along an axis in device pixels (the axis's own pixels times the
// screen's scale, shifted to the canvas's place); a linear axis as offset and
// scale, without a call for each value.
class PixelMap {
  public:
    PixelMap(const QCPAxis* axis, double scale, double shift)
        : axis_(axis),
          linear_(axis->scaleType() == QCPAxis::stLinear),
          scale_(scale),
          shift_(shift) {
        offset_ = axis->coordToPixel(0.0) * scale + shift;
        step_ = (axis->coordToPixel(1.0) - axis->coordToPixel(0.0)) * scale;
    }
    int operator()(double value) const {
        return PixelOf(linear_ ? offset_ + value * step_
                               : axis_->coordToPixel(value) * scale_ + shift_);
    }

  private:
    const QCPAxis* axis_;
    bool linear_;
    double scale_, shift_, offset_ = 0.0, step_ = 0.0;
};

// The world transform under which a painter draws in device pixels: the
// screen's scale, which the painter applies after it, undone.
QTransform DevicePixels(double scale) {
    return QTransform::fromScale(1.0 / scale, 1.0 / scale);
}

// The scale of a transform that only scales alike both ways and shifts
// (a screen's pixel ratio), or 0 for any other.
double UniformScale(const QTransform& transform) {
    if (transform.type() > QTransform::TxScale) return 0.0;
    const double scale = transform.m11();
    return scale > 0.0 && qFuzzyCompare(scale, transform.m22()) ? scale : 0.0;
}

// Whether the library draws a line of `pen` one device pixel wide on a
// screen of `scale`: it draws a pen of exactly one pixel as a cosmetic one.
bool OnePixelWide(const QPen& pen, double scale) {
    const double width = pen.widthF();
    if (width == 0.0 || qFuzzyCompare(width, 1.0)) return true;
    return width < 1.0 && (pen.isCosmetic() || width * scale <= 1.0);
}

// A one-pixel line between neighbouring columns is a vertical run split at
// its middle row: the upper part in one column, the rest in the other.
void JoinNeighbours(PlotLine::Run& left, PlotLine::Run& right) {
    const int a = left.last, b = right.first;
    if (a == b) return;
    const int middle = std::min(a, b) + std::abs(b - a) / 2;
    if (a < b) {
        left.bottom = std::max(left.bottom, middle);
        right.top = std::min(right.top, middle + 1);
    } else {
        right.bottom = std::max(right.bottom, middle);
        left.top = std::min(left.top, middle + 1);
    }
}

}  // namespace

PlotLine::PlotLine(QCPAxis* keyAxis, QCPAxis* valueAxis, const PlotHistory* history)
    : QCPGraph(keyAxis, valueAxis), history_(history) {}

void PlotLine::draw(QCPPainter* painter) {
    if (quick_ && CanDrawColumns(*painter)) {
        DrawColumns(painter);
        if (raster_ && lastOnRaster_) raster_->Flush(painter);
        return;
    }
    if (raster_) raster_->Flush(painter);  // the lines before this one lie under it
    QCPGraph::draw(painter);
}

// Columns stand for device pixels of a plain horizontal, linear key axis and
// a solid line one device pixel wide; anything else is left to the library.
bool PlotLine::CanDrawColumns(const QCPPainter& painter) const {
    const QCPAxis* key = mKeyAxis.data();
    const QCPAxis* value = mValueAxis.data();
    const double scale = UniformScale(painter.combinedTransform());
    return key && value && mDataContainer == history_->Data() &&
           key->orientation() == Qt::Horizontal && key->scaleType() == QCPAxis::stLinear &&
           !key->rangeReversed() && key->range().size() > 0 && key->axisRect()->width() > 0 &&
           mLineStyle == lsLine && mScatterStyle.isNone() && mBrush.style() == Qt::NoBrush &&
           mPen.style() == Qt::SolidLine && mPen.color().alpha() == 255 &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) && scale > 0.0 &&
           OnePixelWide(mPen, scale);
}

void PlotLine::DrawColumns(QCPPainter* painter) {
    const QCPAxis* key = mKeyAxis.data();
    const QCPRange range = key->range();
    const QTransform pixels = PixelTransform(*painter);
    const double scale = UniformScale(pixels);
    columns_.Update(*history_, range.size() / (key->axisRect()->width() * scale), range.lower,
                    range.upper);
    std::vector<Run>& runs = runs_;
    PixelRuns(pixels, scale);
    QVector<QLine>& links = links_;  // lines that cross columns without points
    links.clear();
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (!runs[i].joined) continue;
        if (runs[i].x - runs[i - 1].x == 1)
            JoinNeighbours(runs[i - 1], runs[i]);
        else
            links.append(QLine(runs[i - 1].x, runs[i - 1].last, runs[i].x, runs[i].first));
    }
    QVector<QRect>& rects = rects_;
    rects.clear();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A lone value between two gaps draws nothing, as a line of one point would.
        const bool linked = runs[i].joined || (i + 1 < runs.size() && runs[i + 1].joined);
        if (linked || runs[i].count > 1)
            rects.append(QRect(runs[i].x, runs[i].top, 1, runs[i].bottom - runs[i].top + 1));
    }

    const QRgb colour = mPen.color().rgba();
    if (const std::optional<PlotSurface> surface = PlotSurface::Of(*painter, pixels)) {
        if (raster_) raster_->Flush(painter);  // lines gathered before lie under this one
        surface->Fill(rects, colour);
        DrawInDevicePixels(painter, scale, {}, links);
        return;
    }
    if (raster_) {
        const QRectF clip =
            painter->hasClipping() ? painter->clipBoundingRect() : QRectF(key->axisRect()->rect());
        raster_->Add(painter, pixels.mapRect(clip).toAlignedRect(), scale, rects, links, colour);
        return;
    }
    DrawInDevicePixels(painter, scale, rects, links);
}

void PlotLine::DrawInDevicePixels(QCPPainter* painter, double scale, const QVector<QRect>& rects,
                                  const QVector<QLine>& links) const {
    if (rects.isEmpty() && links.isEmpty()) return;
    painter->save();
    painter->setAntialiasing(false);
    painter->setWorldTransform(DevicePixels(scale));
    painter->setPen(Qt::NoPen);
    painter->setBrush(mPen.color());
    painter->drawRects(rects);  // one-pixel-wide rectangles of one colour are plain fills
    QPen pen = mPen;
    pen.setWidth(0);
    painter->setPen(pen);
    painter->drawLines(links);
    painter->restore();
}

// The painter's pixels as drawing with no world transform reaches them: a
// widget painted inside its window is shifted there by the painter itself.
QTransform PlotLine::PixelTransform(const QPainter& painter) {
    return painter.combinedTransform();
}

void PlotLine::PixelRuns(const QTransform& pixels, double scale) {
    const PixelMap x(mKeyAxis.data(), scale, pixels.dx());
    const PixelMap row(mValueAxis.data(), scale, pixels.dy());
    std::vector<Run>& runs = runs_;
    runs.clear();
    for (const PlotColumns::Column& column : columns_.Columns()) {
        const int top = row(column.high), bottom = row(column.low);
        // Column i is centred on x = (i + 0.5) * width.
        const int left = x((static_cast<double>(column.index) + 0.5) * columns_.Width());
        runs.push_back({left, std::min(top, bottom), std::max(top, bottom), row(column.first),
                        row(column.last), column.count, column.joined && !runs.empty()});
    }
}
