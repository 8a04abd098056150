#pragma once
// The whole program against the stand-in drive, as a chaos run sees it: the
// main window with its task windows, the boxes it shows, what the drive heard
// and holds, and the run's clock in 10 ms ticks. SteppedWorld steps both
// clocks in one process, so a seed gives one run; PtyWorld runs the program's
// own timers against a drive on a pseudo-terminal, in real time.

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/FailureMode.h"
#include "store/StoreSet.h"
#include "tests/support/AppTestSupport.h"
#include "widgets/MessageService.h"

class TMainForm;

class ChaosWorld : public QObject {
  public:
    static constexpr int kTickMs = 10;
    // A progress window still open after this long is a hung transfer.
    static constexpr int kModalLimitMs = 120'000;

    ChaosWorld();
    ~ChaosWorld() override;
    ChaosWorld(const ChaosWorld&) = delete;
    ChaosWorld& operator=(const ChaosWorld&) = delete;

    // 10 ms of the run; the per-tick check follows.
    virtual void Tick() = 0;
    void Run(int ticks);
    // True once the run may end early, `settleFrom` being when its last step
    // was over; false while something it started can still be under way.
    virtual bool Settled(long long /*settleFrom*/) { return false; }

    // The next request meets `failure` (a fault still unmet is dropped).
    void ArmFault(Failure failure);
    // The faults that met a request so far, by the name of their mode.
    const std::map<std::string, long long>& FaultsMet();
    virtual void Unplug() = 0;
    virtual void Plug() = 0;
    // The drive raises alarm `code`.
    virtual void RaiseAlarm(int code) = 0;
    // The drive's value in parameter slot `address` ("000".."618"); nullopt for an unused one.
    virtual std::optional<std::string> DriveValue(const std::string& address) = 0;
    // The link is free and no answer is on its way.
    virtual bool Quiet() const = 0;
    virtual long long NowMs() const = 0;

    TMainForm& Main() const { return *main_; }
    MessageCapture& Boxes() { return boxes_; }
    long long LastLineActivityMs() const { return lastActivityMs_; }
    // Requests the drive received since the start, and in the current second.
    long long Requests() const { return requests_; }
    int RequestsThisSecond() const { return requestsThisSecond_; }
    int MostRequestsInASecond() const { return mostInASecond_; }
    // Progress windows shown so far.
    long long ModalRuns() const { return modalRuns_; }
    // Every request frame the drive has heard, in order.
    const std::vector<std::string>& HeardFrames();

    // The store window's files: the run's own folder, so that a replay starts
    // from none; what each file was saved with.
    QString FilesPath() const { return files_.path(); }
    std::map<int, StoreSet>& SavedFiles() { return savedFiles_; }

    // Called after every tick (the invariants); also while a progress window runs.
    std::function<void()> afterTick;
    // The first broken rule of the run, with what was seen; a progress window
    // is cancelled once it is set, and after kModalLimitMs.
    std::string failure;
    void Fail(const std::string& text) {
        if (failure.empty()) failure = text;
    }

  protected:
    // Starts the program: the main window with every task window, shown but
    // not painted (nobody looks), dialogs other than the progress window
    // closed again as a user would.
    void StartProgram();
    // Closes the program first, before what it talks to goes.
    void EndProgram();
    // The drive's next request meets `failure`; true while it has not yet.
    virtual void DriveFailsNext(Failure failure) = 0;
    virtual bool FaultPending() = 0;
    // A progress window has appeared.
    virtual void ProgressShown(QPointer<QWidget> window) = 0;
    // A progress window open since `sinceMs` is a failure past kModalLimitMs;
    // once the run has failed it is cancelled, and false returned.
    bool KeepProgressInCheck(const QPointer<QWidget>& window, long long sinceMs);
    // Brings HeardFrames() up to what the drive has received.
    virtual void CatchUp() {}
    void CountRequest();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<std::string> heardFrames_;
    long long lastActivityMs_ = 0;

  private:
    ScratchSettings scratch_;
    QTemporaryDir files_;
    std::map<int, StoreSet> savedFiles_;
    MessageCapture boxes_{QMessageBox::Yes};
    std::unique_ptr<TMainForm> main_;
    long long requests_ = 0;
    long long secondStartMs_ = 0;
    int requestsThisSecond_ = 0;
    int mostInASecond_ = 0;
    long long modalRuns_ = 0;
    std::optional<FailureMode> armed_;
    std::map<std::string, long long> faultsMet_;
};
