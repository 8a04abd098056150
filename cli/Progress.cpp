/*
 * Draws a one-line bar on the error stream. A redraw comes at most once per 100 ms, but the first
 * draw and any at 100 % always go through. Each draw returns to the line start and erases what is
 * left of a longer earlier line. Finish, also run by the destructor, ends the line only once.
 */
#include "cli/Progress.h"

#include <unistd.h>

#include "cli/CliFormat.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(std::ostream& err, bool enabled, std::string label)
    : err_(err), enabled_(enabled), label_(std::move(label)) {}

Progress::~Progress() {
    Finish();
}

void Progress::Show(double percent, const std::string& timeLeft) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (percent < 100.0 && drawn_ && now - last_ < kRedrawInterval) return;
    last_ = now;
    drawn_ = true;
    err_ << '\r' << CliFormat::ProgressLine(label_, percent, timeLeft) << "\033[K" << std::flush;
}

void Progress::Finish() {
    if (!drawn_) return;
    drawn_ = false;
    err_ << '\n' << std::flush;
}

bool Progress::StderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
