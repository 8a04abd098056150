#pragma once
// The plot's title. The plot's layout asks it for its size in every frame,
// and the library measures the text each time, and lays it out again each
// time it draws it; this one measures and lays it out again only when the
// text, the font, the margins or its size changed, and draws the same.

#include "qcustomplot.h"
#include "widgets/PlotTextLine.h"

class PlotTitle : public QCPTextElement {
    Q_OBJECT
  public:
    PlotTitle(QCustomPlot* plot, const QFont& font) : QCPTextElement(plot, QString(), font) {}

    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    bool Measured() const;

    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QMargins measuredMargins_;
    mutable QSize minimum_, maximum_;
    mutable bool measured_ = false;
    PlotTextLine line_;
};
