#include "widgets/PlotSurface.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

namespace {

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
    if (!PlainPixels(image) || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() < 1.0)
        return std::nullopt;
    // The painter's pixels lie in the image where its device transform puts
    // them: shifted, and otherwise as they are.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), pixels.m11()) ||
        !qFuzzyCompare(device.m22(), pixels.m22()))
        return std::nullopt;
    const QPoint offset(qRound(device.dx() - pixels.dx()), qRound(device.dy() - pixels.dy()));
    QRect clip = image.rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1) return std::nullopt;
        clip &= system.boundingRect();
    }
    if (painter.hasClipping()) {
        const QRegion own = painter.clipRegion();
        if (own.rectCount() > 1) return std::nullopt;
        clip &= pixels.mapRect(QRectF(own.boundingRect())).toAlignedRect().translated(offset);
    }
    return PlotSurface(image, offset, clip);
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
