#pragma once
// Watches the main thread's event loop without waking it: it stands between
// the loop and the poll on which the loop waits for its input, and so sees
// each turn of the loop (from the wake to the next look at the input) and
// how long each turn kept new input waiting. A timer of the bench's own
// would wake the loop itself and add its turns to the figures it measures.
//
// It needs the glib loop, Qt's usual one on Linux; under another (as with
// QT_NO_GLIB set) it watches nothing and says so.

#include <cstdint>

namespace Bench {

class LoopWatch {
  public:
    // Starts watching the main thread's loop; call on the main thread.
    LoopWatch();
    ~LoopWatch();
    LoopWatch(const LoopWatch&) = delete;
    LoopWatch& operator=(const LoopWatch&) = delete;

    bool Watching() const { return watching_; }
    // Forgets the turns so far; what follows starts the figures afresh.
    void Restart();
    // The longest turn since the start (its wall time, its own CPU time).
    double WorstTurnMs() const;
    double WorstTurnCpuMs() const;
    // When the longest turn began, in ms since the start.
    double WorstTurnStartMs() const;
    // The loop's looks at its input that were let wait (its wake-ups), since the start.
    std::int64_t Wakes() const;

  private:
    bool watching_ = false;
};

}  // namespace Bench
