#pragma once
// A small round LED (an indicator lamp). Accessible: screen readers read "on"/"off"
// as its description.
// Given Qt::WA_OpaquePaintEvent, it fills its background itself with its
// palette's, as an auto-filled widget would, so a switch draws the lamp alone.
// Given an off delay, it shows an off only once the off has lasted that long.

#include <QColor>
#include <QTimer>
#include <QWidget>

#include "widgets/PaintCache.h"

class RoundLed : public QWidget {
    Q_OBJECT
  public:
    explicit RoundLed(QWidget* parent = nullptr);

    // As switched; what it shows may still be lit (see SetOffDelay).
    bool IsOn() const { return on_; }
    bool IsLit() const { return lit_; }
    // Off, and still shown lit until the delay runs out.
    bool OffPending() const { return offDelay_.isActive(); }
    QString AccessibleState() const { return on_ ? QStringLiteral("on") : QStringLiteral("off"); }
    void SetOn(bool on);
    void SetOnColor(const QColor& color);
    // A lamp switched on and off faster than a screen shows would flicker at
    // random, and could be off again before a frame showed it lit. With a
    // delay of a frame, every on is shown for at least that long, an off
    // shorter than that is not shown, and a lamp kept busy stays lit and
    // draws nothing. 0 (the default) shows every switch at once.
    void SetOffDelay(int ms);

    QSize sizeHint() const override { return {14, 14}; }
    // Pictures drawn so far: a lamp switched back and forth draws each state once.
    int Renders() const { return pictures_.Renders(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Render(QPainter& painter) const;
    void Light(bool lit);

    PaintCache pictures_;
    bool on_ = false;
    bool lit_ = false;  // what it shows
    QTimer offDelay_;   // its interval is the delay
    QColor onColor_{Qt::yellow};
};
