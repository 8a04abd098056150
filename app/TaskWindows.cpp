/*
 * Plugs each task window into the main window and gives the plot a way to compare the parameters
 * of two captures. RegisterTaskWindows registers one factory per window kind. Each factory gets
 * the main window and builds a new window on its engine, with callbacks into the main window for
 * status text and the status form. The store and compare windows share one axis number through a
 * shared pointer. The compare window also looks up the open store window whenever it needs the
 * values held there.
 */
#include "app/TaskWindows.h"

#include <QFileDialog>

#include "alarms/ErrorDisplayForm.h"
#include "app/Main.h"
#include "compare/CompareForm.h"
#include "compare/CompareTexts.h"
#include "download/PgmDownForm.h"
#include "monitoring/MonitoringFrm.h"
#include "parameters/Parameter.h"
#include "store/ParameterFile.h"
#include "store/StoreForm.h"
#include "trigger/TriggerForm.h"
#include "widgets/Plot.h"

// One line per window: main.RegisterChildWindow(ChildWindow::Kind, factory).
// A command whose window is not registered here stays disabled.
namespace {

// Saving offers the compare window's CSV filter, while opening filters by the parameter file
// pattern. A cancelled dialog returns an empty string, which the caller receives as is.
QString ChooseParameterFile(QWidget* parent, const QString& directory, bool save) {
    return save ? QFileDialog::getSaveFileName(parent, {}, directory, CompareText::CsvFilter)
                : QFileDialog::getOpenFileName(
                      parent, {}, directory,
                      QString("Parameter files (%1)").arg(ParameterFile::NameFilter));
}

// A capture's parameters as a set: what the drive answered, by address.
StoreSet CaptureSet(const CaptureContext& context) {
    StoreSet set;
    for (const auto& [address, value] : context.parameters) {
        bool ok = false;
        // An address is kept only if it is exactly three characters, parses as a whole integer,
        // and IsSlot accepts the group and number taken from that code. The value is then stored
        // one number higher than NumberOf gives.
        const int code = address.toInt(&ok);
        if (ok && address.size() == 3 && IsSlot(GroupOf(code), NumberOf(code)))
            set.Set(GroupOf(code), NumberOf(code) + 1, value.toStdString());
    }
    return set;
}

// The parameters that changed between two captures, in the compare window's words.
QStringList CaptureDifferences(const CaptureContext& older, const CaptureContext& newer) {
    // A capture whose parameters were never read has no read time. In that case a single line
    // saying so is returned in place of a difference list.
    if (older.parametersReadAt.isEmpty() || newer.parametersReadAt.isEmpty())
        return {"The parameters were not read for both: nothing to compare."};
    QStringList lines;
    for (const std::string& line : DifferenceLines(CaptureSet(older), CaptureSet(newer)))
        lines << QString::fromStdString(line);
    return lines;
}

}  // namespace

void RegisterTaskWindows(TMainForm& main) {
    // Installed once on Plot for all plots, so any plot holding two captures can list the
    // parameter changes between them.
    Plot::SetContextComparer(CaptureDifferences);
    // The store and the compare window address the same axis.
    const auto axis = std::make_shared<int>(0);
    main.RegisterChildWindow(ChildWindow::ParameterSet, [](TMainForm& m) -> QWidget* {
        // The callback holds the main window by reference, so the editor must not outlive it.
        return new TParameterFrm(m.Engine(), [&m] { m.StatusForm_Active(); });
    });
    main.RegisterChildWindow(ChildWindow::ErrorDisplay, [](TMainForm& m) -> QWidget* {
        return new TForm_ErrorDisplay(m.Engine());
    });
    main.RegisterChildWindow(ChildWindow::TriggerMonitoring,
                             [](TMainForm& m) -> QWidget* { return new TFrmTrigger(m.Engine()); });
    main.RegisterChildWindow(ChildWindow::ProgramDown, [](TMainForm& m) -> QWidget* {
        return new TForm_PgmDown(m.Engine(), *m.ComPort, &m);
    });
    main.RegisterChildWindow(ChildWindow::Monitoring, [](TMainForm& m) -> QWidget* {
        auto* window = new TFrm_Monitoring(m.Engine());
        QObject::connect(window, &TFrm_Monitoring::AlarmAcknowledged, &m,
                         &TMainForm::ClearAlarmIndicator);
        return window;
    });
    // The shared pointer is copied into the factory, so every store and compare window made later
    // points at the same int.
    main.RegisterChildWindow(ChildWindow::Store, [axis](TMainForm& m) {
        return new TFormStore(m.Engine(), {[&m] { m.StatusForm_Active(); },
                                           [&m](const std::string& text) { m.SetStatusText(text); },
                                           m.ParameterDirectory(),
                                           axis,
                                           {}});
    });
    main.RegisterChildWindow(ChildWindow::Compare, [axis](TMainForm& m) {
        CompareServices services;
        services.StatusForm_Active = [&m] { m.StatusForm_Active(); };
        services.SetStatusText = [&m](const std::string& text) { m.SetStatusText(text); };
        services.ParameterDirectory = m.ParameterDirectory();
        services.Axis = axis;
        services.StoreWindowSet = [&m]() -> const StoreSet* {
            // Looked up at each call among the main window's descendants, so the compare uses
            // whichever store window is open then, or gets null when none is.
            const auto* store = m.findChild<TFormStore*>();
            return store ? &store->StoreValues() : nullptr;
        };
        services.ChooseFile = ChooseParameterFile;
        return new TFormCompare(m.Engine(), std::move(services));
    });
}
