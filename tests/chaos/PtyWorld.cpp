/*
 * Runs the real program in wall-clock time against a drive on a pseudo-terminal. The constructor
 * switches timers to threaded mode and makes pauses real. It then stores the drive's link name as
 * the port, starts the program and starts a checker timer. Every DriveSim access goes through
 * WithDrive, which reaches the live PtyDrive or, while the cable is out, the DriveSim kept in
 * unplugged_. Unplug and Plug move that same DriveSim out of a PtyDrive and back into a new one.
 * CatchUp drains the drive's request log into heardFrames_ and the request counters.
 */
#include "tests/chaos/PtyWorld.h"

#include <QEventLoop>
#include <exception>
#include <stdexcept>

#include "app/Main.h"
#include "platform/ComPort.h"
#include "platform/Pause.h"
#include "platform/PortSettingsStore.h"
#include "platform/ThreadTimers.h"

PtyWorld::PtyWorld() {
    clock_.start();
    // Set before StartProgram, which creates the windows and their timers.
    TiThreadTimers::SetDefaultMode(TiThreadTimers::Mode::Threaded);
    Pause::SetSkipping(false);
    if (!dir_.isValid())
        throw std::runtime_error("no folder for the drive's name: " +
                                 dir_.errorString().toStdString());
    linkPath_ = dir_.filePath("drive").toStdString();
    drive_ = std::make_unique<PtyDrive>(DriveSim(), LineOptions());
    PortSettings stored;
    stored.Port = QString::fromStdString(linkPath_);
    stored.BaudRate = QString::number(kBaud);
    StorePortSettings(stored);  // the main window reads it when it starts
    StartProgram();
    // Any byte the port receives counts as line activity, including answers that the request log
    // does not show.
    connect(Main().ComPort, &TComPort::OnRxChar, this, [this] { lastActivityMs_ = NowMs(); });
    connect(&checker_, &QTimer::timeout, this, &PtyWorld::Check);
    checker_.start(kTickMs);
}

PtyWorld::~PtyWorld() {
    checker_.stop();
    EndProgram();
}

PtyDriveOptions PtyWorld::LineOptions() const {
    return {.baud = kBaud, .linkPath = linkPath_};
}

// The program's event loop runs, waiting for its port and timers as it would.
void PtyWorld::Tick() {
    QEventLoop loop;
    QTimer::singleShot(kTickMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Objects scheduled with deleteLater are destroyed at the end of each tick, not left waiting
    // for an outer loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PtyWorld::Check() {
    CatchUp();
    // progress_ is a QPointer, so a window already destroyed reads as null and is skipped.
    if (progress_ && progress_->isVisible()) KeepProgressInCheck(progress_, progressSince_);
    if (afterTick) afterTick();
}

bool PtyWorld::Settled(long long settleFrom) {
    // With settleFrom at 5000, nothing settles before NowMs reaches 6000, and even then only while
    // the link is quiet.
    if (NowMs() - settleFrom < kLeastSettleMs || !Quiet()) return false;
    // A fault still pending allows settling only once the port is disconnected, since no request
    // can then meet it.
    return !FaultPending() || !Main().ComPort->Connected();
}

void PtyWorld::DriveFailsNext(Failure failure) {
    WithDrive([failure](DriveSim& sim) { sim.FailNextRequest(failure); });
}

bool PtyWorld::FaultPending() {
    bool pending = false;
    WithDrive([&pending](DriveSim& sim) { pending = sim.NextFailurePending(); });
    return pending;
}

void PtyWorld::RaiseAlarm(int code) {
    WithDrive([code](DriveSim& sim) { sim.SetAlarm(code); });
}

std::optional<std::string> PtyWorld::DriveValue(const std::string& address) {
    std::optional<std::string> value;
    WithDrive([&](DriveSim& sim) { value = sim.Slot(address); });
    return value;
}

bool PtyWorld::Quiet() const {
    const std::uint8_t state = Main().Engine().LinkState;
    return state == Idle || state == ReplyDone;
}

void PtyWorld::WithDrive(const std::function<void(DriveSim&)>& action) {
    // While the cable is out the drive's state lives in unplugged_, so alarms and values can still
    // be set and read.
    if (drive_)
        drive_->WithSim(action);
    else
        action(*unplugged_);
}

// The line hangs up and its name goes; the drive keeps what it holds.
void PtyWorld::Unplug() {
    if (!drive_) return;
    // Frames heard up to the hang-up are counted before the drive is taken away; once drive_ is
    // reset, CatchUp returns at once.
    CatchUp();
    drive_->Disconnect();
    CatchUp();
    unplugged_.emplace(drive_->TakeSim());
    drive_.reset();
    // The hang-up itself counts as line activity.
    lastActivityMs_ = NowMs();
}

void PtyWorld::Plug() {
    if (drive_) return;
    try {
        // The same DriveSim is served again by a fresh PtyDrive, so it keeps its values, alarms
        // and armed fault.
        drive_ = std::make_unique<PtyDrive>(std::move(*unplugged_), LineOptions());
        unplugged_.reset();
    } catch (const std::exception& error) {
        // A failed restart becomes the run's failure instead of an exception escaping from the
        // step.
        Fail(std::string("the driver could not serve the drive again: ") + error.what());
    }
}

void PtyWorld::ProgressShown(QPointer<QWidget> window) {
    progress_ = window;
    progressSince_ = NowMs();
}

// The drive's log is taken as it grows, so a frame is counted in the second
// it was heard, give or take a tick.
void PtyWorld::CatchUp() {
    if (!drive_) return;
    std::vector<std::string> frames;
    drive_->WithSim([&frames](DriveSim& sim) {
        // Taken and cleared in one call, so the next CatchUp sees only frames heard since this
        // one.
        frames.assign(sim.Requests().begin(), sim.Requests().end());
        sim.ClearRequests();
    });
    for (std::string& frame : frames) {
        heardFrames_.push_back(std::move(frame));
        CountRequest();
    }
    // Activity is stamped only when new frames arrived.
    if (!frames.empty()) lastActivityMs_ = NowMs();
}
