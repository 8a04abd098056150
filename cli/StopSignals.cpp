/*
 * Turns SIGINT and SIGTERM into a call of stop in the event loop through a pipe. The handler only
 * writes one byte to a non-blocking pipe. A QSocketNotifier on the read end wakes the loop, drains
 * the pipe and calls stop. The actions in place before are saved and put back by the destructor.
 */
#include "cli/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace {

int wakeFds[2] = {-1, -1};
struct sigaction previousInt {
}, previousTerm{};

// Only what is safe in a signal handler: one byte into the pipe.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(wakeFds[1], &byte, 1);
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)) {
    // Without a pipe nothing is installed and the signals keep their earlier behaviour; notifier_
    // stays null, so the destructor does nothing.
    if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // All waiting bytes are drained, so several signals before the loop runs give one stop
        // call. The non-blocking read ends the loop once the pipe is empty.
        while (read(wakeFds[0], buffer, sizeof buffer) > 0) {
        }
        stop_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal cut short carry on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StopSignals::~StopSignals() {
    if (!notifier_) return;
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    delete notifier_;
    close(wakeFds[0]);
    close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}
