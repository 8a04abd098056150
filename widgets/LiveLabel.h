#pragma once
// A label for text that changes with every reply (a live value, a stream's
// status line). A QLabel asks its window to lay itself out again at every
// new text, and a tab page that is laid out again is drawn again whole; here
// the label sits in a host of its own, which the layout places and sizes,
// so a new text draws the label alone. The host asks for the room the label
// has wanted most (a text longer or a font larger than any before lays the
// window out once more), follows the label's visibility, and gives the
// label all of its room.

#include <QLabel>
#include <QWidget>

class LiveLabel : public QWidget {
    Q_OBJECT
  public:
    explicit LiveLabel(QWidget* parent = nullptr);

    // The label itself: set its text, font, frame and name as usual.
    QLabel* Label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QSize Wanted() const;
    void MakeRoom();

    QLabel* label_;
    mutable QSize room_;  // the most the label has wanted so far
};
