#include "widgets/PlotAxisPainter.h"

#include <cmath>
#include <optional>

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
    if (CanStoreLines(*painter)) surface = PlotSurface::Of(*painter, QTransform());
    if (!surface) return QCPAxisPainterPrivate::draw(painter);
    const QVector<QRect> lines = Lines();
    surface->Fill(lines.mid(0, 1), basePen.color().rgb());
    surface->Fill(lines.mid(1, tickPositions.size()), tickPen.color().rgb());
    surface->Fill(lines.mid(1 + tickPositions.size()), subTickPen.color().rgb());
    const QPen base = basePen, tick = tickPen, subTick = subTickPen;
    basePen = tickPen = subTickPen = QPen(Qt::NoPen);
    QCPAxisPainterPrivate::draw(painter);
    basePen = base;
    tickPen = tick;
    subTickPen = subTick;
}

bool PlotAxisPainter::CanStoreLines(const QCPPainter& painter) const {
    return !painter.testRenderHint(QPainter::Antialiasing) && PlainPen(basePen) &&
           PlainPen(tickPen) && PlainPen(subTickPen) &&
           lowerEnding.style() == QCPLineEnding::esNone &&
           upperEnding.style() == QCPLineEnding::esNone &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) &&
           !painter.modes().testFlag(QCPPainter::pmNonCosmetic) &&
           painter.worldTransform().isIdentity();
}

// The axis's line, then its ticks, then its sub-ticks, where the library
// draws them; a pen that draws nothing gives no pixels.
QVector<QRect> PlotAxisPainter::Lines() const {
    QPoint origin;
    switch (type) {
        case QCPAxis::atLeft:
            origin = axisRect.bottomLeft() + QPoint(-offset, 0);
            break;
        case QCPAxis::atRight:
            origin = axisRect.bottomRight() + QPoint(+offset, 0);
            break;
        case QCPAxis::atTop:
            origin = axisRect.topLeft() + QPoint(0, -offset);
            break;
        case QCPAxis::atBottom:
            origin = axisRect.bottomLeft() + QPoint(0, +offset);
            break;
    }
    // The library's own correction, for top and right axes to meet the rectangle.
    const double xCor = type == QCPAxis::atRight ? 1 : 0, yCor = type == QCPAxis::atTop ? -1 : 0;
    const bool level = QCPAxis::orientation(type) == Qt::Horizontal;
    QVector<QRect> lines;
    const QPointF start = origin + QPointF(xCor, yCor);
    lines.append(basePen.style() == Qt::NoPen
                     ? QRect()
                     : Pixels(level ? QLineF(start, start + QPointF(axisRect.width(), 0))
                                    : QLineF(start, start + QPointF(0, -axisRect.height()))));
    const int dir = type == QCPAxis::atBottom || type == QCPAxis::atRight ? -1 : 1;
    const auto ticks = [&](const QVector<double>& positions, const QPen& pen, int in, int out) {
        for (double at : positions) {
            if (pen.style() == Qt::NoPen || !std::isfinite(at) || std::abs(at) > 1e6) {
                lines.append(QRect());
                continue;
            }
            lines.append(Pixels(level ? QLineF(at + xCor, origin.y() - out * dir + yCor, at + xCor,
                                               origin.y() + in * dir + yCor)
                                      : QLineF(origin.x() - out * dir + xCor, at + yCor,
                                               origin.x() + in * dir + xCor, at + yCor)));
        }
    };
    ticks(tickPositions, tickPen, tickLengthIn, tickLengthOut);
    ticks(subTickPositions, subTickPen, subTickLengthIn, subTickLengthOut);
    return lines;
}
