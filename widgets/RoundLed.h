#pragma once
// A small round LED (an indicator lamp). Accessible: screen readers read "on"/"off"
// as its description.
// Given Qt::WA_OpaquePaintEvent, it fills its background itself with its
// palette's, as an auto-filled widget would, so a switch draws the lamp alone.

#include <QColor>
#include <QWidget>

#include "widgets/PaintCache.h"

class RoundLed : public QWidget {
    Q_OBJECT
  public:
    explicit RoundLed(QWidget* parent = nullptr);

    bool IsOn() const { return on_; }
    QString AccessibleState() const { return on_ ? QStringLiteral("on") : QStringLiteral("off"); }
    void SetOn(bool on);
    void SetOnColor(const QColor& color);

    QSize sizeHint() const override { return {14, 14}; }
    // Pictures drawn so far: a lamp switched back and forth draws each state once.
    int Renders() const { return pictures_.Renders(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Render(QPainter& painter) const;

    PaintCache pictures_;
    bool on_ = false;
    QColor onColor_{Qt::yellow};
};
