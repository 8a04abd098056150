/*
 * Runs the protocol engine without a window. The runner owns the port, a threaded timer that
 * drives the engine's time-out tick, and TComm, and it implements the engine hooks by storing
 * texts rather than showing them. Received bytes reach the engine through OnRxChar, and losing the
 * port aborts any exchange in flight. Exchange sends one request and pumps the Qt event loop
 * through RunUntil until the link is free, then judges the outcome from the stored texts and the
 * engine's counters. Nothing here clears failure_, so after any failure each later RunUntil
 * returns false.
 */
#include "cli/DriveRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/Pause.h"
#include "platform/ThreadTimers.h"
#include "protocol/AlarmTables.h"
#include "protocol/Commands.h"

namespace {

constexpr int kTimeoutChannel = 2;
// The loop looks at its condition at least this often, whatever arrives.
constexpr int kWakeMs = 5;

}  // namespace

// Port and timers are QObject children of the runner. comm_ is built last because it holds
// references to the port and to this runner as its hooks.
DriveRunner::DriveRunner(const PortSettings& settings)
    : port_(new TComPort(this)),
      timers_(new TiThreadTimers(TiThreadTimers::Mode::Threaded, this)),
      comm_(std::make_unique<TComm>(*port_, *this)) {
    port_->SetSettings(settings);
    timers_->SetInterval(kTimeoutChannel, kTimeoutTickMs);
    timers_->SetOnTimer(kTimeoutChannel, [this](TiThreadTimers*) { comm_->HandleTimeout(); });
    connect(port_, &TComPort::OnRxChar, this, &DriveRunner::OnRxChar);
    connect(port_, &TComPort::LinkLost, this, &DriveRunner::OnLinkLost);
}

// The timer workers go before the engine they tick.
DriveRunner::~DriveRunner() {
    // Nulled so that a SetTimeoutTimer call during teardown does nothing.
    delete timers_;
    timers_ = nullptr;
    port_->Close();
}

bool DriveRunner::Open() {
    try {
        port_->Open();
    } catch (const PortError& error) {
        failure_ = error.what();
        return false;
    }
    // Replies the engine still owed from before are dropped, so the first exchange starts clean.
    comm_->ForgetOwedReplies();
    return true;
}

bool DriveRunner::RunUntil(const std::function<bool()>& done) {
    // WaitForMoreEvents blocks until an event arrives. The 5 ms timer guarantees one, so done(),
    // failure and stop are checked at least that often. done() is checked first, so a met
    // condition wins over a failure.
    QTimer wake;
    wake.start(kWakeMs);
    for (;;) {
        if (done()) return true;
        if (!failure_.empty() || stopRequested_) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool DriveRunner::LinkFree() const {
    return (comm_->LinkState == Idle || comm_->LinkState == ReplyDone) && !comm_->Draining();
}

DriveRunner::Answer DriveRunner::Exchange(std::string_view command, std::string_view data) {
    // Per-request state is reset so the judgement below reflects only this request.
    ClearTexts();
    comm_->CommError = 0;
    comm_->TransferOk = 1;
    comm_->RxBuffer.clear();
    comm_->ReadData.Data.clear();
    comm_->Request(command, data);
    if (comm_->LastSendFailed) {
        failure_ = warning_.empty() ? std::string(LinkText::PortClosed) : warning_;
        return {};
    }
    if (!RunUntil([this] { return LinkFree(); })) return {};
    const CommandDef* def = FindCommand(command);
    // A command missing from the catalogue is treated as one that answers with data. Such a
    // command must end in ReplyDone; ending Idle counts as a time-out.
    const bool awaitsData = !def || def->answer == AwaitData;
    std::string failure = ExchangeFailure();
    if (failure.empty() && awaitsData && comm_->LinkState != ReplyDone) failure = LinkText::Timeout;
    if (!failure.empty()) {
        failure_ = failure;
        return {};
    }
    return {true, comm_->ReadData.Data};
}

// What the main window would show: the status text, or the drive's alarm name.
std::string DriveRunner::ExchangeFailure() const {
    // Priority order: status text, warning, drive alarm, packet error. For example, CommError 7
    // gives "E07 " plus AlarmNames[7], and 12 gives "E12 ...". Codes 1 and 2, codes past the
    // table, or TransferOk 0 give PacketError.
    if (!status_.empty()) return status_;
    if (!warning_.empty()) return warning_;
    const std::int32_t error = comm_->CommError;
    if (error > 2 && error < static_cast<std::int32_t>(AlarmNames.size()))
        return "E" + std::string(error < 10 ? "0" : "") + std::to_string(error) + " " +
               AlarmNames[static_cast<std::size_t>(error)];
    if (error != 0 || comm_->TransferOk == 0) return LinkText::PacketError;
    return {};
}

void DriveRunner::ClearTexts() {
    status_.clear();
    warning_.clear();
}

void DriveRunner::SetStatusText(const std::string& text) {
    // An empty text is ignored, so it cannot erase a status already set.
    if (!text.empty()) status_ = text;
}

void DriveRunner::SetTimeoutTimer(bool enabled) {
    if (timers_) timers_->SetEnabled(kTimeoutChannel, enabled);
}

void DriveRunner::ShowWarning(const std::string& text) {
    warning_ = text;
}

void DriveRunner::StartPause(int ms, std::function<void()> then) {
    // Blocks, then calls `then` directly; the event loop does not run during the pause.
    PauseMs(ms);
    then();
}

void DriveRunner::PauseMs(int ms) {
    Pause::Sleep(ms);
}

void DriveRunner::OnRxChar(int count) {
    // Cleared first so the engine sees only this chunk of `count` bytes.
    comm_->RxBuffer.clear();
    port_->PortRead(comm_->RxBuffer, count);
    comm_->HandleChunk();
}

// Nothing can answer any more: the exchange ends here and the message says why.
void DriveRunner::OnLinkLost(const QString& message) {
    // Aborts only when an exchange or a continuation is in progress. The stored message then ends
    // RunUntil.
    if (comm_->LinkState != Idle || comm_->ContinuationKind != 0) comm_->AbortExchange();
    failure_ = message.toStdString();
}
