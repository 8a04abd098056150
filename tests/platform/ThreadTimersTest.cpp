#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Pause.h"
#include "platform/ThreadTimers.h"

namespace {

using Clock = std::chrono::steady_clock;  // the deadlines of waits, never a measure
using Mode = TiThreadTimers::Mode;

// Runs the main thread's event loop until `done` holds or `timeoutMs` has passed.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

constexpr int kPatienceMs = 10000;

// Handles every tick posted so far; workers of disabled channels post no more.
void HandlePosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What a channel's handler saw: on which thread and from which sender each tick ran.
struct TickLog {
    std::vector<QThread*> threads;
    std::vector<TiThreadTimers*> senders;

    TiThreadTimers::Handler Recorder(std::function<void(TiThreadTimers*)> then = {}) {
        return [this, then](TiThreadTimers* sender) {
            threads.push_back(QThread::currentThread());
            senders.push_back(sender);
            if (then) then(sender);
        };
    }
    int count() const { return static_cast<int>(threads.size()); }
};

// Queued ticks need an application object; one serves the whole program.
class TimersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "thread_timers_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
    void TearDown() override {
        TiThreadTimers::SetDefaultMode(Mode::Threaded);
        Pause::SetSkipping(false);
    }
};

// --- settings -------------------------------------------------------------

struct IntervalCase {
    int set;
    int stored;
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.set << " -> " << c.stored;
}

