#pragma once
// A lamp's pictures, one for each of its states, so a lamp that blinks or
// is repainted for its neighbours' sake draws a pixmap instead of laying out
// its text and gradients again. The owner forgets them when anything it
// draws changes; a new size or pixel ratio is noticed here.

#include <QPixmap>
#include <array>
#include <functional>

class QPainter;
class QWidget;

class PaintCache {
  public:
    static constexpr int kStates = 2;

    // Draws the picture of `state` (0 .. kStates-1) over the whole widget,
    // made with `render` first when it is not held.
    void Paint(const QWidget& widget, QPainter& painter, int state,
               const std::function<void(QPainter&)>& render);
    void Forget();
    // Pictures made since the cache was built; tests see the cache work.
    int Renders() const { return renders_; }

  private:
    std::array<QPixmap, kStates> pictures_;
    int renders_ = 0;
};
