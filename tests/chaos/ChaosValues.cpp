#include "tests/chaos/ChaosValues.h"

#include <QLabel>

#include "app/Main.h"
#include "compare/ValueMatch.h"
#include "parameters/Catalogue.h"
#include "store/StoreForm.h"
#include "tests/chaos/ChaosWorld.h"

namespace {

// The read stores slot s of a group as number s - 1.
std::string Address(int group, int slot) {
    const int number = slot - 1;
    return std::to_string(group) + (number < 10 ? "0" : "") + std::to_string(number);
}

bool NewBox(ChaosWorld& world, std::size_t boxesBefore) {
    return static_cast<std::size_t>(world.Boxes().Boxes().size()) > boxesBefore;
}

// A box, the status panel, where the engine reports a failed exchange, or the
// main window's alarm LED, which blinks while the drive's alarm stands.
bool SaidWhy(ChaosWorld& world, std::size_t boxesBefore) {
    const auto* status = world.Main().findChild<QLabel*>("Panel_MainStatus");
    return NewBox(world, boxesBefore) || (status && !status->text().isEmpty()) ||
           world.Main().Engine().CommError != 0;
}

// The first slot whose stored value is not the drive's; empty when all are.
// An empty value is one the window does not show (a reply it rejected).
std::string FirstDifference(ChaosWorld& world, const StoreSet& values) {
    for (int group = 0; group < kGroupCount; ++group) {
        for (int slot = 1; slot <= kSlotsPerGroup; ++slot) {
            const std::string address = Address(group, slot);
            const ParameterDef* def = FindParameter(group * 100 + slot - 1);
            const std::string shown = values.At(group, slot);
            const std::optional<std::string> held = world.Sim().Slot(address);
            if (!def || !held || shown.find_first_not_of(' ') == std::string::npos) continue;
            if (!SameValue(*def, shown, *held))
                return address + " shows \"" + shown + "\", the drive holds \"" + *held + "\"";
        }
    }
    return {};
}

}  // namespace

void CheckStoreRead(ChaosWorld& world, std::size_t boxesBefore) {
    auto* store = world.Main().findChild<TFormStore*>();
    TComm& engine = world.Main().Engine();
    if (!store) return;
    // The progress window may close just before the last answer is in.
    for (int tick = 0; tick < 100 && engine.ContinuationKind == 1; ++tick) world.Tick();
    if (engine.TransferProgress > 99.0) {
        const std::string difference = FirstDifference(world, store->StoreValues());
        if (!difference.empty() && !NewBox(world, boxesBefore))
            world.Fail("a value the store window read is not the drive's: " + difference);
        return;
    }
    // An alarm the drive answered with is shown on the main window's next status tick.
    for (int tick = 0; tick < 100 && !SaidWhy(world, boxesBefore); ++tick) world.Tick();
    if (!SaidWhy(world, boxesBefore)) world.Fail("the store read ended early without a message");
}
