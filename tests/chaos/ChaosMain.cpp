// vrx5-chaos: random user actions against the stand-in drive with random
// faults, for as long as asked. A failing seed is reported with its steps,
// shrunk, and printed as a test case for tests/chaos/ChaosTest.cpp.
//
//   vrx5-chaos --minutes 60 [--seed FIRST] [--steps N]
//   vrx5-chaos --seed S          one seed
//   vrx5-chaos --replay S        one seed, shrunk when it fails

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/Pause.h"
#include "sim/FailureMode.h"
#include "tests/chaos/ChaosRun.h"

namespace {

struct Options {
    std::uint32_t seed = 1;
    double minutes = 0;
    int steps = 400;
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
        } else {
            options.ok = false;
        }
    }
    return options;
}

// What the runs did, for the summary.
struct Totals {
    long long seeds = 0, steps = 0, ticks = 0, requests = 0;
    std::map<std::string, long long> kinds;
    std::map<std::string, long long> boxes;

    void Add(const Steps& steps, const RunResult& result) {
        ++seeds;
        this->steps += static_cast<long long>(steps.size());
        ticks += result.ticks;
        requests += result.requests;
        for (const Step& step : steps) {
            const std::string text = Describe(step);
            ++kinds[step.kind == StepKind::Fault ? text.substr(0, text.find(' ', 6))
                                                 : text.substr(0, text.find(' '))];
        }
        for (const auto& [text, count] : result.boxes) boxes[text] += count;
    }
    void Print(double seconds) const {
        std::printf("%lld seeds, %lld steps, %.0f s of stepped time, %lld requests, in %.0f s\n",
                    seeds, steps, static_cast<double>(ticks) / 100.0, requests, seconds);
        for (const auto& [kind, count] : kinds) std::printf("  %-22s %lld\n", kind.c_str(), count);
        std::printf("message boxes:\n");
        for (const auto& [text, count] : boxes) std::printf("  %6lld  %s\n", count, text.c_str());
    }
};

int ReportFailure(std::uint32_t seed, const Steps& steps, const RunResult& result) {
    std::printf("%s", Report(seed, steps, result).c_str());
    std::fflush(stdout);
    Steps shortest(steps.begin(), steps.begin() + result.failedStep + 1);
    shortest = Shrink(shortest, result.failure, 400, [](const std::string& note) {
        std::printf("shrinking: %s\n", note.c_str());
        std::fflush(stdout);
    });
    std::printf("shortest failing list, %zu steps:\n%s", shortest.size(),
                AsTestCase("seed" + std::to_string(seed), shortest, result.failure).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = Parse(argc, argv);
    if (!options.ok) {
        std::fprintf(
            stderr, "usage: vrx5-chaos [--minutes N] [--seed FIRST] [--steps N] | --replay SEED\n");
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
        const RunResult result = RunSteps(steps);
        totals.Add(steps, result);
        if (!result.failure.empty()) {
            totals.Print(elapsed());
            return ReportFailure(seed, steps, result);
        }
        ++seed;
    } while (!options.replay && elapsed() < options.minutes * 60);
    totals.Print(elapsed());
    return 0;
}
