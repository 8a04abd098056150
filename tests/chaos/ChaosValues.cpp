#include "tests/chaos/ChaosValues.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

#include "app/Main.h"
#include "compare/ValueMatch.h"
#include "parameters/Catalogue.h"
#include "parameters/Parameter.h"
#include "platform/ComPort.h"
#include "store/StoreForm.h"
#include "tests/chaos/ChaosTexts.h"
#include "tests/chaos/ChaosWorld.h"

namespace {

// What a window holds for (group, slot); slot s is parameter number s - 1.
using HeldValue = std::function<std::string(int group, int slot)>;

// Generous: the engine's longest legitimate wait ends well within it.
constexpr int kSettleTicks = 1000;

std::string Address(int group, int slot) {
    const int number = slot - 1;
    return std::to_string(group) + (number < 10 ? "0" : "") + std::to_string(number);
}

bool NewBox(ChaosWorld& world, std::size_t boxesBefore) {
    return static_cast<std::size_t>(world.Boxes().Boxes().size()) > boxesBefore;
}

QString StatusText(ChaosWorld& world) {
    const auto* status = world.Main().findChild<QLabel*>("Panel_MainStatus");
    return status ? status->text() : QString();
}

// A new box, a reason in the status panel (where the engine reports a failed
// exchange), or the main window's alarm LED, which blinks while CommError holds.
bool SaidWhy(ChaosWorld& world, std::size_t boxesBefore) {
    const QString port = world.Main().ComPort->Settings().Port;
    return NewBox(world, boxesBefore) || IsReasonText(StatusText(world), port) ||
           world.Main().Engine().CommError != 0;
}

// "" when slot (group, slot) holds the drive's value, else what differs. An
// empty value is one the window does not show (a reply it rejected, a slot
// never read).
std::string Difference(ChaosWorld& world, const HeldValue& held, int group, int slot) {
    const std::string address = Address(group, slot);
    const ParameterDef* def = FindParameter(group * 100 + slot - 1);
    const std::string shown = held(group, slot);
    const std::optional<std::string> drive = world.DriveValue(address);
    if (!def || !drive || shown.find_first_not_of(' ') == std::string::npos) return {};
    if (SameValue(*def, shown, *drive)) return {};
    return address + " holds \"" + shown + "\", the drive \"" + *drive + "\"";
}

std::string FirstDifference(ChaosWorld& world, const HeldValue& held) {
    for (int group = 0; group < kGroupCount; ++group)
        for (int slot = 1; slot <= kSlotsPerGroup; ++slot)
            if (std::string difference = Difference(world, held, group, slot); !difference.empty())
                return difference;
    return {};
}

// The frontmost window of a kind, as the step's click found it.
template <typename Window>
Window* Frontmost(ChaosWorld& world) {
    Window* found = nullptr;
    for (QMdiSubWindow* sub : world.Main().MdiArea()->subWindowList(QMdiArea::StackingOrder))
        if (auto* window = qobject_cast<Window*>(sub->widget())) found = window;
    return found;
}

HeldValue EditorValues(TParameterFrm& editor) {
    return
        [&editor](int group, int slot) { return std::string(editor.ParameterValue(group, slot)); };
}

HeldValue StoreValues(TFormStore& store) {
    return
        [&store](int group, int slot) { return std::string(store.StoreValues().At(group, slot)); };
}

void CheckBlockRead(ChaosWorld& world, const HeldValue& held, std::size_t boxesBefore,
                    const char* window) {
    TComm& engine = world.Main().Engine();
    // The progress window may close just before the last answer is in.
    for (int tick = 0; tick < kSettleTicks && engine.ContinuationKind == 1; ++tick) world.Tick();
    if (engine.TransferProgress > 99.0) {
        const std::string difference = FirstDifference(world, held);
        if (!difference.empty() && !NewBox(world, boxesBefore))
            world.Fail(std::string("a value the ") + window +
                       " read is not the drive's: " + difference);
        return;
    }
    if (!SaidWhy(world, boxesBefore))
        world.Fail(std::string("the ") + window + " read ended early without a message");
}

// The address of the last store (STR) among the frames heard since `from`, or "".
std::string StoredAddress(ChaosWorld& world, std::size_t from) {
    const auto& heard = world.HeardFrames();
    std::string address;
    for (std::size_t i = from; i < heard.size(); ++i)
        if (const auto at = heard[i].find("#STR");
            at != std::string::npos && heard[i].size() > at + 7)
            address = heard[i].substr(at + 4, 3);
    return address;
}

// A value edited in the editor and stored: once the store is answered the
// editor shows what the drive holds, or something said why not.
void CheckEditorStore(ChaosWorld& world, std::size_t boxesBefore, std::size_t heardBefore) {
    auto* editor = Frontmost<TParameterFrm>(world);
    const std::string address = StoredAddress(world, heardBefore);
    if (!editor || address.empty()) return;
    const QPointer<TParameterFrm> alive(editor);
    for (int tick = 0; tick < kSettleTicks && !world.Quiet(); ++tick) world.Tick();
    if (!alive) return;
    const int group = address[0] - '0';
    const int slot = std::stoi(address.substr(1)) + 1;
    const std::string difference = Difference(world, EditorValues(*editor), group, slot);
    if (!difference.empty() && !SaidWhy(world, boxesBefore))
        world.Fail("a value the editor stored is not the drive's: " + difference +
                   "; the status panel says \"" + StatusText(world).toStdString() + "\"");
}

// A write the store window called complete left every value it holds in the drive.
void CheckStoreWrite(ChaosWorld& world, std::size_t boxesBefore) {
    auto* store = Frontmost<TFormStore>(world);
    const auto& boxes = world.Boxes().Boxes();
    bool complete = false;
    for (auto i = static_cast<qsizetype>(boxesBefore); i < boxes.size(); ++i)
        complete = complete || boxes[i].text == QString::fromUtf8(StoreText::CompleteBox);
    if (!store || !complete) return;
    const std::string difference = FirstDifference(world, StoreValues(*store));
    if (!difference.empty())
        world.Fail("a store write called complete left a value out: " + difference);
}

// A file saved without a word holds what the store held; loaded again without
// a word, the store holds what it was saved with.
void CheckStoreFile(ChaosWorld& world, const Step& step, std::size_t boxesBefore) {
    auto* store = Frontmost<TFormStore>(world);
    if (!store || NewBox(world, boxesBefore)) return;
    auto& saved = world.SavedFiles();
    if (step.kind == StepKind::StoreSave) {
        saved[step.a] = store->StoreValues();
        return;
    }
    const auto file = saved.find(step.a);
    if (file != saved.end() && !(store->StoreValues() == file->second))
        world.Fail("a file loaded is not what was saved: chaos" + std::to_string(step.a));
}

}  // namespace

void CheckValues(ChaosWorld& world, const Step& step, std::size_t boxesBefore,
                 std::size_t heardBefore, bool modal) {
    if (step.kind == StepKind::StoreRead && modal) {
        if (auto* store = Frontmost<TFormStore>(world))
            CheckBlockRead(world, StoreValues(*store), boxesBefore, "store window");
    } else if (step.kind == StepKind::EditorRead && modal) {
        if (auto* editor = Frontmost<TParameterFrm>(world))
            CheckBlockRead(world, EditorValues(*editor), boxesBefore, "editor");
    } else if (step.kind == StepKind::EditorEdit) {
        CheckEditorStore(world, boxesBefore, heardBefore);
    } else if (step.kind == StepKind::StoreWrite && modal) {
        CheckStoreWrite(world, boxesBefore);
    } else if (step.kind == StepKind::StoreSave || step.kind == StepKind::StoreLoad) {
        CheckStoreFile(world, step, boxesBefore);
    }
}
