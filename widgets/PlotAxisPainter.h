#pragma once
// Draws an axis for the library. The library draws the axis's line and each
// of its ticks and sub-ticks as a line through the painter, some eighty
// lines a frame at a couple of thousand instructions each; onto the frame's
// own pixels a level or upright line one pixel wide is a run of stores. The
// tick texts, the line's endings and anything that cannot simply be stored
// (antialiased, scaled, printed, a pen other than a plain cosmetic one) are
// the library's own drawing, from the same settings. The axis's title, which
// the library measures and lays out again in every frame, is laid out once.

#include "qcustomplot.h"
#include "widgets/PlotTextLine.h"

class PlotAxisPainter : public QCPAxisPainterPrivate {
  public:
    // Takes over drawing `axis`, with every setting its painter had.
    static void Install(QCPAxis* axis);

    void draw(QCPPainter* painter) override;

  private:
    explicit PlotAxisPainter(QCustomPlot* plot) : QCPAxisPainterPrivate(plot) {}
    struct Geometry {
        QPoint origin;
        QPointF correction;
        bool level = true;
        int inward = 1;  // the direction ticks reach into the plot
    };
    void DrawTexts(QCPPainter* painter);
    void DrawLabel(QCPPainter* painter, const Geometry& at, const QString& text);
    int LabelHeight(const QPainter& painter, const QString& text);
    QRect LabelBox(const Geometry& at, int fromAxis, int height) const;
    bool CanStoreLines() const;
    Geometry Place() const;
    QRect BaseLine(const Geometry& at) const;
    QVector<QRect> Ticks(const Geometry& at, const QVector<double>& positions, int in,
                         int out) const;

    PlotTextLine label_;
    QString measuredLabel_;
    QFont measuredFont_;
    QSize measuredDpi_;
    int labelHeight_ = 0;
};