class IntervalTest : public TimersTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTest, NonPositiveIntervalsAreStoredAsOneMillisecond) {
    for (Mode mode : {Mode::Manual, Mode::Threaded}) {
        TiThreadTimers timers(mode);
        for (int channel = 1; channel <= TiThreadTimers::kChannels; ++channel) {
            timers.SetInterval(channel, GetParam().set);
            EXPECT_EQ(timers.Interval(channel), GetParam().stored) << "channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalTest,
                         ::testing::Values(IntervalCase{0, 1}, IntervalCase{-1, 1},
                                           IntervalCase{INT_MIN, 1}, IntervalCase{1, 1},
                                           IntervalCase{50, 50}, IntervalCase{INT_MAX, INT_MAX}));

TEST_F(TimersTest, ChannelsStartDisabledWithOneSecondInterval) {
    TiThreadTimers timers(Mode::Threaded);
    for (int channel = 1; channel <= TiThreadTimers::kChannels; ++channel) {
        EXPECT_EQ(timers.Interval(channel), 1000);
        EXPECT_FALSE(timers.Enabled(channel));
    }
}

TEST_F(TimersTest, ChannelNumbersOutsideOneToNineAreRejected) {
    TiThreadTimers timers(Mode::Manual);
    for (int channel : {0, -1, 10}) {
        EXPECT_THROW(timers.Interval(channel), std::out_of_range);
        EXPECT_THROW(timers.SetInterval(channel, 5), std::out_of_range);
        EXPECT_THROW(timers.SetEnabled(channel, true), std::out_of_range);
        EXPECT_THROW(timers.SetOnTimer(channel, {}), std::out_of_range);
        EXPECT_THROW(timers.Fire(channel), std::out_of_range);
    }
}

TEST_F(TimersTest, DefaultModeAppliesToObjectsCreatedAfterwards) {
    TiThreadTimers before;
    TiThreadTimers::SetDefaultMode(Mode::Manual);
    TiThreadTimers after;
    TiThreadTimers explicitThreaded(Mode::Threaded);
    EXPECT_EQ(before.mode(), Mode::Threaded);
    EXPECT_EQ(after.mode(), Mode::Manual);
    EXPECT_EQ(explicitThreaded.mode(), Mode::Threaded);
}

// --- manual mode ----------------------------------------------------------

TEST_F(TimersTest, ManualFireDeliversSynchronouslyOnlyWhileEnabled) {
    TiThreadTimers timers(Mode::Manual);
    TickLog one, two;
    timers.SetOnTimer(1, one.Recorder());
    timers.SetOnTimer(2, two.Recorder());

    timers.Fire(1, 3);
    EXPECT_EQ(one.count(), 0);

    timers.SetEnabled(1, true);
    timers.Fire(1, 3);
    EXPECT_EQ(one.count(), 3);
    EXPECT_EQ(two.count(), 0);
    for (TiThreadTimers* sender : one.senders) EXPECT_EQ(sender, &timers);

    timers.SetEnabled(1, false);
    timers.Fire(1);
    EXPECT_EQ(one.count(), 3);
}

TEST_F(TimersTest, ManualChannelsNeverTickByThemselves) {
    TiThreadTimers timers(Mode::Manual);
    TickLog log;
    timers.SetOnTimer(1, log.Recorder());
    timers.SetInterval(1, 1);
    timers.SetEnabled(1, true);
    // A threaded channel as the measure of time passing meanwhile.
    TiThreadTimers reference(Mode::Threaded);
    TickLog passing;
    reference.SetOnTimer(1, passing.Recorder());
    reference.SetInterval(1, 1);
    reference.SetEnabled(1, true);
    ASSERT_TRUE(PumpUntil([&] { return passing.count() >= 20; }, kPatienceMs));
    EXPECT_EQ(log.count(), 0);
}

TEST_F(TimersTest, ManualFireStopsWhenTheHandlerDisablesOrEnablesChannels) {
    TiThreadTimers timers(Mode::Manual);
    TickLog one, two;
    timers.SetOnTimer(1, one.Recorder([](TiThreadTimers* t) {
        t->SetEnabled(1, false);
        t->SetEnabled(2, true);
    }));
    timers.SetOnTimer(2, two.Recorder());
    timers.SetEnabled(1, true);

    timers.Fire(1, 5);
    timers.Fire(2, 2);
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(two.count(), 2);
}

TEST_F(TimersTest, ManualHandlerMayDestroyItsTimer) {
    auto* timers = new TiThreadTimers(Mode::Manual);
    int calls = 0;
    timers->SetOnTimer(1, [&calls](TiThreadTimers* sender) {
        delete sender;
        ++calls;  // the handler's own state must outlive the timer that held it
    });
    timers->SetEnabled(1, true);
    timers->Fire(1, 5);
    EXPECT_EQ(calls, 1);
}

// --- threaded mode --------------------------------------------------------

TEST_F(TimersTest, TicksRunOnTheMainThreadWithTheTimerAsSender) {
    TiThreadTimers timers(Mode::Threaded);
    TickLog one, three;
    timers.SetOnTimer(1, one.Recorder());
    timers.SetOnTimer(3, three.Recorder());
    // Set while disabled, so the very first pause already uses it (the default is 1000).
    timers.SetInterval(1, 20);
    timers.SetInterval(3, 1);
    timers.SetEnabled(1, true);

    ASSERT_TRUE(PumpUntil([&] { return one.count() >= 3; }, kPatienceMs));
    for (QThread* thread : one.threads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    for (TiThreadTimers* sender : one.senders) EXPECT_EQ(sender, &timers);
    EXPECT_EQ(three.count(), 0);
}

// The period goes on while the main thread is stalled: the ticks that came due
// meanwhile wait in the queue and are all handled at the first chance, back to back.
TEST_F(TimersTest, TicksQueuedDuringAStallRunBackToBack) {
    TiThreadTimers timers(Mode::Threaded);
    TickLog log;
    timers.SetOnTimer(1, log.Recorder());
    timers.SetInterval(1, 50);
    timers.SetEnabled(1, true);

    Pause::Sleep(1000);  // about twenty periods; a loaded machine still posts a few
    EXPECT_EQ(log.count(), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(log.count(), 3) << "ticks handled back to back after the stall";
}

TEST_F(TimersTest, ChannelDisabledInItsHandlerGetsAtMostOneMoreTick) {
    TiThreadTimers timers(Mode::Threaded);
    TickLog log, reference;
    timers.SetOnTimer(1, log.Recorder([](TiThreadTimers* t) { t->SetEnabled(1, false); }));
    timers.SetOnTimer(2, reference.Recorder());
    timers.SetInterval(1, 100);
    timers.SetInterval(2, 100);
    timers.SetEnabled(1, true);

    ASSERT_TRUE(PumpUntil([&] { return log.count() >= 1; }, kPatienceMs));
    // A channel of the same period ticks five times: the disabled one would have too.
    timers.SetEnabled(2, true);
    ASSERT_TRUE(PumpUntil([&] { return reference.count() >= 5; }, kPatienceMs));
    EXPECT_LE(log.count(), 2);
    EXPECT_FALSE(timers.Enabled(1));
}

// A held tick is not posted at all: a stall while the channel is held queues
// nothing, and ticks come again, on the same period, once the hold lifts. The
// hold is asked on the worker's thread.
TEST_F(TimersTest, HeldTicksAreNeitherPostedNorDelivered) {
    std::atomic<bool> holding{true};
    for (Mode mode : {Mode::Manual, Mode::Threaded}) {
        TiThreadTimers timers(mode);
        TickLog log;
        timers.SetOnTimer(1, log.Recorder());
        timers.SetHoldWhile(1, [&] { return holding.load(); });
        timers.SetInterval(1, 5);
        timers.SetEnabled(1, true);
        holding = true;

        timers.Fire(1, 3);
        if (mode == Mode::Threaded) Pause::Sleep(200);  // about forty periods
        HandlePosted();
        EXPECT_EQ(log.count(), 0) << "held";

        holding = false;
        timers.Fire(1, 2);
        if (mode == Mode::Manual) {
            EXPECT_EQ(log.count(), 2);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return log.count() >= 5; }, kPatienceMs));
        }
    }

    // Asked by the worker when a tick falls due.
    TiThreadTimers timers(Mode::Threaded);
    std::atomic<bool> fromWorker{false};
    const std::thread::id main = std::this_thread::get_id();
    timers.SetHoldWhile(1, [&] {
        if (std::this_thread::get_id() != main) fromWorker = true;
        return true;
    });
    timers.SetInterval(1, 1);
    timers.SetEnabled(1, true);
    EXPECT_TRUE(PumpUntil([&] { return fromWorker.load(); }, kPatienceMs));
}

TEST_F(TimersTest, BacklogStaysBoundedThroughALongStall) {
    TiThreadTimers timers(Mode::Threaded);
    TickLog log;
    timers.SetOnTimer(1, log.Recorder());
    timers.SetInterval(1, 1);
    timers.SetEnabled(1, true);

    Pause::Sleep(2000);
    timers.SetEnabled(1, false);  // ticks already posted are still delivered
    HandlePosted();
    EXPECT_LE(log.count(), TiThreadTimers::kMaxBacklog);
    EXPECT_GE(log.count(), TiThreadTimers::kMaxBacklog / 2);

    // The dropped ticks left no trace: the channel ticks again once the queue has drained.
    const int drained = log.count();
    timers.SetEnabled(1, true);
    EXPECT_TRUE(PumpUntil([&] { return log.count() > drained; }, kPatienceMs));
}

TEST_F(TimersTest, FiredTicksAreQueuedAndBoundedInThreadedMode) {
    TiThreadTimers timers(Mode::Threaded);
    TickLog log;
    timers.SetOnTimer(1, log.Recorder());
    timers.SetInterval(1, INT_MAX);  // the worker stays quiet

    timers.Fire(1, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(), 0) << "disabled channel";

    timers.SetEnabled(1, true);
    timers.Fire(1, TiThreadTimers::kMaxBacklog + 50);
    EXPECT_EQ(log.count(), 0) << "queued, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(), TiThreadTimers::kMaxBacklog);

    timers.Fire(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(log.count(), TiThreadTimers::kMaxBacklog + 1);
}

TEST_F(TimersTest, DestructionDropsPostedTicksWithoutWaitingForWorkers) {
    int calls = 0;
    auto* timers = new TiThreadTimers(Mode::Threaded);
    timers->SetOnTimer(1, [&calls](TiThreadTimers*) { ++calls; });
    timers->SetOnTimer(2, [&calls](TiThreadTimers*) { ++calls; });
    timers->SetInterval(1, 1);
    timers->SetInterval(2, INT_MAX);  // a worker deep in a pause must still end at once
    timers->SetEnabled(1, true);
    timers->SetEnabled(2, true);

    Pause::Sleep(50);  // ticks of channel 1 are now waiting in the queue
    delete timers;
    HandlePosted();
    EXPECT_EQ(calls, 0);
}

TEST_F(TimersTest, HandlerMayDestroyItsTimerWhileTicksArePending) {
    int calls = 0;
    auto* timers = new TiThreadTimers(Mode::Threaded);
    timers->SetOnTimer(1, [&calls](TiThreadTimers* sender) {
        delete sender;
        ++calls;  // the handler's own state must outlive the timer that held it
    });
    timers->SetInterval(1, 1);
    timers->SetEnabled(1, true);

    Pause::Sleep(30);
    ASSERT_TRUE(PumpUntil([&] { return calls >= 1; }, kPatienceMs));
    HandlePosted();
    EXPECT_EQ(calls, 1);
}

// When the next tick comes after something is done to a running 3000 ms
// channel at least 600 ms into its period: before or after a reference channel
// started at the same moment. The reference lies a few hundred milliseconds
// from either answer, so thread wake-ups on a loaded machine do not decide it.
struct NextTickCase {
    const char* name;
    std::function<void(TiThreadTimers&)> action;
    int referenceMs;
    bool beforeReference;  // the period went on; otherwise it was restarted
};

void PrintTo(const NextTickCase& c, std::ostream* os) {
    *os << c.name;
}

class NextTickTest : public TimersTest, public ::testing::WithParamInterface<NextTickCase> {};

TEST_P(NextTickTest, ComesWhenThePeriodSays) {
    constexpr int kPeriodMs = 3000;
    TiThreadTimers timers(Mode::Threaded);
    TickLog log;
    std::vector<int> order;  // channels in the order of their first tick after the action
    timers.SetOnTimer(1, log.Recorder([&](TiThreadTimers*) { order.push_back(1); }));
    timers.SetOnTimer(2, [&](TiThreadTimers* t) {
        order.push_back(2);
        t->SetEnabled(2, false);
    });
    timers.SetInterval(1, kPeriodMs);
    timers.SetInterval(2, GetParam().referenceMs);
    timers.SetEnabled(1, true);
    Pause::Sleep(600);  // into the period, without handling a tick

    timers.SetEnabled(2, true);
    GetParam().action(timers);
    HandlePosted();
    ASSERT_TRUE(order.empty()) << "the channel ticked before the action";
    ASSERT_TRUE(PumpUntil([&] { return order.size() >= 2; }, 3 * kPeriodMs));
    EXPECT_EQ(order[0], GetParam().beforeReference ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextTickTest,
    ::testing::Values(
        // At most 2400 ms: enabling an enabled channel changes nothing.
        NextTickCase{"EnablingAgainKeepsThePeriod",
                     [](TiThreadTimers& t) { t.SetEnabled(1, true); }, 2700, true},
        // 3000 ms: even the same value restarts.
        NextTickCase{"SettingTheIntervalRestarts",
                     [](TiThreadTimers& t) { t.SetInterval(1, 3000); }, 2700, false},
        // 2900 ms; without a restart at most 2400 (of either period).
        NextTickCase{"NewIntervalRestartsWithTheNewValue",
                     [](TiThreadTimers& t) { t.SetInterval(1, 2900); }, 2650, false},
        // At most 2400 ms after the channel is enabled again (2000 ms later): the
        // interrupted pause goes on where it stopped; a restart would take 5000.
        NextTickCase{"ReEnablingContinuesTheInterruptedPause",
                     [](TiThreadTimers& t) {
                         t.SetEnabled(1, false);
                         Pause::Sleep(2000);
                         t.SetEnabled(1, true);
                     },
                     4700, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pauses ---------------------------------------------------------------

// Skipped, even an hour's pause returns (a test that hangs here fails on the
// suite's time-out) and only adds up the time asked for.
TEST_F(TimersTest, SkippedPausesReturnAtOnceAndAddUpTheTime) {
    Pause::SetSkipping(true);
    const long long before = Pause::SkippedMs();
    Pause::Sleep(3'600'000);
    Pause::Sleep(10);
    Pause::Sleep(0);
    Pause::Sleep(-5);
    EXPECT_EQ(Pause::SkippedMs() - before, 3'600'010);
}

// A timer thread goes on posting ticks through the pause; none is handled
// until the event loop runs again.
TEST_F(TimersTest, PauseBlocksTheMainThreadWithoutHandlingEvents) {
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    TiThreadTimers timers(Mode::Threaded);
    TickLog log;
    timers.SetOnTimer(1, log.Recorder());
    timers.SetInterval(1, 1);
    timers.SetEnabled(1, true);
    const long long skippedBefore = Pause::SkippedMs();
    Pause::Sleep(300);
    timers.SetEnabled(1, false);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(Pause::SkippedMs(), skippedBefore);
    HandlePosted();
    EXPECT_TRUE(ran);
    EXPECT_GE(log.count(), 1) << "the pause took no time";
}

}  // namespace
