#include "widgets/PlotAxisPainter.h"

#include <cmath>
#include <optional>
#include <utility>

#include "widgets/PlotSurface.h"

namespace {

// The axis's painter, which the library does not hand out.
struct AxisAccess : QCPAxis {
    static QCPAxisPainterPrivate*& Painter(QCPAxis& axis) {
        return axis.*&AxisAccess::mAxisPainter;
    }
};

// A cosmetic solid pen of one opaque colour with square ends sets every
// pixel of a level or upright line, both ends included.
bool PlainPen(const QPen& pen) {
    return pen.style() == Qt::NoPen ||
           (pen.style() == Qt::SolidLine && pen.widthF() == 0.0 &&
            pen.capStyle() == Qt::SquareCap && pen.brush().style() == Qt::SolidPattern &&
            pen.color().alpha() == 255);
}

// The pixels the painter sets for `line` drawn without antialiasing: its
// ends rounded to whole pixels, and all between.
QRect Pixels(const QLineF& line) {
    const QLine ends = line.toLine();
    return QRect(QPoint(std::min(ends.x1(), ends.x2()), std::min(ends.y1(), ends.y2())),
                 QPoint(std::max(ends.x1(), ends.x2()), std::max(ends.y1(), ends.y2())));
}

}  // namespace

void PlotAxisPainter::Install(QCPAxis* axis) {
    QCPAxisPainterPrivate*& current = AxisAccess::Painter(*axis);
    auto* ours = new PlotAxisPainter(axis->parentPlot());
    // Every setting the axis keeps in its painter, member by member (the
    // painter's cache of tick texts is not copied, and starts afresh).
    ours->type = current->type;
    ours->basePen = current->basePen;
    ours->lowerEnding = current->lowerEnding;
    ours->upperEnding = current->upperEnding;
    ours->labelPadding = current->labelPadding;
    ours->labelFont = current->labelFont;
    ours->labelColor = current->labelColor;
    ours->label = current->label;
    ours->tickLabelPadding = current->tickLabelPadding;
    ours->tickLabelRotation = current->tickLabelRotation;
    ours->tickLabelSide = current->tickLabelSide;
    ours->substituteExponent = current->substituteExponent;
    ours->numberMultiplyCross = current->numberMultiplyCross;
    ours->tickLengthIn = current->tickLengthIn;
    ours->tickLengthOut = current->tickLengthOut;
    ours->subTickLengthIn = current->subTickLengthIn;
    ours->subTickLengthOut = current->subTickLengthOut;
    ours->tickPen = current->tickPen;
    ours->subTickPen = current->subTickPen;
    ours->tickLabelFont = current->tickLabelFont;
    ours->tickLabelColor = current->tickLabelColor;
    ours->axisRect = current->axisRect;
    ours->viewportRect = current->viewportRect;
    ours->offset = current->offset;
    ours->abbreviateDecimalPowers = current->abbreviateDecimalPowers;
    ours->reversedEndings = current->reversedEndings;
    ours->subTickPositions = current->subTickPositions;
    ours->tickPositions = current->tickPositions;
    ours->tickLabels = current->tickLabels;
    delete current;
    current = ours;
}

void PlotAxisPainter::draw(QCPPainter* painter) {
    std::optional<PlotSurface> surface;
    if (CanStoreLines()) surface = PlotSurface::ForPixelLines(*painter);
    if (!surface) return DrawTexts(painter);
    const Geometry at = Place();
    if (basePen.style() != Qt::NoPen) surface->Fill({BaseLine(at)}, basePen.color().rgb());
    if (tickPen.style() != Qt::NoPen)
        surface->Fill(Ticks(at, tickPositions, tickLengthIn, tickLengthOut), tickPen.color().rgb());
    if (subTickPen.style() != Qt::NoPen)
        surface->Fill(Ticks(at, subTickPositions, subTickLengthIn, subTickLengthOut),
                      subTickPen.color().rgb());
    const QPen base = basePen, tick = tickPen, subTick = subTickPen;
    basePen = tickPen = subTickPen = QPen(Qt::NoPen);
    DrawTexts(painter);
    basePen = base;
    tickPen = tick;
    subTickPen = subTick;
}

// The library draws the tick texts (and whatever lines are left to it); the
// axis's title follows, where the library would put it.
void PlotAxisPainter::DrawTexts(QCPPainter* painter) {
    if (label.isEmpty()) return QCPAxisPainterPrivate::draw(painter);
    const QString text = std::exchange(label, QString());
    QCPAxisPainterPrivate::draw(painter);
    label = text;
    DrawLabel(painter, Place(), text);
}

