#pragma once
// The progress bar of long transfers, redrawn in place on stderr when that is
// a terminal and the user did not ask for quiet; otherwise it shows nothing,
// so logs and pipes stay clean.

#include <chrono>
#include <ostream>
#include <string>

class Progress {
  public:
    Progress(std::ostream& err, bool enabled, std::string label);
    ~Progress();

    // Redraws at most a few times a second, and always at 100 %.
    void Show(double percent, const std::string& timeLeft = {});
    // Ends the line of the bar, if one was drawn.
    void Finish();

    // True when stderr is a terminal.
    static bool StderrIsTerminal();

  private:
    std::ostream& err_;
    bool enabled_;
    std::string label_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};
