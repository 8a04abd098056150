#pragma once
// Paces a window's repaints to the screen's rate. Qt repaints a window as soon
// as control returns to the event loop after anything in it changed; on a fast
// line that is hundreds of times a second (a lamp on at each request and off at
// each reply), more than any screen shows. A repaint asked for sooner than a
// frame after the last one waits for that frame, with every change made
// meanwhile: what a reply changed is on screen within one frame.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class FramePacer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFrameMs = 16;  // a 60 Hz screen's frame

    // Paces `window` (a top-level widget) for as long as both live.
    explicit FramePacer(QWidget* window);

    bool Holding() const { return frame_.isActive(); }  // a repaint waits for its frame
    // A frame has passed since the last repaint: the next one is drawn at once.
    bool FrameDue() const {
        return !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= kFrameMs;
    }
    int HeldRepaints() const { return held_; }  // repaints moved to a later frame so far

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RepaintNow();

    QWidget* window_;
    QElapsedTimer sinceRepaint_;
    QTimer frame_;
    int held_ = 0;
};
