#pragma once
// The plot's drawing surface. The library draws each frame into a picture of
// its own and copies that onto the widget at every repaint. A frame asked for
// with DrawFrame is drawn straight onto the widget instead, with no picture to
// clear, copy or keep. The library's own frames (after a resize, a drag) still
// go through its picture, which is cleared to the background itself when that
// is one opaque colour, so a repaint only copies it; the pixels are the same.

#include "qcustomplot.h"

class PlotCanvas : public QCustomPlot {
    Q_OBJECT
  public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    // Draws the plot as it stands onto the widget, now.
    void DrawFrame();

    // The colour the frame is cleared to: the background when it is one
    // opaque colour and no picture, otherwise transparent (and the library
    // lays the frame over the background as it does by itself).
    QColor FrameBackground() const;

  signals:
    // Around the canvas drawing a frame (not copying one it holds).
    void PaintStarts();
    void PaintEnds();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool FramesOpaque() const;
    void RefreshOpacity();
    void PaintDirectly();
    void DrawIntoFrame();

    bool framed_ = false;  // the library's picture holds the latest frame
};
