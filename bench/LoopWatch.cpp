/*
 * Measures how long the main thread's glib event loop spends on each turn by wrapping the default
 * context's poll function: WatchedPoll stamps the wall and thread CPU clocks each time the real
 * poll returns, and on the next call to poll charges the time since that stamp to the turn that
 * just ended, keeping only the longest. All figures live in the file-scope `turns`, which the hook
 * reads because glib gives it no state argument, so only one watch can be installed at a time. The
 * constructor finds glib's functions at run time and installs the hook only under Qt's glib
 * dispatcher, the destructor puts the saved poll function back, and Restart zeroes the figures
 * between measurements.
 */
#include "bench/LoopWatch.h"

#include <dlfcn.h>

#include <QAbstractEventDispatcher>

#include "bench/BenchTools.h"

namespace Bench {
namespace {

// glib's poll hook, as glib declares it (GPollFD on Unix, GPollFunc).
struct GPollFD {
    int fd;
    unsigned short events;
    unsigned short revents;
};
using GPollFunc = int (*)(GPollFD*, unsigned, int);
using ContextFunc = void* (*)();
using GetPollFunc = GPollFunc (*)(void*);
using SetPollFunc = void (*)(void*, GPollFunc);

// One watch at a time: glib calls the hook without a way to pass it state.
struct Turns {
    GPollFunc poll = nullptr;
    SetPollFunc setPoll = nullptr;
    void* context = nullptr;
    Clock::time_point wokeAt{};
    double cpuAtWake = 0;
    bool awake = false;
    Clock::time_point restartedAt{}, worstAt{};
    double worstMs = 0, worstCpuMs = 0;
    std::int64_t wakes = 0;
} turns;

// The turn's CPU time and start are taken only when its wall time is a new worst, so all three
// worst figures describe the same turn.
int WatchedPoll(GPollFD* fds, unsigned count, int timeoutMs) {
    // After Restart `awake` is false, so a turn that began before the restart is never charged to
    // the new figures.
    if (turns.awake) {
        const double turnMs = MsSince(turns.wokeAt);
        if (turnMs > turns.worstMs) {
            turns.worstMs = turnMs;
            turns.worstCpuMs = ThreadCpuMs() - turns.cpuAtWake;
            turns.worstAt = turns.wokeAt;
        }
    }
    const int ready = turns.poll(fds, count, timeoutMs);
    // A zero timeout only checks for input without waiting, so it is not counted as a wake.
    if (timeoutMs != 0) ++turns.wakes;
    turns.wokeAt = Clock::now();
    turns.cpuAtWake = ThreadCpuMs();
    turns.awake = true;
    return ready;
}

// RTLD_DEFAULT searches the objects already loaded, so no link-time glib dependency is needed; a
// missing symbol gives null, which the constructor checks.
template <typename F>
F Find(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

LoopWatch::LoopWatch() {
    const auto defaultContext = Find<ContextFunc>("g_main_context_default");
    const auto getPoll = Find<GetPollFunc>("g_main_context_get_poll_func");
    const auto setPoll = Find<SetPollFunc>("g_main_context_set_poll_func");
    // Qt runs the main thread's loop on glib's default context when it uses glib at all.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) return;
    // A set `turns.poll` means a watch is already installed; installing again would save
    // WatchedPoll as the real poll, and it would then call itself without end.
    if (!defaultContext || !getPoll || !setPoll || turns.poll) return;
    turns.context = defaultContext();
    turns.poll = getPoll(turns.context);
    turns.setPoll = setPoll;
    // The real poll is saved first because the hook calls it as soon as glib next polls.
    setPoll(turns.context, WatchedPoll);
    watching_ = true;
    Restart();
}

LoopWatch::~LoopWatch() {
    if (!watching_) return;
    // The real poll goes back before `turns` is cleared, so glib never calls the hook with a null
    // `poll`; the cleared state lets a later watch install again.
    turns.setPoll(turns.context, turns.poll);
    turns = {};
}

void LoopWatch::Restart() {
    turns.awake = false;
    // `worstAt` starts at the restart, so WorstTurnStartMs reads 0 until some turn is recorded.
    turns.restartedAt = turns.worstAt = Clock::now();
    turns.worstMs = turns.worstCpuMs = 0;
    turns.wakes = 0;
}

double LoopWatch::WorstTurnMs() const {
    return turns.worstMs;
}

double LoopWatch::WorstTurnCpuMs() const {
    return turns.worstCpuMs;
}

double LoopWatch::WorstTurnStartMs() const {
    // For example, a restart at time t and a worst turn that woke at t + 1500 ms gives 1500.
    return std::chrono::duration<double, std::milli>(turns.worstAt - turns.restartedAt).count();
}

std::int64_t LoopWatch::Wakes() const {
    return turns.wakes;
}

}  // namespace Bench
