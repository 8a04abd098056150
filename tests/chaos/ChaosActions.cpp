/*
 * Apply turns each step kind into one helper that finds the frontmost child window of a kind,
 * brings it to the front and works one named control in it, either through its setter or signal or
 * through synthetic mouse and key events. A window that is not open or a control that is missing
 * or disabled turns the helper into a no-op, so a step never fails for lack of a target. Wait,
 * Fault and DriveAlarm return straight away, while every other step ends with one world tick.
 * Window indices in Apply follow the order of kKinds.
 */
#include "tests/chaos/ChaosActions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "alarms/ErrorDisplayForm.h"
#include "app/Main.h"
#include "monitoring/MonitoringFrm.h"
#include "parameters/NumberEdit.h"
#include "parameters/Parameter.h"
#include "store/ParameterFile.h"
#include "store/StoreForm.h"
#include "tests/chaos/ChaosWorld.h"
#include "trigger/TriggerForm.h"
#include "widgets/RoundLedButton.h"
#include "widgets/ToggleSwitch.h"

namespace {

// Apply and Used name windows by index into this array: 0 parameter set, 1 store, 2 monitoring, 3
// trigger monitoring, 4 error display. Reordering it changes which window every step drives.
constexpr ChildWindow kKinds[kChaosWindows] = {
    ChildWindow::ParameterSet, ChildWindow::Store, ChildWindow::Monitoring,
    ChildWindow::TriggerMonitoring, ChildWindow::ErrorDisplay};

// The frontmost open window of a kind, or nullptr.
QWidget* Window(ChaosWorld& world, int which) {
    QMdiArea* area = world.Main().MdiArea();
    QWidget* found = nullptr;
    // StackingOrder lists sub-windows from back to front, so overwriting `found` on each match
    // leaves the frontmost window of the kind.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        QWidget* window = sub->widget();
        if (!window) continue;
        const bool matches = [&] {
            switch (kKinds[which]) {
                case ChildWindow::ParameterSet:
                    return qobject_cast<TParameterFrm*>(window) != nullptr;
                case ChildWindow::Store:
                    return qobject_cast<TFormStore*>(window) != nullptr;
                case ChildWindow::Monitoring:
                    return qobject_cast<TFrm_Monitoring*>(window) != nullptr;
                case ChildWindow::TriggerMonitoring:
                    return qobject_cast<TFrmTrigger*>(window) != nullptr;
                // Error display is the last kind in kKinds, so the default case covers it.
                default:
                    return qobject_cast<TForm_ErrorDisplay*>(window) != nullptr;
            }
        }();
        if (matches) found = window;
    }
    return found;
}

// A task window sits inside a QMdiSubWindow wrapper, so the walk climbs parents until it meets
// one. It returns nullptr for a null window or one outside the MDI area.
QMdiSubWindow* SubWindow(QWidget* window) {
    for (QWidget* at = window; at; at = at->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(at)) return sub;
    return nullptr;
}

// The button is found by object name. It is pressed only when enabled and visible within the
// window, so a button on a hidden page stays untouched.
void Click(QWidget* window, const char* name) {
    if (!window) return;
    if (auto* button = window->findChild<QAbstractButton*>(name))
        if (button->isEnabled() && button->isVisibleTo(window)) button->click();
}

// setChecked flips the switch directly instead of clicking it.
void ToggleMonitoring(QWidget* window) {
    if (!window) return;
    auto* on = window->findChild<ToggleSwitch*>("Sw_Monitoring");
    if (on && on->isEnabled()) on->setChecked(!on->isChecked());
}

// 0 picks Led_SelectD and any other value picks Led_SelectDG. The clicked signal is emitted
// directly rather than through a mouse press.
void ChooseLamp(QWidget* window, int which) {
    if (!window) return;
    if (auto* lamp =
            window->findChild<RoundLedButton*>(which == 0 ? "Led_SelectD" : "Led_SelectDG"))
        if (lamp->isEnabled()) emit lamp->clicked();
}

