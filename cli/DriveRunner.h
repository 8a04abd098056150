#pragma once
// The engine without windows: the port, TComm with hooks that collect what
// the main window would show, and the engine's 50 ms time-out tick, all run
// by the Qt event loop of a QCoreApplication. Commands send through Comm()
// and wait here until their step machine is done or the link has failed.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ComPort.h"
#include "protocol/Comm.h"

class TiThreadTimers;

class DriveRunner : public QObject, public IEngineHooks {
    Q_OBJECT
  public:
    static constexpr int kTimeoutTickMs = 50;

    explicit DriveRunner(const PortSettings& settings);
    ~DriveRunner() override;

    // Opens the port; false with Failure() saying why, the port named.
    bool Open();
    TComm& Comm() { return *comm_; }
    TComPort& Port() { return *port_; }

    // Runs the event loop until `done` holds (true), the link fails or `stop`
    // is asked for (false). The check runs after every event and at least
    // every few milliseconds.
    bool RunUntil(const std::function<bool()>& done);
    // Ends RunUntil from a signal handler's notifier or a time limit.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }
    // Lets RunUntil run again after a stop, to wind up what is in flight.
    void ClearStop() { stopRequested_ = false; }

    // The result of one exchange.
    struct Answer {
        bool ok = false;
        std::string value;  // ReadData.Data of a data reply
    };
    // One request with the answer the command catalogue records; on failure
    // Failure() says why.
    Answer Exchange(std::string_view command, std::string_view data);

    // Why the link failed: the engine's text ("Communication time out error !!!"),
    // the drive's alarm, the port's own message. Empty while all is well.
    const std::string& Failure() const { return failure_; }
    // The failure of the last exchange judged from the engine's state, if any.
    std::string ExchangeFailure() const;
    bool LinkFree() const;

    // Engine hooks.
    void SetStatusText(const std::string& text) override;
    void SetCommLed(bool) override {}
    void SetTimeoutTimer(bool enabled) override;
    void ShowWarning(const std::string& text) override;
    void RestoreCursor() override {}
    void StartPause(int ms, std::function<void()> then) override;
    // A pause that blocks: nothing else needs the thread of a command-line run.
    void PauseMs(int ms);

    // The status texts the engine set since the last ClearTexts().
    const std::string& StatusText() const { return status_; }
    void ClearTexts();

  private:
    void OnRxChar(int count);
    void OnLinkLost(const QString& message);

    TComPort* port_;
    TiThreadTimers* timers_;
    std::unique_ptr<TComm> comm_;
    std::string status_;
    std::string warning_;
    std::string failure_;
    bool stopRequested_ = false;
};
