#pragma once
// The live lines of one quick frame, written straight into one transparent
// picture and laid over the plot at once. Filling a one-pixel-wide run
// through the painter costs a call for every row; here a row is one store.
// Only the box the lines covered is laid over, and cleared for the next frame.
// Used where the frame's own pixels cannot be written (`PlotSurface`).

#include <QImage>
#include <QLine>
#include <QRect>
#include <QVector>

class QPainter;

class PlotRaster {
  public:
    // A line's runs (one pixel wide) and the lines between them, inside
    // `area` (device pixels: `scale` of the painter's own on a scaled
    // screen); a line of another area first lays the others over what
    // `painter` holds.
    void Add(QPainter* painter, const QRect& area, qreal scale, const QVector<QRect>& runs,
             const QVector<QLine>& lines, QRgb colour);
    // Lays what was added since over what the painter holds.
    void Flush(QPainter* painter);
    // What was not laid over by the end of a frame is not carried into the next.
    void Drop() { pending_ = false; }

  private:
    void Begin(const QRect& area);
    void FillColumns(const QVector<QRect>& runs, QRgb colour);
    void DrawLines(const QVector<QLine>& lines, QRgb colour);
    void Cover(int left, int top, int right, int bottom);
    QRect Covered() const;

    QRect area_;
    qreal scale_ = 1.0;
    QImage image_;
    bool pending_ = false;
    // The box drawn into since the picture was last cleared (picture pixels;
    // empty while left > right).
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
};
