#pragma once
// The plot's axis ticker. The library makes every tick's text again in every
// frame, though a scrolling stream shows the same ticks frame after frame and
// the Y axes' ticks stay put; this one keeps the texts it made, for as long
// as the locale, the number format and the precision stay the same.

#include <QHash>

#include "qcustomplot.h"

class PlotTicker : public QCPAxisTicker {
  public:
    // A scroll over a long stream passes ever new ticks: the texts kept are
    // forgotten at this many.
    static constexpr int kKeptTexts = 512;

  protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

  private:
    QLocale locale_;
    QChar format_;
    int precision_ = -1;
    QHash<double, QString> texts_;
};
