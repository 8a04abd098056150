#pragma once
// Runs a list of steps against a fresh world, stepped or in real time over a
// pseudo-terminal, checking after every 10 ms tick what must always hold;
// shrinks a failing list to a shortest one that still fails the same way.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/chaos/ChaosStep.h"

// How long the link may wait with nothing on the line: the engine's time-outs,
// resends and guard for owed answers all end well within it.
inline constexpr int kStuckMs = 10'000;
// Requests a second the timers allow at most: the fastest channel (5 ms), and
// one request for each 10 ms delivery of an answer.
inline constexpr int kMaxRequestsPerSecond = 1000 / 5 + 1000 / 10;

// Where a run happens: SteppedWorld, exact and fast, or PtyWorld, in real time.
enum class WorldKind { Stepped, Pty };

struct RunResult {
    std::string failure;  // empty when every rule held
    int failedStep = -1;  // the step during which it broke
    long long ticks = 0;
    long long requests = 0;
    int mostRequestsInASecond = 0;
    std::map<std::string, long long> boxes;      // each text shown, how often
    std::map<std::string, long long> faultsMet;  // faults that met a request, by mode
};

RunResult RunSteps(const Steps& steps, WorldKind kind = WorldKind::Stepped);

// How many runs of a list a verdict takes: a stepped run is the same each
// time; a real-time one meets the program at other moments, so a failure
// may show in one run of a few.
int Tries(WorldKind kind);

// The rule a failure broke (its text up to the first colon), so shrinking
// keeps to the same fault.
std::string FailureKind(const std::string& failure);

// Leaves steps out while the run still fails the same way (in real time: in
// one of two runs); `budget` shorter lists tried at most.
Steps Shrink(const Steps& steps, const std::string& failure, int budget,
             const std::function<void(const std::string&)>& progress = {},
             WorldKind kind = WorldKind::Stepped);

// The failing run as the text a person reads, and as the row of a table of
// found cases they paste.
std::string Report(std::uint32_t seed, const Steps& steps, const RunResult& result,
                   WorldKind kind = WorldKind::Stepped);
std::string AsTestCase(const std::string& name, const Steps& steps, const std::string& failure);
