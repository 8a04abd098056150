/*
 * Blocking sleeps and event-loop pauses share one skip switch: while it is set, both return at
 * once and add the requested milliseconds to a running total.
 */
#include "platform/Pause.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {
std::atomic<bool> skipping{false};
std::atomic<long long> skippedMs{0};
}  // namespace

namespace Pause {

void Sleep(int ms) {
    if (ms <= 0) return;
    if (skipping) {
        skippedMs += ms;
        return;
    }
    // Deliberately no event processing: the caller wants the interface to stand still.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSkipping(bool skip) {
    skipping = skip;
}

long long SkippedMs() {
    return skippedMs;
}

}  // namespace Pause

PauseTimer::PauseTimer() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Clearing then_ before calling it lets the callback start a new pause without that
        // pause's callback being wiped afterwards.
        if (auto then = std::exchange(then_, {})) then();
    });
}

void PauseTimer::Start(int ms, std::function<void()> then) {
    if (ms <= 0 || skipping) {
        // A pending pause is dropped here, and then() runs before Start returns.
        timer_.stop();
        then_ = {};
        Pause::Sleep(ms);
        then();
        return;
    }
    then_ = std::move(then);
    timer_.start(ms);
}
