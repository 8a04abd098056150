#pragma once
// One step of a chaos run: what the user does, what goes wrong on the line,
// or how long nothing happens. A run is a list of steps; a seed stands for
// the list it generates, so a failing run is replayed from its seed and
// shrunk by leaving steps out.

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind {
    Wait,           // a: 10 ms ticks of both clocks
    OnLineLed,      // the on-line LED clicked: on line or off line
    PullCable,      // the adapter unplugged
    PlugCable,      // the adapter plugged back
    OpenWindow,     // a: the task window (ChaosWindow)
    CloseWindow,    // a: the task window
    Activate,       // a: the task window brought to the front
    MonitorSwitch,  // monitoring switched on or off
    MonitorPage,    // a: page 0..2
    MonitorTime,    // a: the graph's time select 0..50
    EditorRead,     // the editor's READ
    EditorEdit,     // a: row 1..19, b: value; the cell edited and committed
    EditorGroup,    // a: the editor's group tab
    StoreRead,      // the store window reads the drive
    StoreWrite,     // the store window writes its values back
    TriggerStart,   // the trigger window's START/STOP
    AlarmLoad,      // the alarm history loaded
    AlarmClear,     // the alarm history cleared
    AlarmAck,       // the main window's alarm LED clicked
    Fault,          // a: FailureMode, b: its argument, c: stall ms; for the next request
    DriveAlarm,     // a: the alarm code the drive raises
    MonitorLed,     // a: 0 the normal page's lamp, 1 the graph's
    MonitorItem,    // a: item list 1..8, b: the entry chosen
    AlarmReset,     // the alarm reset of the monitoring or the trigger window
    StoreSave,      // a: file 0..2; the store window saves its values to it
    StoreLoad,      // a: file 0..2; the store window loads it, when it is there
};

// The task windows a run opens, in the order of ChildWindow.
inline constexpr int kChaosWindows = 5;

struct Step {
    StepKind kind = StepKind::Wait;
    int a = 0, b = 0, c = 0;
    bool operator==(const Step&) const = default;
};

using Steps = std::vector<Step>;

// The steps seed `seed` stands for.
Steps GenerateSteps(std::uint32_t seed, int count);

// "Fault stall 1 1200", "OpenWindow Monitoring", ...
std::string Describe(const Step& step);
// The step as a C++ initialiser, for a test case: "{StepKind::Wait, 37, 0, 0}".
std::string AsCode(const Step& step);
