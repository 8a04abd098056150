/*
 * Generates chaos runs from a seed and turns their steps into text. GenerateSteps seeds one
 * mt19937 and draws every kind and argument from it through PickKind, RandomStep and FaultStep, so
 * the same seed and count give the same list. Describe and AsCode name a kind by indexing
 * kKindNames with its enum value, so that table must keep the enum's order.
 */
#include "tests/chaos/ChaosStep.h"

#include <array>
#include <random>

#include "protocol/AlarmTables.h"
#include "sim/FailureMode.h"

namespace {

// Indexed by a StepKind's value in Describe and AsCode, so the names follow the enum's order one
// for one.
constexpr auto kKindNames = std::to_array<const char*>(
    {"Wait",        "OnLineLed",     "PullCable",   "PlugCable",    "OpenWindow",  "CloseWindow",
     "Activate",    "MonitorSwitch", "MonitorPage", "MonitorTime",  "EditorRead",  "EditorEdit",
     "EditorGroup", "StoreRead",     "StoreWrite",  "TriggerStart", "AlarmLoad",   "AlarmClear",
     "AlarmAck",    "Fault",         "DriveAlarm",  "MonitorLed",   "MonitorItem", "AlarmReset",
     "StoreSave",   "StoreLoad"});
// Ties the table's length to the enum with StoreLoad as its last kind, so indexing by any kind up
// to StoreLoad stays inside the table.
static_assert(kKindNames.size() == static_cast<std::size_t>(StepKind::StoreLoad) + 1);

// In the order of the window numbers a step carries in a; Describe reduces a modulo kChaosWindows
// before indexing, so any value names some window.
constexpr std::array<const char*, kChaosWindows> kWindowNames = {"Editor", "Store", "Monitoring",
                                                                 "Trigger", "AlarmHistory"};

// The faults a run injects, one request each.
constexpr std::array<FailureMode, 9> kFaults = {
    FailureMode::Unheard, FailureMode::Stall,      FailureMode::Twice,
    FailureMode::Split,   FailureMode::Garbage,    FailureMode::Nak,
    FailureMode::Rs,      FailureMode::ErrorReply, FailureMode::BadChecksum};

// How often each kind is picked, relative to the others.
struct Weighted {
    StepKind kind;
    int weight;
};
// The weights add up to 101, so Wait, at 30, is close to three steps in ten, and each kind of
// weight 1 about one step in a hundred.
constexpr std::array<Weighted, 26> kWeights = {{
    {StepKind::Wait, 30},        {StepKind::OnLineLed, 1},     {StepKind::PullCable, 1},
    {StepKind::PlugCable, 1},    {StepKind::OpenWindow, 8},    {StepKind::CloseWindow, 3},
    {StepKind::Activate, 4},     {StepKind::MonitorSwitch, 8}, {StepKind::MonitorPage, 3},
    {StepKind::MonitorTime, 2},  {StepKind::EditorRead, 3},    {StepKind::EditorEdit, 4},
    {StepKind::EditorGroup, 2},  {StepKind::StoreRead, 2},     {StepKind::StoreWrite, 1},
    {StepKind::TriggerStart, 4}, {StepKind::AlarmLoad, 3},     {StepKind::AlarmClear, 1},
    {StepKind::AlarmAck, 2},     {StepKind::Fault, 6},         {StepKind::DriveAlarm, 1},
    {StepKind::MonitorLed, 3},   {StepKind::MonitorItem, 5},   {StepKind::AlarmReset, 1},
    {StepKind::StoreSave, 1},    {StepKind::StoreLoad, 1},
}};

// Inclusive at both ends: Pick(random, 1, 2) returns 1 or 2. A new distribution each call keeps no
// state beyond the generator itself.
int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

StepKind PickKind(std::mt19937& random) {
    int total = 0;
    for (const Weighted& w : kWeights) total += w.weight;
    // The draw walks the table, subtracting each weight it passes: 0..29 give Wait; 30 passes Wait
    // with 0 left and gives OnLineLed; 31 gives PullCable.
    int at = Pick(random, 0, total - 1);
    for (const Weighted& w : kWeights) {
        if (at < w.weight) return w.kind;
        at -= w.weight;
    }
    return StepKind::Wait;
}

// An alarm the drive has: one with a name.
int NamedAlarm(std::mt19937& random) {
    std::vector<int> named;
    // Starts at code 11 and keeps only codes whose name is non-empty; the draw below then picks
    // one of those uniformly.
    for (std::size_t code = 11; code < AlarmNames.size(); ++code)
        if (!AlarmNames[code].empty()) named.push_back(static_cast<int>(code));
    return named[static_cast<std::size_t>(Pick(random, 0, static_cast<int>(named.size()) - 1))];
}

Step FaultStep(std::mt19937& random) {
    const FailureMode mode = kFaults[static_cast<std::size_t>(Pick(random, 0, kFaults.size() - 1))];
    // b starts from DefaultArgument and is overwritten for modes that take their own: Unheard and
    // Stall 1, Split 2..6, Garbage 1..12, ErrorReply a named alarm code. Only Stall sets c, a
    // stall of 300..4000 ms, so Describe shows ms for it alone.
    Step step{StepKind::Fault, static_cast<int>(mode), DefaultArgument(mode), 0};
    if (mode == FailureMode::Unheard || mode == FailureMode::Stall) step.b = 1;
    if (mode == FailureMode::Stall) step.c = Pick(random, 300, 4000);
    if (mode == FailureMode::Split) step.b = Pick(random, 2, 6);
    if (mode == FailureMode::Garbage) step.b = Pick(random, 1, 12);
    if (mode == FailureMode::ErrorReply) step.b = NamedAlarm(random);
    return step;
}

// A step of a random kind with random arguments.
Step RandomStep(std::mt19937& random) {
    // Kinds the switch does not handle keep a, b and c at zero.
    Step step{PickKind(random)};
    switch (step.kind) {
        case StepKind::Wait:
            // Half the waits are short, 1..30 ticks (10..300 ms), half long, 30..600 ticks (300
            // ms..6 s); 30 can come from either branch.
            step.a = Pick(random, 1, 2) == 1 ? Pick(random, 1, 30) : Pick(random, 30, 600);
            break;
        case StepKind::OpenWindow:
        case StepKind::CloseWindow:
        case StepKind::Activate:
            step.a = Pick(random, 0, kChaosWindows - 1);
            break;
        case StepKind::MonitorPage:
        case StepKind::StoreSave:
        case StepKind::StoreLoad:
            step.a = Pick(random, 0, 2);
            break;
        case StepKind::MonitorTime:
            step.a = Pick(random, 0, 50);
            break;
        case StepKind::EditorEdit:
            step.a = Pick(random, 1, 19);
            step.b = Pick(random, -100, 3000);
            break;
        case StepKind::EditorGroup:
            step.a = Pick(random, 0, 6);
            break;
        case StepKind::Fault:
            // Replaces the whole step, so its kind stays Fault and all three arguments come from
            // FaultStep.
            step = FaultStep(random);
            break;
        case StepKind::DriveAlarm:
            step.a = NamedAlarm(random);
            break;
        case StepKind::MonitorLed:
            step.a = Pick(random, 0, 1);
            break;
        case StepKind::MonitorItem:
            step.a = Pick(random, 1, 8);
            step.b = Pick(random, 0, 12);
            break;
        default:
            break;
    }
    return step;
}

}  // namespace

