#pragma once
// Ctrl-C and SIGTERM as an event: while a StopSignals exists, either signal
// calls `stop` from the event loop instead of ending the process, so a
// command can finish its output before it exits.

#include <QObject>
#include <functional>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
  public:
    explicit StopSignals(std::function<void()> stop);
    ~StopSignals() override;

  private:
    std::function<void()> stop_;
    QSocketNotifier* notifier_ = nullptr;
};
