#pragma once
// What a transfer that ran to its end must have brought: the drive's own
// values. One that ended early must have said why.

#include <cstddef>

class ChaosWorld;

// After a store read the step started (`boxesBefore`: boxes shown until then).
void CheckStoreRead(ChaosWorld& world, std::size_t boxesBefore);