// All randomness comes from this one generator in a fixed order of draws, so a seed and count
// always give the same list.
Steps GenerateSteps(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    Steps steps;
    // A run starts on line with a window open, where most of the traffic is.
    steps.push_back({StepKind::OnLineLed});
    // Every list starts with these two steps, so a count below 2 still yields two.
    steps.push_back({StepKind::OpenWindow, Pick(random, 0, kChaosWindows - 1)});
    // A user who went off line, or whose cable came out, comes back a few steps later.
    std::vector<std::pair<int, Step>> later;
    while (static_cast<int>(steps.size()) < count) {
        const int at = static_cast<int>(steps.size());
        // A due entry takes the place of a random step and schedules nothing of its own; entries
        // still pending when count is reached are dropped.
        if (!later.empty() && later.front().first <= at) {
            steps.push_back(later.front().second);
            later.erase(later.begin());
            continue;
        }
        const Step step = RandomStep(random);
        steps.push_back(step);
        if (step.kind == StepKind::DriveAlarm)
            later.push_back({at + Pick(random, 1, 20), {StepKind::AlarmReset}});
        // An OnLineLed at index 5 with a draw of 3 queues another OnLineLed for 9; a PullCable
        // there queues PlugCable for 8 and OnLineLed for 9, so the cable is back before the line
        // is clicked on again.
        if (step.kind == StepKind::OnLineLed || step.kind == StepKind::PullCable) {
            const int back = at + Pick(random, 1, 12);
            if (step.kind == StepKind::PullCable) later.push_back({back, {StepKind::PlugCable}});
            later.push_back({back + 1, {StepKind::OnLineLed}});
        }
    }
    return steps;
}

// Wait shows a * 10 ms, so {Wait, 37} reads "Wait 370 ms"; a Fault shows its mode's name and b,
// and c in ms only when c is non-zero; kinds without arguments show only their name.
std::string Describe(const Step& step) {
    std::string text = kKindNames[static_cast<std::size_t>(step.kind)];
    switch (step.kind) {
        case StepKind::OpenWindow:
        case StepKind::CloseWindow:
        case StepKind::Activate:
            return text + " " + kWindowNames[static_cast<std::size_t>(step.a) % kChaosWindows];
        case StepKind::Fault:
            return text + " " + std::string(FailureName(static_cast<FailureMode>(step.a))) + " " +
                   std::to_string(step.b) + (step.c ? " " + std::to_string(step.c) + " ms" : "");
        case StepKind::EditorEdit:
            return text + " row " + std::to_string(step.a) + " = " + std::to_string(step.b);
        case StepKind::Wait:
            return text + " " + std::to_string(step.a * 10) + " ms";
        case StepKind::MonitorPage:
        case StepKind::MonitorTime:
        case StepKind::EditorGroup:
        case StepKind::DriveAlarm:
        case StepKind::MonitorLed:
        case StepKind::StoreSave:
        case StepKind::StoreLoad:
            return text + " " + std::to_string(step.a);
        case StepKind::MonitorItem:
            return text + " " + std::to_string(step.a) + " = " + std::to_string(step.b);
        default:
            return text;
    }
}

// Writes all three arguments even when zero, so the text pasted into a test builds an equal Step.
std::string AsCode(const Step& step) {
    return "{StepKind::" + std::string(kKindNames[static_cast<std::size_t>(step.kind)]) + ", " +
           std::to_string(step.a) + ", " + std::to_string(step.b) + ", " + std::to_string(step.c) +
           "}";
}