// The box name is built from the list number, so list 2 finds "Combo2". The entry wraps with the
// item count: entry 7 with 3 items selects index 1.
void ChooseItem(QWidget* window, int list, int entry) {
    if (!window) return;
    if (auto* items = window->findChild<QComboBox*>(QString("Combo%1").arg(list)))
        if (items->isEnabled() && items->count() > 0)
            items->setCurrentIndex(entry % items->count());
}

void ShowPage(QWidget* window, int page) {
    if (!window) return;
    if (auto* pages = window->findChild<QTabWidget*>("PageControl_Monitor"))
        if (pages->isEnabled()) pages->setCurrentIndex(page);
}

// QSpinBox clamps the value to its range, so any number can be passed.
void SelectTime(QWidget* window, int value) {
    if (!window) return;
    if (auto* time = window->findChild<QSpinBox*>("SpinEdit_TimeSelect"))
        if (time->isEnabled()) time->setValue(value);
}

// A group past the last tab is skipped, so only an existing tab is chosen.
void ChooseGroup(QWidget* window, int group) {
    if (!window) return;
    if (auto* tabs = window->findChild<QTabBar*>("TabControl_Para"))
        if (tabs->isEnabled() && group < tabs->count()) tabs->setCurrentIndex(group);
}

// The value cell selected, Return to edit, the number typed, Return to store.
void EditValue(QWidget* window, int row, int value) {
    // Rows are counted from 1: row 1 is grid row 0. A row past the end returns here. Row 0 asks
    // for item -1, which QTableWidget answers with null, so the edit stops at the next check.
    if (!window) return;
    auto* grid = window->findChild<QTableWidget*>("StringGrid_Para");
    if (!grid || !grid->isEnabled() || row > grid->rowCount()) return;
    QTableWidgetItem* cell = grid->item(row - 1, TParameterFrm::kValueColumn);
    if (!cell) return;
    // The click lands at the cell's centre in viewport coordinates and selects the cell as a mouse
    // would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(cell).center());
    QTest::keyClick(grid, Qt::Key_Return);
    // The editor is looked up only after Return, since that keypress is what opens it. If it did
    // not appear, the edit ends without typing.
    auto* box = window->findChild<NumberEdit*>("RxSpinEdit1");
    if (!box || !box->isVisible()) return;
    // Selecting all and deleting clears the old value, so the typed digits replace it instead of
    // adding to it. A value of -5 is typed as "-5".
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

// File 3 becomes "chaos3". SaveFile and LoadFile share this name, so a load can find what a save
// wrote.
QString FileName(int file) {
    return QString("chaos%1").arg(file);
}

// The store is pointed at the world's files folder before the name is set, so the saved file lands
// where LoadFile looks.
void SaveFile(ChaosWorld& world, QWidget* window, int file) {
    auto* store = qobject_cast<TFormStore*>(window);
    if (!store) return;
    store->ChangeDirectory(world.FilesPath());
    store->findChild<QLineEdit*>("Edit_FileName")->setText(FileName(file));
    Click(store, "Btn_PcToFileStore");
}

// A double click in the file list: only a file that is there can be clicked.
void LoadFile(ChaosWorld& world, QWidget* window, int file) {
    // The store's double-click handler gets only the bare file name, and only when that file
    // exists in the world's folder.
    auto* store = qobject_cast<TFormStore*>(window);
    if (!store) return;
    store->ChangeDirectory(world.FilesPath());
    const QString path = ParameterFile::FilePath(world.FilesPath(), FileName(file));
    if (QFileInfo::exists(path)) store->FileListBox1DblClick(QFileInfo(path).fileName());
}

void Activate(ChaosWorld& world, QWidget* window) {
    // This does nothing for a null window or one outside a sub-window.
    if (QMdiSubWindow* sub = SubWindow(window)) world.Main().MdiArea()->setActiveSubWindow(sub);
}

void Close(QWidget* window) {
    // Closing the wrapper closes the window the way its title-bar close would.
    if (QMdiSubWindow* sub = SubWindow(window)) sub->close();
}

// The window a user works in comes to the front with the first click into it.
QWidget* Used(ChaosWorld& world, int which) {
    // The window is returned even when null, and every helper it is passed to then does nothing.
    QWidget* window = Window(world, which);
    Activate(world, window);
    return window;
}

}  // namespace

