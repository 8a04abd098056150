#pragma once
// An axis's grid lines. The library draws a dotted line through the painter's
// dash stepper, pixel by pixel, about a sixth of a streaming frame; onto the
// frame's own pixels a dot is one store. The library's grid of the axis stays
// the one that is set (pen, visibility, zero line, sub-grid), on a layer that
// is never drawn; this draws what it would draw, and has it draw itself
// wherever dots cannot simply be stored (antialiased, scaled, printed,
// another pen or a sub-grid).

#include "qcustomplot.h"

// The layer the library's grids are kept on, never drawn.
inline constexpr const char* kLibraryGridLayer = "library grid";

class PlotGrid : public QCPLayerable {
    Q_OBJECT
  public:
    // Takes over drawing `axis`'s grid, which it moves to `hidden`.
    PlotGrid(QCPAxis* axis, QCPLayer* hidden);

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    bool CanDrawDots() const;
    int ZeroLineTick() const;
    void DrawZeroLine(QCPPainter* painter, int tick);
    QLineF Line(double tick) const;
    QVector<QLine> Lines(int zeroTick) const;

    QCPAxis* axis_;
};
