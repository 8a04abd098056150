/*
 * Runs a step list in a fresh world of the chosen kind, hooks Invariants::Check to every tick,
 * checks values and invariants around each step and gathers what happened into a RunResult. A
 * failing list is shrunk by deleting chunks of steps while a run still fails with the same failure
 * kind. Because each candidate goes through RunSteps, it gets a brand-new world. Report and
 * AsTestCase turn the result into text a person can replay or paste as a test row.
 */
#include "tests/chaos/ChaosRun.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <sstream>

#include "app/Main.h"
#include "platform/ComPort.h"
#include "tests/chaos/ChaosActions.h"
#include "tests/chaos/ChaosInvariants.h"
#include "tests/chaos/ChaosTexts.h"
#include "tests/chaos/ChaosValues.h"
#include "tests/chaos/ChaosWorld.h"
#include "tests/chaos/PtyWorld.h"
#include "tests/chaos/SteppedWorld.h"

namespace {

// After the last step, long enough for a stuck link to show.
constexpr int kSettleTicks = kStuckMs / ChaosWorld::kTickMs + 100;

// WorldKind::Pty gives a PtyWorld, and every other kind gives a SteppedWorld.
std::unique_ptr<ChaosWorld> MakeWorld(WorldKind kind) {
    if (kind == WorldKind::Pty) return std::make_unique<PtyWorld>();
    return std::make_unique<SteppedWorld>();
}

// Settle ticks until the world reports it settled since `from`, a failure appears, or kSettleTicks
// run out. That limit is the stuck limit plus 100 ticks, so a hung link trips CheckStuck first.
void Settle(ChaosWorld& world) {
    const long long from = world.NowMs();
    for (int tick = 0; tick < kSettleTicks && world.failure.empty(); ++tick) {
        if (world.Settled(from)) return;
        world.Tick();
    }
}

// The counts are read before Apply so CheckValues sees only the boxes and frames this step added,
// and whether a modal loop ran during it.
void RunStep(ChaosWorld& world, Invariants& rules, const Step& step) {
    const std::size_t boxes = world.Boxes().Boxes().size();
    const std::size_t heard = world.HeardFrames().size();
    const long long modals = world.ModalRuns();
    rules.StepStarts(step);
    Apply(world, step);
    CheckValues(world, step, boxes, heard, world.ModalRuns() > modals);
    rules.StepDone(step);
}

}  // namespace

RunResult RunSteps(const Steps& steps, WorldKind kind) {
    RunResult result;
    const std::unique_ptr<ChaosWorld> made = MakeWorld(kind);
    ChaosWorld& world = *made;
    Invariants rules(world);
    world.afterTick = [&rules] { rules.Check(); };
    // The loop makes one pass more than there are steps: the extra pass settles and checks once
    // more with a default step. It stops after the first failure.
    for (std::size_t i = 0; i <= steps.size() && world.failure.empty(); ++i) {
        try {
            if (i < steps.size())
                RunStep(world, rules, steps[i]);
            else {
                Settle(world);
                rules.StepDone(Step{});
            }
        } catch (const std::exception& error) {
            world.Fail(std::string("an exception escaped: ") + error.what());
        } catch (...) {
            world.Fail("an exception escaped");
        }
        // A failure found while settling sets failedStep to steps.size(), one past the last step.
        if (!world.failure.empty()) result.failedStep = static_cast<int>(i);
    }
    result.failure = world.failure;
    result.ticks = world.NowMs() / ChaosWorld::kTickMs;
    result.requests = world.Requests();
    result.mostRequestsInASecond = world.MostRequestsInASecond();
    result.faultsMet = world.FaultsMet();
    // The port's name differs from run to run (a real-time world's temporary
    // folder): left out, the same message counts as one.
    const QString port = world.Main().ComPort->Settings().Port;
    for (const auto& box : world.Boxes().Boxes()) {
        QString text = box.text;
        // Replacing the port name with "PORT" keeps boxes from different runs under one key.
        if (!port.isEmpty()) text.replace(port, "PORT");
        ++result.boxes[text.toStdString()];
    }
    return result;
}