void Apply(ChaosWorld& world, const Step& step) {
    // Only window-choosing steps use the clamped index; step.a still reaches the other helpers as
    // it is. An a of 9 picks index 4, the error display.
    const int which = std::clamp(step.a, 0, kChaosWindows - 1);
    switch (step.kind) {
        // Time passing is already ticks, so no extra tick follows.
        case StepKind::Wait:
            world.Run(step.a);
            return;
        case StepKind::OnLineLed:
            world.Main().ST_LEDClick();
            break;
        case StepKind::PullCable:
            world.Unplug();
            break;
        case StepKind::PlugCable:
            world.Plug();
            break;
        case StepKind::OpenWindow:
            world.Main().OpenChildWindow(kKinds[which]);
            break;
        case StepKind::CloseWindow:
            Close(Window(world, which));
            break;
        case StepKind::Activate:
            Activate(world, Window(world, which));
            break;
        case StepKind::MonitorSwitch:
            ToggleMonitoring(Used(world, 2));
            break;
        case StepKind::MonitorPage:
            ShowPage(Used(world, 2), step.a);
            break;
        case StepKind::MonitorTime:
            SelectTime(Used(world, 2), step.a);
            break;
        case StepKind::EditorRead:
            Click(Used(world, 0), "Btn_ParameterRead");
            break;
        case StepKind::EditorEdit:
            EditValue(Used(world, 0), step.a, step.b);
            break;
        case StepKind::EditorGroup:
            ChooseGroup(Used(world, 0), step.a);
            break;
        case StepKind::StoreRead:
            Click(Used(world, 1), "Btn_ReadStore");
            break;
        case StepKind::StoreWrite:
            Click(Used(world, 1), "Btn_PcToServoStore");
            break;
        case StepKind::TriggerStart:
            Click(Used(world, 3), "Btn_StartTrigger");
            break;
        case StepKind::AlarmLoad:
            Click(Used(world, 4), "Btn_ErrorHistoryLoad");
            break;
        case StepKind::AlarmClear:
            Click(Used(world, 4), "Btn_ErrorHistoryClear");
            break;
        case StepKind::AlarmAck:
            world.Main().ST_LedAlarmClick();
            break;
        // Faults and drive alarms act on the drive's side, not the screen, so they return without
        // the closing tick.
        case StepKind::Fault:
            world.ArmFault({static_cast<FailureMode>(step.a), step.b, step.c});
            return;
        case StepKind::DriveAlarm:
            world.RaiseAlarm(step.a);
            return;
        case StepKind::MonitorLed:
            ChooseLamp(Used(world, 2), step.a);
            break;
        case StepKind::MonitorItem:
            ChooseItem(Used(world, 2), step.a, step.b);
            break;
        case StepKind::StoreSave:
            SaveFile(world, Used(world, 1), step.a);
            break;
        case StepKind::StoreLoad:
            LoadFile(world, Used(world, 1), step.a);
            break;
        case StepKind::AlarmReset:
            // The reset goes through the monitoring window's button when that window is open,
            // otherwise through the trigger window's. If neither is open, Click gets null and does
            // nothing.
            if (Window(world, 2))
                Click(Used(world, 2), "Btn_ServoAlarmReset");
            else
                Click(Used(world, 3), "Btn_ServoAlarmResetTrigger");
            break;
    }
    world.Tick();  // what the user did shows before the next step
}
