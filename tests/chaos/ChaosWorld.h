#pragma once
// The whole program and the stand-in drive in one process, stepped 10 ms at
// a time by the caller: the main window with its task windows, the engine on
// a port whose far end is a DriveSim, every nine-channel timer in manual mode
// fired as its interval comes round, the drive's clock moved along, and the
// main thread's pauses skipped. Nothing waits for the wall clock, so the same
// steps give the same run.

#include <QObject>
#include <QPointer>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/LinkPeer.h"
#include "sim/DriveSim.h"
#include "sim/FailureMode.h"
#include "sim/SimClock.h"
#include "tests/support/AppTestSupport.h"
#include "widgets/MessageService.h"

class TMainForm;
class TiThreadTimers;

class ChaosWorld : public QObject, public ILinkPeer {
  public:
    static constexpr int kTickMs = 10;
    // From a request to its answer, as on a fast line.
    static constexpr int kAnswerMs = 4;
    // A progress window still open after this long is a hung transfer.
    static constexpr int kModalLimitMs = 120'000;

    ChaosWorld();
    ~ChaosWorld() override;
    ChaosWorld(const ChaosWorld&) = delete;
    ChaosWorld& operator=(const ChaosWorld&) = delete;

    // The far end of the port.
    void Heard(const std::string& bytes) override;
    bool Present() const override { return plugged_; }

    // 10 ms, a millisecond at a time: the drive's answers due by then arrive
    // and the timers whose interval has come round tick; then posted events
    // run, then the per-tick check.
    void Tick();
    void Run(int ticks);

    // The next request meets `failure`.
    void ArmFault(Failure failure) { fault_ = failure; }
    void Unplug();
    void Plug() { plugged_ = true; }

    TMainForm& Main() { return *main_; }
    DriveSim& Sim() { return sim_; }
    MessageCapture& Boxes() { return boxes_; }
    long long NowMs() const { return nowMs_; }
    long long LastLineActivityMs() const { return lastActivityMs_; }
    // Requests the drive received since the start, and in the current second.
    long long Requests() const { return requests_; }
    int RequestsThisSecond() const { return requestsThisSecond_; }
    int MostRequestsInASecond() const { return mostInASecond_; }
    // Progress windows shown so far.
    long long ModalRuns() const { return modalRuns_; }
    // Every request frame the drive has heard, in order.
    const std::vector<std::string>& HeardFrames() const { return heardFrames_; }
    // The link is free and no answer is on its way.
    bool Quiet() const;

    // Called after every tick (the invariants); also while a progress window runs.
    std::function<void()> afterTick;
    // The first broken rule of the run, with what was seen; a progress window
    // is cancelled once it is set, and after kModalLimitMs.
    std::string failure;
    void Fail(const std::string& text) {
        if (failure.empty()) failure = text;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Pending {
        long long dueMs;
        std::string bytes;
        bool hangUp = false;
    };
    void Deliver();
    void FireTimers(const std::vector<QPointer<TiThreadTimers>>& timers);
    void RunModal(QPointer<QWidget> window);
    void CountRequest();

    ScratchSettings scratch_;
    MessageCapture boxes_{QMessageBox::Yes};
    ManualSimClock clock_;
    DriveSim sim_;
    std::unique_ptr<TMainForm> main_;
    std::deque<Pending> pending_;
    std::map<TiThreadTimers*, std::array<int, 9>> elapsed_;
    Failure fault_;
    bool plugged_ = true;
    long long nowMs_ = 0;
    long long lastActivityMs_ = 0;
    long long requests_ = 0;
    long long secondStartMs_ = 0;
    int requestsThisSecond_ = 0;
    int mostInASecond_ = 0;
    long long modalRuns_ = 0;
    std::vector<std::string> heardFrames_;
};
