#pragma once
// A live channel's legend entry. The library's own entry measures and lays
// out its title twice in every frame, which costs a streaming frame of eight
// channels a fifth of its time; this one does so when the title or the font
// changed, and draws the same.

#include <QStaticText>

#include "qcustomplot.h"

class PlotLine;

class PlotLegendItem : public QCPPlottableLegendItem {
    Q_OBJECT
  public:
    PlotLegendItem(QCPLegend* legend, PlotLine* line);

    QSize minimumOuterSizeHint() const override;

  protected:
    void draw(QCPPainter* painter) override;

  private:
    struct Title {
        QString name;
        QFont font;
        int iconHeight = -1;
        QRect bounds;  // as the library measures it
        QStaticText text;
    };
    const Title& CurrentTitle() const;

    PlotLine* line_;
    mutable Title title_;
};
