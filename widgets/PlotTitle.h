#pragma once
// The plot's title. The plot's layout asks it for its size in every frame,
// and the library measures the text each time; this one measures it again
// only when the text, the font or the margins changed, and draws the same.

#include "qcustomplot.h"

class PlotTitle : public QCPTextElement {
    Q_OBJECT
  public:
    PlotTitle(QCustomPlot* plot, const QFont& font) : QCPTextElement(plot, QString(), font) {}

    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

  private:
    bool Measured() const;

    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QMargins measuredMargins_;
    mutable QSize minimum_, maximum_;
    mutable bool measured_ = false;
};
