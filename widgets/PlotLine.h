#pragma once
// A live channel's graph. The quick frames of a running stream draw it from
// its pixel columns, kept across frames, as one vertical run of pixels a
// column: the same one-pixel line as drawing every point, at a small part of
// the cost. The columns are device pixels, also on a scaled screen. Every
// other frame (the smooth one, pictures, a paused or zoomed view) is the
// library's own drawing.

#include <vector>

#include "qcustomplot.h"
#include "widgets/PlotColumns.h"

class PlotHistory;
class PlotRaster;

class PlotLine : public QCPGraph {
    Q_OBJECT
  public:
    PlotLine(QCPAxis* keyAxis, QCPAxis* valueAxis, const PlotHistory* history);

    // Quick frames may gather the lines in a shared raster; the last live
    // line of the frame lays it over the plot.
    void SetQuick(bool quick, PlotRaster* raster = nullptr, bool last = false) {
        quick_ = quick;
        raster_ = raster;
        lastOnRaster_ = last;
    }

    // One column's pixel rows, and how it joins the one before.
    struct Run {
        int x, top, bottom;  // top <= bottom
        int first, last;     // rows of its first and last value
        int count;           // values in it
        bool joined;         // to the run before
    };
    void DrawIcon(QCPPainter* painter, const QRectF& rect) const { drawLegendIcon(painter, rect); }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    bool CanDrawColumns(const QCPPainter& painter) const;
    void DrawColumns(QCPPainter* painter);
    void DrawInDevicePixels(QCPPainter* painter, double scale, const QVector<QRect>& rects,
                            const QVector<QLine>& links) const;
    static QTransform PixelTransform(const QPainter& painter);
    void PixelRuns(const QTransform& pixels, double scale);  // device pixels, into runs_

    const PlotHistory* history_;
    PlotColumns columns_;
    // Kept between frames so a frame allocates nothing.
    std::vector<Run> runs_;
    QVector<QRect> rects_;
    QVector<QLine> links_;
    bool quick_ = false;
    PlotRaster* raster_ = nullptr;
    bool lastOnRaster_ = false;
};
