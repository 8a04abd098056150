/*
 * Writes pixels straight into the `QImage` a raster painter draws on. `Of` checks the engine,
 * image format, composition, opacity, device transform and clip, and yields a surface holding the
 * image, an offset from the painter's pixels to the image's and a clip rectangle in the image;
 * `ForPixelLines` asks the same for drawing without antialiasing or a world transform. `Fill`
 * stores one colour into each rectangle column by column, and `Dot` stores every third pixel along
 * each line. Both shift by the offset and skip pixels outside the clip.
 */
#include "widgets/PlotSurface.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// `Fill` and `Dot` store one 32-bit `QRgb` a pixel, so only these formats qualify.
bool PlainPixels(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<PlotSurface> PlotSurface::Of(QPainter& painter, const QTransform& pixels) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto& image = static_cast<QImage&>(*engine->paintDevice());
    // Other composition modes and partial opacity blend, which a plain store would not.
    if (!PlainPixels(image) || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() < 1.0)
        return std::nullopt;
    // The painter's pixels lie in the image where its device transform puts
    // them: shifted, and otherwise as they are.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), pixels.m11()) ||
        !qFuzzyCompare(device.m22(), pixels.m22()))
        return std::nullopt;
    // For example, a device shift of 10 and a pixel shift of 4 put the painter's pixel 0 at image
    // pixel 6.
    const QPoint offset(qRound(device.dx() - pixels.dx()), qRound(device.dy() - pixels.dy()));
    QRect clip = image.rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        // A clip of several rectangles cannot be kept as one rectangle, so the painter draws
        // instead.
        if (system.rectCount() != 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    if (painter.hasClipping()) {
        const QRegion own = painter.clipRegion();
        if (own.rectCount() > 1) return std::nullopt;
        // The painter's own clip is in its logical coordinates; it is mapped into device pixels,
        // then shifted into the image.
        clip &= pixels.mapRect(QRectF(own.boundingRect())).toAlignedRect().translated(offset);
    }
    return PlotSurface(image, offset, clip);
}

std::optional<PlotSurface> PlotSurface::ForPixelLines(QPainter& painter) {
    // Antialiasing or a world transform would move the pixels a one-pixel line lands on.
    if (painter.testRenderHint(QPainter::Antialiasing) || !painter.worldTransform().isIdentity())
        return std::nullopt;
    return Of(painter, QTransform());
}

void PlotSurface::Fill(const QVector<QRect>& runs, QRgb colour) const {
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (const QRect& painted : runs) {
        const QRect run = painted.translated(offset_) & clip_;
        if (run.isEmpty()) continue;
        for (int x = run.left(); x <= run.right(); ++x) {
            uchar* at = bits + run.top() * stride + x * static_cast<qsizetype>(sizeof(QRgb));
            for (int y = run.top(); y <= run.bottom(); ++y, at += stride)
                *reinterpret_cast<QRgb*>(at) = colour;
        }
    }
}

void PlotSurface::Dot(const QVector<QLine>& lines, QRgb colour) const {
    // A line from (0,0) to (7,0) has length 7 and gets dots at x 0, 3 and 6.
    constexpr int kEvery = 3;
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    const int left = clip_.left(), right = clip_.right(), top = clip_.top(),
              bottom = clip_.bottom();
    for (const QLine& painted : lines) {
        const QLine line = painted.translated(offset_);
        // Each step moves `kEvery` along every axis the line moves on, in its direction.
        const int dx = kEvery * ((line.dx() > 0) - (line.dx() < 0));
        const int dy = kEvery * ((line.dy() > 0) - (line.dy() < 0));
        const int length = std::max(std::abs(line.dx()), std::abs(line.dy()));
        int x = line.x1(), y = line.y1();
        for (int done = 0; done <= length; done += kEvery, x += dx, y += dy) {
            // Pixels outside the clip are skipped, but the walk goes on so later dots keep their
            // places.
            if (x < left || x > right || y < top || y > bottom) continue;
            *reinterpret_cast<QRgb*>(bits + y * stride + x * static_cast<qsizetype>(sizeof(QRgb))) =
                colour;
        }
    }
}
