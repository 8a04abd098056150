#include "tests/chaos/SteppedWorld.h"

#include <QTimer>
#include <algorithm>

#include "app/Main.h"
#include "platform/ComPort.h"
#include "platform/Pause.h"
#include "platform/ThreadTimers.h"
#include "tests/chaos/ChaosTexts.h"

namespace {

DriveSim::Config SimConfig(ManualSimClock& clock) {
    DriveSim::Config config;
    config.clock = clock.Clock();
    return config;
}

}  // namespace

SteppedWorld::SteppedWorld() : sim_(SimConfig(clock_)) {
    TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
    Pause::SetSkipping(true);
    StartProgram();
    Main().ComPort->AttachPeer(this);
}

SteppedWorld::~SteppedWorld() {
    Main().ComPort->AttachPeer(nullptr);
    EndProgram();
}

void SteppedWorld::Heard(const std::string& bytes) {
    CountRequest();
    lastActivityMs_ = nowMs_;
    std::vector<DriveSim::Exchange> exchanges = sim_.Receive(bytes);
    // Answers keep their order; a stall holds back this one and all after it.
    long long due = nowMs_ + kAnswerMs;
    if (!pending_.empty()) due = std::max(due, pending_.back().dueMs);
    for (DriveSim::Exchange& exchange : exchanges) {
        heardFrames_.push_back(exchange.request);
        due += exchange.reply.stallMs;
        for (std::string& chunk : exchange.reply.chunks)
            pending_.push_back({due, std::move(chunk)});
        if (exchange.reply.close) pending_.push_back({due, {}, true});
    }
}

bool SteppedWorld::Quiet() const {
    const std::uint8_t state = Main().Engine().LinkState;
    return pending_.empty() && (state == Idle || state == ReplyDone);
}

void SteppedWorld::Unplug() {
    plugged_ = false;
    pending_.clear();
    Main().ComPort->PeerHangsUp(ChaosLine::Unplugged);
}

// Within the tick, time runs a millisecond at a time: an answer comes a few
// milliseconds after its request and each channel ticks at its own moment,
// so windows polling on different intervals take turns on the link as they
// do in real time.
void SteppedWorld::Tick() {
    const QList<TiThreadTimers*> found = Main().findChildren<TiThreadTimers*>();
    std::map<TiThreadTimers*, std::array<int, 9>> elapsed;
    for (TiThreadTimers* timer : found) elapsed[timer] = elapsed_[timer];
    elapsed_ = std::move(elapsed);
    const std::vector<QPointer<TiThreadTimers>> timers(found.begin(), found.end());
    for (int ms = 0; ms < kTickMs; ++ms) {
        ++nowMs_;
        clock_.Advance(0.001);
        Deliver();
        FireTimers(timers);
    }
    QCoreApplication::processEvents();
    if (afterTick) afterTick();
}

// Only what was due at the start of this millisecond: an answer that makes
// the program ask again is answered later, as on a real line.
void SteppedWorld::Deliver() {
    std::deque<Pending> due;
    while (!pending_.empty() && pending_.front().dueMs <= nowMs_) {
        due.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    for (Pending& answer : due) {
        lastActivityMs_ = nowMs_;
        if (answer.hangUp) {
            Main().ComPort->PeerHangsUp(ChaosLine::FarEndClosed);
            pending_.clear();
            return;
        }
        if (plugged_) Main().ComPort->PeerSends(answer.bytes);
    }
}

// A channel ticks once per interval while it is enabled.
void SteppedWorld::FireTimers(const std::vector<QPointer<TiThreadTimers>>& timers) {
    for (const QPointer<TiThreadTimers>& timer : timers) {
        for (int channel = 1; channel <= TiThreadTimers::kChannels; ++channel) {
            if (!timer) break;
            int& elapsedMs = elapsed_[timer.data()][static_cast<std::size_t>(channel - 1)];
            if (!timer->Enabled(channel)) {
                elapsedMs = 0;
                continue;
            }
            if (++elapsedMs < std::max(1, timer->Interval(channel))) continue;
            elapsedMs = 0;
            timer->Fire(channel);
        }
    }
}

// The progress window runs its own event loop: the run goes on inside it.
void SteppedWorld::ProgressShown(QPointer<QWidget> window) {
    QTimer::singleShot(0, this, [this, window] { RunModal(window); });
}

void SteppedWorld::RunModal(QPointer<QWidget> window) {
    const long long start = nowMs_;
    while (window && window->isVisible() && KeepProgressInCheck(window, start)) Tick();
}
