#pragma once
// A text drawn in a rectangle the way the painter draws it there
// (QPainter::drawText with a rectangle and flags), laid out once and drawn
// again from that layout for as long as the text, the font, the rectangle's
// size and the flags stay. The painter lays the text out afresh at every
// call, and the plot draws its title and its axes' titles in every frame.
// Only a text the painter puts on one line, and does not clip, is taken:
// the caller leaves any other to the painter.

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>

class QPainter;
class QPaintDevice;

class PlotTextLine {
  public:
    // `font` as the painter holds it after setFont (QPainter::font()), for `device`.
    bool Fits(const QString& text, const QFont& font, const QPaintDevice* device, QSize size,
              int flags);
    // The text as the painter would draw it in the rectangle at `topLeft`
    // (of the size Fits took), and where it lies.
    void Draw(QPainter& painter, QPoint topLeft) const;
    QRect Bounds(QPoint topLeft) const { return bounds_.translated(topLeft); }

  private:
    bool LayOut();

    QString text_;
    QFont font_;
    QSize dpi_;  // the device's, which the font's metrics follow
    QSize size_;
    int flags_ = 0;
    bool fits_ = false;
    QPointF origin_;
    QRect bounds_;
    QTextLayout layout_;
};
