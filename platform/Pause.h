#pragma once
// Short pauses taken on the main thread (10-400 ms). Sleep() blocks the user
// interface on purpose; After() leaves it running. Tests can make both
// return at once.

#include <functional>

class QObject;

namespace Pause {
void Sleep(int ms);
// Runs `then` on the calling thread's event loop once `ms` have passed,
// unless `context` is destroyed first. While skipping it runs at once.
void After(int ms, QObject* context, std::function<void()> then);
// While skipping, Sleep() and After() do not wait; they only add up the time asked for.
void SetSkipping(bool skip);
long long SkippedMs();
}  // namespace Pause
