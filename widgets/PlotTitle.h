#pragma once
// The plot's title. The plot's layout asks it for its size in every frame,
// and the library measures the text each time, and lays it out again each
// time it draws it; this one measures and lays it out again only when the
// text, the font, the margins or its place changed, and draws the same.

#include <QTextLayout>

#include "qcustomplot.h"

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
    // The text laid out once for its place, the way the painter lays out a
    // text in a rectangle; false when it does not fit on one line, which the
    // library's own drawing handles.
    bool LaidOut(const QFont& font, const QPaintDevice* device);
    bool LayOutOneLine(const QFont& fontForDevice);

    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QMargins measuredMargins_;
    mutable QSize minimum_, maximum_;
    mutable bool measured_ = false;

    struct Layout {
        QString text;
        QFont font;
        QRect place;
        int flags = 0;
        QSize dpi;  // the device's, which the font's metrics follow
        QPointF origin;
        QRect bounds;
        bool oneLine = false;
        QTextLayout line;
    } layout_;
};