std::string FailureKind(const std::string& failure) {
    // The kind is the text before the first colon: "the link is stuck: LinkState 3 …" gives "the
    // link is stuck". Text with no colon is its own kind.
    return failure.substr(0, failure.find(':'));
}

int Tries(WorldKind kind) {
    return kind == WorldKind::Pty ? 3 : 1;
}

namespace {

// The first run of `tries` that fails the way `kind` names, or the last one.
RunResult FailSameWay(const Steps& steps, const std::string& kind, WorldKind world, int tries) {
    // If no run fails the named way, the last run's result comes back.
    RunResult result;
    for (int run = 0; run < tries; ++run) {
        result = RunSteps(steps, world);
        if (!result.failure.empty() && FailureKind(result.failure) == kind) break;
    }
    return result;
}

}  // namespace

// A real-time list gets two runs, not Tries(): a third would make shrinking
// half as long again for a failure that shows in most runs anyway.
Steps Shrink(const Steps& steps, const std::string& failure, int budget,
             const std::function<void(const std::string&)>& progress, WorldKind world) {
    const std::string kind = FailureKind(failure);
    const int tries = world == WorldKind::Pty ? 2 : 1;
    // Chunks halve from half the list down to 1: 10 steps try chunks of 5, then 2, then 1. An
    // empty list goes straight to a chunk of 1, tries nothing and is returned as it is.
    Steps best = steps;
    for (std::size_t chunk = std::max<std::size_t>(best.size() / 2, 1); chunk >= 1 && budget > 0;
         chunk /= 2) {
        for (std::size_t at = 0; at < best.size() && budget > 0;) {
            Steps fewer = best;
            fewer.erase(fewer.begin() + static_cast<long>(at),
                        fewer.begin() + static_cast<long>(std::min(at + chunk, fewer.size())));
            // Each candidate costs one unit of budget, however many runs FailSameWay makes.
            --budget;
            const RunResult result = FailSameWay(fewer, kind, world, tries);
            // When the failure survives, `at` stays put, so the next chunk at the same place is
            // tried against the shorter list.
            if (!result.failure.empty() && FailureKind(result.failure) == kind) {
                best = fewer;
                // Steps after the failing one are cut off. A failure during settling has
                // failedStep equal to the size and leaves the list whole.
                if (result.failedStep >= 0 &&
                    static_cast<std::size_t>(result.failedStep) < best.size())
                    best.resize(static_cast<std::size_t>(result.failedStep) + 1);
                if (progress) progress(std::to_string(best.size()) + " steps still fail");
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return best;
}

// Only the steps up to the failing one are listed. The replay line adds --pty for a real-time
// world.
std::string Report(std::uint32_t seed, const Steps& steps, const RunResult& result,
                   WorldKind kind) {
    std::ostringstream out;
    out << "chaos seed " << seed << " failed at step " << result.failedStep << ": "
        << result.failure << "\n";
    for (std::size_t i = 0; i < steps.size() && static_cast<int>(i) <= result.failedStep; ++i)
        out << "  " << i << ": " << Describe(steps[i]) << "\n";
    out << "replay: vrx5-chaos " << (kind == WorldKind::Pty ? "--pty " : "") << "--replay " << seed
        << "\n";
    return out.str();
}

// The output is an indented QTest::newRow entry whose Steps list holds the AsCode form of each
// step, headed by the failure text.
std::string AsTestCase(const std::string& name, const Steps& steps, const std::string& failure) {
    std::ostringstream out;
    out << "        // Found by the chaos driver: " << failure << "\n";
    out << "        QTest::newRow(\"" << name << "\") << Steps{\n";
    for (const Step& step : steps) out << "            " << AsCode(step) << ",\n";
    out << "        };\n";
    return out.str();
}