// As the library draws the title: beyond the ticks reaching out and the tick
// texts, turned along an upright axis. Drawn without it, the library left
// the title's box of no height at the title's distance from the axis.
void PlotAxisPainter::DrawLabel(QCPPainter* painter, const Geometry& at, const QString& text) {
    const int outward = -at.inward;
    const int fromAxis = outward * (at.level ? mLabelSelectionBox.top() - at.origin.y()
                                             : mLabelSelectionBox.left() - at.origin.x());
    // Ticks that reach only inward shorten the box's distance; the drawing's, not.
    const int reach = std::max(tickLengthOut, subTickLengthOut);
    const int margin = fromAxis - reach + std::max(0, reach);
    painter->setFont(labelFont);
    painter->setPen(QPen(labelColor));
    const int height = LabelHeight(*painter, text);
    const QTransform before = painter->transform();
    QRect place;
    switch (type) {
        case QCPAxis::atLeft:
            painter->translate(at.origin.x() - margin - height, at.origin.y());
            painter->rotate(-90);
            place = QRect(0, 0, axisRect.height(), height);
            break;
        case QCPAxis::atRight:
            painter->translate(at.origin.x() + margin + height, at.origin.y() - axisRect.height());
            painter->rotate(90);
            place = QRect(0, 0, axisRect.height(), height);
            break;
        case QCPAxis::atTop:
            place = QRect(at.origin.x(), at.origin.y() - margin - height, axisRect.width(), height);
            break;
        case QCPAxis::atBottom:
            place = QRect(at.origin.x(), at.origin.y() + margin, axisRect.width(), height);
            break;
    }
    const int flags = Qt::TextDontClip | Qt::AlignCenter;
    if (label_.Fits(text, painter->font(), painter->device(), place.size(), flags))
        label_.Draw(*painter, place.topLeft());
    else
        painter->drawText(place, flags, text);
    if (!at.level) painter->setTransform(before);
    mLabelSelectionBox = LabelBox(at, fromAxis, height);
}

// The painter's measure of the title, which decides its distance from the ticks.
int PlotAxisPainter::LabelHeight(const QPainter& painter, const QString& text) {
    const QSize dpi(painter.device()->logicalDpiX(), painter.device()->logicalDpiY());
    if (text != measuredLabel_ || painter.font() != measuredFont_ || dpi != measuredDpi_) {
        measuredLabel_ = text;
        measuredFont_ = painter.font();
        measuredDpi_ = dpi;
        labelHeight_ =
            painter.fontMetrics().boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).height();
    }
    return labelHeight_;
}

// The title's box as the library sets it: from its far edge to its near one.
QRect PlotAxisPainter::LabelBox(const Geometry& at, int fromAxis, int height) const {
    const int outward = -at.inward;
    const int near = (at.level ? at.origin.y() : at.origin.x()) + outward * fromAxis;
    const int far = near + outward * height;
    QRect box;
    if (at.level)
        box.setCoords(axisRect.left(), far, axisRect.right(), near);
    else
        box.setCoords(far, axisRect.top(), near, axisRect.bottom());
    return box.normalized();
}

// Plain cosmetic pens and no endings (the painter's antialiasing and
// transform the surface asks).
bool PlotAxisPainter::CanStoreLines() const {
    return PlainPen(basePen) && PlainPen(tickPen) && PlainPen(subTickPen) &&
           lowerEnding.style() == QCPLineEnding::esNone &&
           upperEnding.style() == QCPLineEnding::esNone;
}

// Where the library starts the axis's line, with its own correction for
// top and right axes to meet the rectangle.
PlotAxisPainter::Geometry PlotAxisPainter::Place() const {
    Geometry at;
    switch (type) {
        case QCPAxis::atLeft:
            at.origin = axisRect.bottomLeft() + QPoint(-offset, 0);
            break;
        case QCPAxis::atRight:
            at.origin = axisRect.bottomRight() + QPoint(+offset, 0);
            at.correction = QPointF(1, 0);
            break;
        case QCPAxis::atTop:
            at.origin = axisRect.topLeft() + QPoint(0, -offset);
            at.correction = QPointF(0, -1);
            break;
        case QCPAxis::atBottom:
            at.origin = axisRect.bottomLeft() + QPoint(0, +offset);
            break;
    }
    at.level = QCPAxis::orientation(type) == Qt::Horizontal;
    at.inward = type == QCPAxis::atBottom || type == QCPAxis::atRight ? -1 : 1;
    return at;
}

QRect PlotAxisPainter::BaseLine(const Geometry& at) const {
    const QPointF start = at.origin + at.correction;
    return Pixels(at.level ? QLineF(start, start + QPointF(axisRect.width(), 0))
                           : QLineF(start, start + QPointF(0, -axisRect.height())));
}

// Ticks reach `in` into the plot and `out` away from it; one far off the
// plot has nothing to show.
QVector<QRect> PlotAxisPainter::Ticks(const Geometry& at, const QVector<double>& positions, int in,
                                      int out) const {
    const double x = at.correction.x(), y = at.correction.y();
    const int dir = at.inward;
    QVector<QRect> ticks;
    ticks.reserve(positions.size());
    for (double p : positions) {
        if (!std::isfinite(p) || std::abs(p) > 1e6) continue;
        ticks.append(Pixels(at.level ? QLineF(p + x, at.origin.y() - out * dir + y, p + x,
                                              at.origin.y() + in * dir + y)
                                     : QLineF(at.origin.x() - out * dir + x, p + y,
                                              at.origin.x() + in * dir + x, p + y)));
    }
    return ticks;
}
