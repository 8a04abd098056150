#include "widgets/PlotGrid.h"

#include <cmath>
#include <optional>

#include "widgets/PlotSurface.h"

namespace {

// The library grid's own drawing, which is not public.
struct LibraryGrid : QCPGrid {
    using QCPGrid::applyDefaultAntialiasingHint;
    using QCPGrid::draw;
};

}  // namespace

PlotGrid::PlotGrid(QCPAxis* axis, QCPLayer* hidden)
    : QCPLayerable(axis->parentPlot(), QString(), axis), axis_(axis) {
    setLayer(axis->grid()->layer());
    axis->grid()->setLayer(hidden);
}

void PlotGrid::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    (axis_->grid()->*&LibraryGrid::applyDefaultAntialiasingHint)(painter);
}

void PlotGrid::draw(QCPPainter* painter) {
    QCPGrid* grid = axis_->grid();
    if (!grid->visible()) return;
    std::optional<PlotSurface> surface;
    if (CanDrawDots()) surface = PlotSurface::ForPixelLines(*painter);
    if (!surface) return (grid->*&LibraryGrid::draw)(painter);
    const int zero = ZeroLineTick();
    if (zero >= 0) DrawZeroLine(painter, zero);
    surface->Dot(Lines(zero), grid->pen().color().rgb());
}

// Dots stored one pixel each, as the library draws them with a cosmetic
// dotted pen of one opaque colour and no sub-grid (the grid's antialiasing
// hint is the painter's by now, which the surface asks).
bool PlotGrid::CanDrawDots() const {
    const QCPGrid* grid = axis_->grid();
    const QPen pen = grid->pen();
    return !(axis_->subTicks() && grid->subGridVisible()) && pen.style() == Qt::DotLine &&
           pen.widthF() == 0.0 && pen.dashOffset() == 0.0 &&
           pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
}

// The tick the library draws a zero line at instead of a grid line, or -1.
int PlotGrid::ZeroLineTick() const {
    const QCPRange range = axis_->range();
    if (axis_->grid()->zeroLinePen().style() == Qt::NoPen || !(range.lower < 0 && range.upper > 0))
        return -1;
    const double epsilon = range.size() * 1e-6;
    const QVector<double> ticks = axis_->tickVector();
    for (int i = 0; i < ticks.size(); ++i)
        if (std::abs(ticks[i]) < epsilon) return i;
    return -1;
}

void PlotGrid::DrawZeroLine(QCPPainter* painter, int tick) {
    const QCPGrid* grid = axis_->grid();
    applyAntialiasingHint(painter, grid->antialiasedZeroLine(), QCP::aeZeroLine);
    painter->setPen(grid->zeroLinePen());
    painter->drawLine(Line(axis_->tickVector().at(tick)));
    applyDefaultAntialiasingHint(painter);
}

// Where the library draws the line of `tick`: from the bottom up, or from the
// left to the right.
QLineF PlotGrid::Line(double tick) const {
    const QRect area = axis_->axisRect()->rect();
    const double t = axis_->coordToPixel(tick);
    return axis_->orientation() == Qt::Horizontal ? QLineF(t, area.bottom(), t, area.top())
                                                  : QLineF(area.left(), t, area.right(), t);
}

// The grid lines, their ends rounded to whole pixels as the painter rounds
// them without antialiasing; a line far off the plot has nothing to show.
QVector<QLine> PlotGrid::Lines(int zeroTick) const {
    const QVector<double> ticks = axis_->tickVector();
    QVector<QLine> lines;
    lines.reserve(ticks.size());
    for (int i = 0; i < ticks.size(); ++i) {
        const QLineF line = Line(ticks[i]);
        const double t = axis_->orientation() == Qt::Horizontal ? line.x1() : line.y1();
        if (i != zeroTick && std::isfinite(t) && std::abs(t) < 1e6) lines.append(line.toLine());
    }
    return lines;
}
