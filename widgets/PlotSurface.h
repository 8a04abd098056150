#pragma once
// The picture a quick frame's lines can be written into pixel by pixel: the
// painter's own image (a window's backing store), when the painter draws onto
// 32-bit pixels under a rectangular clip, over what is there and at full
// opacity. A one-pixel-wide run then costs a store a row, and there is no
// picture of the lines to clear and lay over the frame.

#include <QLine>
#include <QRect>
#include <QRgb>
#include <QVector>
#include <optional>

class QImage;
class QPainter;
class QTransform;

class PlotSurface {
  public:
    // The surface under `painter`, whose own pixels `pixels` maps to (the
    // painter's transform without its place in the image), or none.
    static std::optional<PlotSurface> Of(QPainter& painter, const QTransform& pixels);
    // The surface under a painter that draws the library's one-pixel lines
    // where their pixels are stored: not antialiased (no half-pixel shift)
    // and not transformed beyond its place in the image.
    static std::optional<PlotSurface> ForPixelLines(QPainter& painter);

    // Any image of plain 32-bit pixels: `offset` takes the runs' pixels to
    // the image's, `clip` is in the image's.
    PlotSurface(QImage& image, QPoint offset, QRect clip)
        : image_(&image), offset_(offset), clip_(clip) {}

    // Fills `runs` (the painter's pixels) with an opaque `colour`, inside the clip.
    void Fill(const QVector<QRect>& runs, QRgb colour) const;
    // Stores every third pixel of each of `lines` (level or upright, in the
    // painter's pixels) from its first end on, in an opaque `colour`, inside
    // the clip: the dots of a cosmetic dotted pen.
    void Dot(const QVector<QLine>& lines, QRgb colour) const;

  private:
    QImage* image_;
    QPoint offset_;  // from the painter's pixels to the image's
    QRect clip_;     // in the image's pixels
};
