#include "widgets/PlotLine.h"

#include <QVector>
#include <algorithm>
#include <cmath>

#include "widgets/PlotHistory.h"
#include "widgets/PlotRaster.h"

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

// Positions along an axis in pixels; a linear axis as offset and scale,
// without a call for each value.
class PixelMap {
  public:
    PixelMap(const QCPAxis* axis, double shift)
        : axis_(axis), linear_(axis->scaleType() == QCPAxis::stLinear), shift_(shift) {
        offset_ = axis->coordToPixel(0.0) + shift;
        scale_ = axis->coordToPixel(1.0) + shift - offset_;
    }
    int operator()(double value) const {
        return PixelOf(linear_ ? offset_ + value * scale_ : axis_->coordToPixel(value) + shift_);
    }

  private:
    const QCPAxis* axis_;
    bool linear_;
    double shift_, offset_ = 0.0, scale_ = 0.0;
};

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
// a solid line of one pixel; anything else is left to the library.
bool PlotLine::CanDrawColumns(const QCPPainter& painter) const {
    const QCPAxis* key = mKeyAxis.data();
    const QCPAxis* value = mValueAxis.data();
    return key && value && mDataContainer == history_->Data() &&
           key->orientation() == Qt::Horizontal && key->scaleType() == QCPAxis::stLinear &&
           !key->rangeReversed() && key->range().size() > 0 && key->axisRect()->width() > 0 &&
           mLineStyle == lsLine && mScatterStyle.isNone() && mBrush.style() == Qt::NoBrush &&
           mPen.style() == Qt::SolidLine && mPen.widthF() <= 1.0 && mPen.color().alpha() == 255 &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) &&
           painter.deviceTransform().type() <= QTransform::TxTranslate;
}

void PlotLine::DrawColumns(QCPPainter* painter) {
    const QCPAxis* key = mKeyAxis.data();
    const QCPRange range = key->range();
    columns_.Update(*history_, range.size() / key->axisRect()->width(), range.lower, range.upper);
    std::vector<Run>& runs = runs_;
    const QTransform pixels = PixelTransform(*painter);
    PixelRuns(pixels);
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

    if (raster_) {
        const QRectF clip =
            painter->hasClipping() ? painter->clipBoundingRect() : QRectF(key->axisRect()->rect());
        raster_->Add(painter, pixels.mapRect(clip).toAlignedRect(), rects, links,
                     mPen.color().rgba());
        return;
    }
    painter->save();
    painter->setAntialiasing(false);
    painter->setWorldTransform(QTransform());  // the runs are in device pixels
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

void PlotLine::PixelRuns(const QTransform& pixels) {
    const PixelMap x(mKeyAxis.data(), pixels.dx()), row(mValueAxis.data(), pixels.dy());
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
