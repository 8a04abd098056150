#pragma once
// The whole program in real time against the stand-in drive on a
// pseudo-terminal: the program's own threaded timers and pauses and its real
// serial port, talking to a PtyDrive that paces its bytes like a line. The
// stored port is a symlink to the drive's pty, so a pulled cable is the line
// hung up and the name gone, and a plugged one the same drive served again
// on a new pty behind the same name. A tick is 10 ms of the program's event
// loop; the per-tick check runs on a timer of its own, so it goes on inside
// the progress window's loop as well. The same steps meet the program at
// other moments each time: a run is not repeatable to the millisecond.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "sim/DriveSim.h"
#include "sim/PtyDrive.h"
#include "tests/chaos/ChaosWorld.h"

class PtyWorld : public ChaosWorld {
  public:
    // The line's speed: the drive paces its bytes at it, and the port is stored with it.
    static constexpr int kBaud = 38400;
    // A run ends no sooner than this after its last step, and only once the
    // link is free and an armed fault has met its request.
    static constexpr int kLeastSettleMs = 1000;

    // Throws std::system_error when no pseudo-terminal can be had, and
    // std::runtime_error when no temporary folder for its name.
    PtyWorld();
    ~PtyWorld() override;

    void Tick() override;
    bool Settled(long long settleFrom) override;
    void Unplug() override;
    void Plug() override;
    void RaiseAlarm(int code) override;
    std::optional<std::string> DriveValue(const std::string& address) override;
    // The link is free. What the drive still owes cannot be seen from here; a
    // double answer on its way is caught by the checks of later ticks.
    bool Quiet() const override;
    long long NowMs() const override { return clock_.elapsed(); }

  protected:
    void DriveFailsNext(Failure failure) override;
    bool FaultPending() override;
    void ProgressShown(QPointer<QWidget> window) override;
    void CatchUp() override;

  private:
    void Check();
    void WithDrive(const std::function<void(DriveSim&)>& action);
    PtyDriveOptions LineOptions() const;

    QTemporaryDir dir_;
    std::string linkPath_;
    std::unique_ptr<PtyDrive> drive_;    // null while the cable is out
    std::optional<DriveSim> unplugged_;  // the drive, while its cable is out
    QElapsedTimer clock_;
    QTimer checker_;
    QPointer<QWidget> progress_;
    long long progressSince_ = 0;
};
