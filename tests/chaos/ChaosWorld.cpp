#include "tests/chaos/ChaosWorld.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

#include "app/Main.h"
#include "app/TaskWindows.h"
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

ChaosWorld::ChaosWorld() : sim_(SimConfig(clock_)) {
    TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Manual);
    Pause::SetSkipping(true);
    main_ = std::make_unique<TMainForm>(TMainForm::Options{false});
    RegisterTaskWindows(*main_);
    main_->ComPort->AttachPeer(this);
    main_->show();
    // Nobody looks: painting a hundred times a stepped second would only take time.
    main_->setUpdatesEnabled(false);
    qApp->installEventFilter(this);
}

ChaosWorld::~ChaosWorld() {
    qApp->removeEventFilter(this);
    main_->ComPort->AttachPeer(nullptr);
    main_.reset();
}

void ChaosWorld::Heard(const std::string& bytes) {
    CountRequest();
    lastActivityMs_ = nowMs_;
    const bool faulty = fault_.mode != FailureMode::None;
    if (faulty) sim_.SetFailure(fault_);
    std::vector<DriveSim::Exchange> exchanges = sim_.Receive(bytes);
    if (faulty) sim_.SetFailure(FailureMode::None);
    fault_ = {};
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

void ChaosWorld::CountRequest() {
    ++requests_;
    if (nowMs_ - secondStartMs_ >= 1000) {
        secondStartMs_ = nowMs_ - nowMs_ % 1000;
        requestsThisSecond_ = 0;
    }
    mostInASecond_ = std::max(mostInASecond_, ++requestsThisSecond_);
}

bool ChaosWorld::Quiet() const {
    const std::uint8_t state = main_->Engine().LinkState;
    return pending_.empty() && (state == Idle || state == ReplyDone);
}

void ChaosWorld::Unplug() {
    plugged_ = false;
    pending_.clear();
    main_->ComPort->PeerHangsUp(ChaosLine::Unplugged);
}

void ChaosWorld::Run(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
}

// Within the tick, time runs a millisecond at a time: an answer comes a few
// milliseconds after its request and each channel ticks at its own moment,
// so windows polling on different intervals take turns on the link as they
// do in real time.
void ChaosWorld::Tick() {
    const QList<TiThreadTimers*> found = main_->findChildren<TiThreadTimers*>();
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
void ChaosWorld::Deliver() {
    std::deque<Pending> due;
    while (!pending_.empty() && pending_.front().dueMs <= nowMs_) {
        due.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    for (Pending& answer : due) {
        lastActivityMs_ = nowMs_;
        if (answer.hangUp) {
            main_->ComPort->PeerHangsUp(ChaosLine::FarEndClosed);
            pending_.clear();
            return;
        }
        if (plugged_) main_->ComPort->PeerSends(answer.bytes);
    }
}

// A channel ticks once per interval while it is enabled.
void ChaosWorld::FireTimers(const std::vector<QPointer<TiThreadTimers>>& timers) {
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
// Other dialogs are ones a user closes again (a value picked from a list).
bool ChaosWorld::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->objectName() == "Frm_Status") {
            QPointer<QWidget> window(widget);
            QTimer::singleShot(0, this, [this, window] { RunModal(window); });
        } else if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, this, [shown] {
                if (shown) shown->reject();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ChaosWorld::RunModal(QPointer<QWidget> window) {
    const long long start = nowMs_;
    ++modalRuns_;
    while (window && window->isVisible()) {
        if (nowMs_ - start > kModalLimitMs)
            Fail("the progress window stayed open for " + std::to_string(kModalLimitMs / 1000) +
                 " s");
        if (!failure.empty()) {
            if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
            return;
        }
        Tick();
    }
}
