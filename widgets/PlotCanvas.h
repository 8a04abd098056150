#pragma once
// The plot's drawing surface. The library clears its frame to transparent
// and, at every repaint, fills the widget with the background and lays the
// frame over it pixel by pixel. Here the frame is cleared to the background
// itself, so a repaint only copies it; the pixels are the same.

#include "qcustomplot.h"

class PlotCanvas : public QCustomPlot {
    Q_OBJECT
  public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    // The colour the frame is cleared to: the background when it is one
    // opaque colour and no picture, otherwise transparent (and the library
    // lays the frame over the background as it does by itself).
    QColor FrameBackground() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool FramesOpaque() const;
    void RefreshOpacity();
};
