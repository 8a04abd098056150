#pragma once
// Short pauses taken on the main thread (10-400 ms). Sleep() blocks the user
// interface on purpose; a PauseTimer leaves it running. Tests can make both
// return at once.

#include <QTimer>
#include <functional>

namespace Pause {
void Sleep(int ms);
// While skipping, Sleep() and PauseTimer do not wait; they only add up the time asked for.
void SetSkipping(bool skip);
long long SkippedMs();
}  // namespace Pause

// A pause that leaves the event loop running, one at a time: Start() calls
// `then` on the owner's thread once `ms` have passed; a new Start() replaces
// a pause still running. One timer serves every pause, so a pause costs no
// object of its own.
class PauseTimer {
  public:
    PauseTimer();
    void Start(int ms, std::function<void()> then);

  private:
    QTimer timer_;
    std::function<void()> then_;
};
