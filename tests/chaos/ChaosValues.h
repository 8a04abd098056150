#pragma once
// What a transfer of parameter values must leave behind: the drive's own
// values in the window that read or wrote them, or a message saying why not.

#include <cstddef>

#include "tests/chaos/ChaosStep.h"

class ChaosWorld;

// Checks the values a step moved between a window and the drive, once its
// transfer is over. `boxesBefore`: boxes shown before the step; `heardBefore`:
// request frames the drive had heard before it; `modal`: whether a progress
// window ran during the step.
void CheckValues(ChaosWorld& world, const Step& step, std::size_t boxesBefore,
                 std::size_t heardBefore, bool modal);
