#include "widgets/PlotCanvas.h"

#include <memory>

namespace {

// The frame of a canvas, cleared to its background and copied, not blended.
class OpaqueFrame : public QCPPaintBufferPixmap {
  public:
    OpaqueFrame(const PlotCanvas& canvas, const QSize& size, double devicePixelRatio)
        : QCPPaintBufferPixmap(size, devicePixelRatio), canvas_(canvas) {}

    void clear(const QColor&) override { mBuffer.fill(canvas_.FrameBackground()); }

    void draw(QCPPainter* painter) const override {
        if (!painter || !painter->isActive()) return;
        const QPainter::CompositionMode mode = painter->compositionMode();
        if (canvas_.FrameBackground().alpha() == 255)
            painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawPixmap(0, 0, mBuffer);
        painter->setCompositionMode(mode);
    }

  private:
    const PlotCanvas& canvas_;
};

}  // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QCustomPlot(parent) {
    // Every pixel is painted here: nothing behind the plot need be drawn
    // first (a window frame, a page) when only the plot changed.
    RefreshOpacity();
    // The library makes its first frame only when it has none.
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
        new OpaqueFrame(*this, viewport().size(), bufferDevicePixelRatio())));
    connect(this, &QCustomPlot::afterReplot, this, [this] { framed_ = true; });
}

void PlotCanvas::DrawFrame() {
    framed_ = false;
    // The pictures are drawn again, at their size, by the library's next replot.
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : mPaintBuffers)
        buffer->setSize(QSize());
    repaint();
}

QColor PlotCanvas::FrameBackground() const {
    const bool plain = mBackgroundBrush.style() == Qt::SolidPattern &&
                       mBackgroundBrush.color().alpha() == 255 && mBackgroundPixmap.isNull();
    return plain ? mBackgroundBrush.color() : QColor(Qt::transparent);
}

bool PlotCanvas::FramesOpaque() const {
    return mPaintBuffers.size() == 1 && dynamic_cast<OpaqueFrame*>(mPaintBuffers.front().data()) &&
           FrameBackground().alpha() == 255;
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    RefreshOpacity();
    if (!framed_) {
        const bool whole = QRegion(rect()).subtracted(event->region()).isEmpty();
        emit PaintStarts();
        // A dotted line drawn in part starts its dots where the part starts;
        // a part of the plot is copied from a whole frame instead.
        whole ? PaintDirectly() : DrawIntoFrame();
        emit PaintEnds();
        if (whole) return;
    }
    // A new pixel ratio (another screen) makes the library build its frames again.
    if (!FramesOpaque() || !qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF())) {
        QCustomPlot::paintEvent(event);
        return;
    }
    QCPPainter painter(this);
    if (painter.isActive()) mPaintBuffers.front()->draw(&painter);
}

// As the library draws the plot onto a printer or into a file.
void PlotCanvas::PaintDirectly() {
    QCPPainter painter(this);
    if (!painter.isActive()) return;
    if (mBackgroundBrush.style() != Qt::NoBrush) painter.fillRect(mViewport, mBackgroundBrush);
    draw(&painter);
}

void PlotCanvas::DrawIntoFrame() {
    setupPaintBuffers();
    if (std::unique_ptr<QCPPainter> painter(mPaintBuffers.front()->startPainting());
        painter && painter->isActive())
        draw(painter.get());
    mPaintBuffers.front()->donePainting();
    framed_ = true;
}

// The library paints the whole widget too, unless its background lets what
// lies behind show through.
void PlotCanvas::RefreshOpacity() {
    const bool opaque = mBackgroundBrush.style() == Qt::SolidPattern &&
                        mBackgroundBrush.color().alpha() == 255 && mViewport == rect();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}
