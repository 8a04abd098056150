#pragma once
// The command line of vrx5-cli: global options (port, line speed, axis,
// quiet), one command and its operands and options. Every option is a row of
// one table that says which command takes it; anything else is a usage error.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command line that cannot be run; the message says what is wrong with it.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    // Global options; the port and the line speed default to the stored settings.
    std::optional<std::string> port;
    std::optional<int> baud;
    int axis = 0;  // 0..35, shown as "0".."9", "A".."Z"
    bool quiet = false;
    bool help = false;
    bool version = false;

    std::string command;
    std::vector<std::string> operands;

    // Options of single commands.
    bool onlyDifferent = false;     // write
    bool noVerify = false;          // write
    bool defaults = false;          // compare
    bool csv = false;               // compare
    bool clear = false;             // alarms
    bool yes = false;               // download
    std::optional<double> seconds;  // monitor
    std::optional<int> periodMs;    // monitor: the drive samples the stream at this period
    std::string csvFile;            // monitor

    std::string AxisLabel() const;
};

namespace CliLimits {
inline constexpr int kMinPeriodMs = 1;
inline constexpr int kMaxPeriodMs = 50;
inline constexpr int kMaxPolledItems = 4;
inline constexpr int kMaxStreamItems = 2;
}  // namespace CliLimits

// Reads the arguments after the program name. Throws UsageError.
CliOptions ParseCliOptions(std::span<const std::string_view> args);

// The axis label "0".."9", "A".."Z" as a number 0..35; nothing for anything else.
std::optional<int> AxisNumber(std::string_view label);

// The names of the commands, in the order the help lists them.
std::span<const std::string_view> CommandNames();
