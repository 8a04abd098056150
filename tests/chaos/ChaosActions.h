#pragma once
// Carries out a step the way a user would: through the menus, buttons,
// switches and cells of the real windows. A control that is disabled or a
// window that is not open makes the step do nothing, as it would for a user.

#include "tests/chaos/ChaosStep.h"

class ChaosWorld;

void Apply(ChaosWorld& world, const Step& step);
