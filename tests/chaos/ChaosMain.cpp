// vrx5-chaos: random user actions against the stand-in drive with random
// faults, for as long as asked. A failing seed is reported with its steps,
// shrunk, and printed as a test case for tests/chaos/ChaosTest.cpp.
//
//   vrx5-chaos --minutes 60 [--seed FIRST] [--steps N]
//   vrx5-chaos --seed S          one seed
//   vrx5-chaos --replay S        one seed, shrunk when it fails
//   --pty                        in real time, against the drive on a pseudo-terminal
//
// A real-time failure is run again a few times, to say how often it shows, and
// then tried stepped: where it fails that way too it is shrunk there, exactly
// and fast; otherwise it is shrunk in real time, a candidate kept when one of
// two runs fails.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/Pause.h"
#include "sim/FailureMode.h"
#include "tests/chaos/ChaosRun.h"

namespace {

// A real-time run takes about as long as its steps wait, a stepped one a
// fraction of that.
constexpr int kSteppedSteps = 400;
constexpr int kPtySteps = 100;
// Shorter lists a shrink may try: a real-time run takes half a minute or more.
constexpr int kSteppedShrinkRuns = 400;
constexpr int kPtyShrinkRuns = 40;

struct Options {
    std::uint32_t seed = 1;
    double minutes = 0;
    int steps = 0;  // 0: the world's default
    WorldKind world = WorldKind::Stepped;
    bool replay = false;
    bool ok = true;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            options.seed = static_cast<std::uint32_t>(std::stoul(argv[++i]));
        } else if (arg == "--replay" && hasValue) {
            options.seed = static_cast<std::uint32_t>(std::stoul(argv[++i]));
            options.replay = true;
        } else if (arg == "--minutes" && hasValue) {
            options.minutes = std::stod(argv[++i]);
        } else if (arg == "--steps" && hasValue) {
            options.steps = std::stoi(argv[++i]);
        } else if (arg == "--pty") {
            options.world = WorldKind::Pty;
        } else {
            options.ok = false;
        }
    }
    if (options.steps <= 0)
        options.steps = options.world == WorldKind::Pty ? kPtySteps : kSteppedSteps;
    return options;
}

// What the runs did, for the summary.
struct Totals {
    long long seeds = 0, steps = 0, ticks = 0, requests = 0;
    int mostInASecond = 0;
    std::map<std::string, long long> kinds;
    std::map<std::string, long long> boxes;
    std::map<std::string, long long> faultsMet;

    // Only the steps that ran: a failure ends its run.
    void Add(const Steps& steps, const RunResult& result) {
        ++seeds;
        const std::size_t ran = result.failure.empty()
                                    ? steps.size()
                                    : std::min(steps.size(), std::size_t(result.failedStep) + 1);
        this->steps += static_cast<long long>(ran);
        ticks += result.ticks;
        requests += result.requests;
        mostInASecond = std::max(mostInASecond, result.mostRequestsInASecond);
        for (std::size_t i = 0; i < ran; ++i) {
            const std::string text = Describe(steps[i]);
            ++kinds[steps[i].kind == StepKind::Fault ? text.substr(0, text.find(' ', 6))
                                                     : text.substr(0, text.find(' '))];
        }
        for (const auto& [text, count] : result.boxes) boxes[text] += count;
        for (const auto& [mode, count] : result.faultsMet) faultsMet[mode] += count;
    }
    void Print(WorldKind world, double seconds) const {
        std::printf(
            "%lld seeds, %lld steps, %.0f s of %s time, %lld requests (at most %d in a "
            "second), in %.0f s\n",
            seeds, steps, static_cast<double>(ticks) / 100.0,
            world == WorldKind::Pty ? "real" : "stepped", requests, mostInASecond, seconds);
        for (const auto& [kind, count] : kinds) std::printf("  %-22s %lld\n", kind.c_str(), count);
        std::printf("faults that met a request:\n");
        for (const auto& [mode, count] : faultsMet)
            std::printf("  %-22s %lld\n", mode.c_str(), count);
        std::printf("message boxes:\n");
        for (const auto& [text, count] : boxes) std::printf("  %6lld  %s\n", count, text.c_str());
        std::fflush(stdout);
    }
};

void Note(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// A real-time failure runs again to show how often it comes; it is shrunk
// stepped when it fails there the same way.
WorldKind WhereToShrink(const Steps& failing, const std::string& failure) {
    const std::string kind = FailureKind(failure);
    int again = 0;
    for (int run = 0; run < Tries(WorldKind::Pty); ++run) {
        const RunResult result = RunSteps(failing, WorldKind::Pty);
        if (!result.failure.empty() && FailureKind(result.failure) == kind) ++again;
    }
    Note("the failing steps failed the same way again in " + std::to_string(again) + " of " +
         std::to_string(Tries(WorldKind::Pty)) + " real-time runs");
    const RunResult stepped = RunSteps(failing, WorldKind::Stepped);
    const bool steppedToo = !stepped.failure.empty() && FailureKind(stepped.failure) == kind;
    Note(steppedToo ? "they fail stepped too: shrunk there"
                    : "they pass stepped: shrunk in real time");
    return steppedToo ? WorldKind::Stepped : WorldKind::Pty;
}

int ReportFailure(std::uint32_t seed, const Steps& steps, const RunResult& result,
                  WorldKind world) {
    std::printf("%s", Report(seed, steps, result, world).c_str());
    std::fflush(stdout);
    const Steps failing(steps.begin(), steps.begin() + result.failedStep + 1);
    const WorldKind shrinkIn =
        world == WorldKind::Pty ? WhereToShrink(failing, result.failure) : WorldKind::Stepped;
    const int budget = shrinkIn == WorldKind::Pty ? kPtyShrinkRuns : kSteppedShrinkRuns;
    const Steps shortest = Shrink(
        failing, result.failure, budget,
        [](const std::string& note) { Note("shrinking: " + note); }, shrinkIn);
    std::printf("shortest failing list (%s), %zu steps:\n%s",
                shrinkIn == WorldKind::Pty ? "real time" : "stepped", shortest.size(),
                AsTestCase("seed" + std::to_string(seed), shortest, result.failure).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = Parse(argc, argv);
    if (!options.ok) {
        std::fprintf(
            stderr,
            "usage: vrx5-chaos [--pty] [--minutes N] [--seed FIRST] [--steps N] | --replay SEED\n");
        return 2;
    }
    QApplication application(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Totals totals;
    std::uint32_t seed = options.seed;
    do {
        const Steps steps = GenerateSteps(seed, options.steps);
        const RunResult result = RunSteps(steps, options.world);
        totals.Add(steps, result);
        if (!result.failure.empty()) {
            totals.Print(options.world, elapsed());
            return ReportFailure(seed, steps, result, options.world);
        }
        ++seed;
    } while (!options.replay && elapsed() < options.minutes * 60);
    totals.Print(options.world, elapsed());
    return 0;
}
