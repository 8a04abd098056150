#pragma once
// The whole program and the stand-in drive in one process, stepped 10 ms at
// a time by the caller: the engine on a port whose far end is a DriveSim,
// every nine-channel timer in manual mode fired as its interval comes round,
// the drive's clock moved along, and the main thread's pauses skipped.
// Nothing waits for the wall clock, so the same steps give the same run.

#include <array>
#include <deque>
#include <map>
#include <vector>

#include "platform/LinkPeer.h"
#include "sim/DriveSim.h"
#include "sim/SimClock.h"
#include "tests/chaos/ChaosWorld.h"

class TiThreadTimers;

class SteppedWorld : public ChaosWorld, public ILinkPeer {
  public:
    // From a request to its answer, as on a fast line.
    static constexpr int kAnswerMs = 4;

    SteppedWorld();
    ~SteppedWorld() override;

    // The far end of the port.
    void Heard(const std::string& bytes) override;
    bool Present() const override { return plugged_; }

    // 10 ms, a millisecond at a time: the drive's answers due by then arrive
    // and the timers whose interval has come round tick; then posted events
    // run, then the per-tick check.
    void Tick() override;

    void Unplug() override;
    void Plug() override { plugged_ = true; }
    void RaiseAlarm(int code) override { sim_.SetAlarm(code); }
    std::optional<std::string> DriveValue(const std::string& address) override {
        return sim_.Slot(address);
    }
    bool Quiet() const override;
    long long NowMs() const override { return nowMs_; }

  protected:
    void DriveFailsNext(Failure failure) override { sim_.FailNextRequest(failure); }
    bool FaultPending() override { return sim_.NextFailurePending(); }
    void ProgressShown(QPointer<QWidget> window) override;

  private:
    struct Pending {
        long long dueMs;
        std::string bytes;
        bool hangUp = false;
    };
    void Deliver();
    void FireTimers(const std::vector<QPointer<TiThreadTimers>>& timers);
    void RunModal(QPointer<QWidget> window);

    ManualSimClock clock_;
    DriveSim sim_;
    std::deque<Pending> pending_;
    std::map<TiThreadTimers*, std::array<int, 9>> elapsed_;
    bool plugged_ = true;
    long long nowMs_ = 0;
};
