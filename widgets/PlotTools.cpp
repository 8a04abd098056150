// The plot's tool strip and context menu, its mouse gestures, pause and fit.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "qcustomplot.h"
#include "widgets/Plot.h"
#include "widgets/PlotCanvas.h"
#include "widgets/PlotHistory.h"
#include "widgets/PlotLine.h"

namespace {

// A left press within this many pixels of a cursor line grabs that cursor instead of dragging the
// view.
constexpr int kCursorGrabPixels = 5;
// Saving and loading use the same filter, so a saved capture shows up in the load dialog.
const char kCaptureFilter[] = "Plot captures (*.vrx5plot)";

}  // namespace

// Each action is parented to the plot, added to it and given an object name. The context menu,
// SetPaused, SetY2AxisShown and SetGestureAxes look actions up by these names with findChild, so
// renaming one means renaming it there too.
QAction* Plot::AddAction(const char* name, const QString& text, const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(tip);
    addAction(action);
    return action;
}

void Plot::BuildTools() {
    tools_ = new QToolBar(this);
    tools_->setObjectName("ToolBar_Plot");
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont small = font();
    small.setPointSize(8);
    tools_->setFont(small);
    tools_->setStyleSheet(
        "QToolBar { spacing: 1px; padding: 0px; } QToolButton { padding: 1px 4px; }");

    // Toggling Pause calls SetPaused, which sets the check and the text back itself under a signal
    // blocker.
    QAction* pause = AddAction("Action_Pause", "Pause", "Freeze the picture; data keeps arriving");
    pause->setCheckable(true);
    connect(pause, &QAction::toggled, this, &Plot::SetPaused);
    QAction* fit =
        AddAction("Action_FitAll", "Fit all", "Show all data on every axis (double-click)");
    connect(fit, &QAction::triggered, this, &Plot::FitAll);
    QAction* track = AddAction("Action_Track", "Track", "Resume and follow the newest point");
    connect(track, &QAction::triggered, this, &Plot::ReturnToTracking);
    QAction* cursors =
        AddAction("Action_Cursors", "Cursors", "Two cursors A and B with a read-out");
    cursors->setCheckable(true);
    connect(cursors, &QAction::toggled, this, &Plot::SetCursorsVisible);

    QAction* zoom[3] = {
        AddAction("Action_ZoomX", "X", "Wheel and drag act on the X axis"),
        AddAction("Action_ZoomY1", "Y1", "Wheel and drag act on Y-Axis 1"),
        AddAction("Action_ZoomY2", "Y2", "Wheel and drag act on Y-Axis 2"),
    };
    // The three axis toggles are independent. Each toggle passes all three states to
    // SetGestureAxes, and the lambda holds its own copy of the array of action pointers.
    for (QAction* axis : zoom) {
        axis->setCheckable(true);
        connect(axis, &QAction::toggled, this, [this, zoom] {
            SetGestureAxes(zoom[0]->isChecked(), zoom[1]->isChecked(), zoom[2]->isChecked());
        });
    }
    // Checking X here already runs the lambda, so wheel and drag act on X alone from the start.
    zoom[0]->setChecked(true);

    QAction* csv =
        AddAction("Action_ExportCsv", "Export CSV...", "All points held, one column a channel");
    connect(csv, &QAction::triggered, this, [this] {
        ChooseAndRun(true, "Export CSV", "CSV files (*.csv)", "csv", &Plot::ExportCsv);
    });
    QAction* image =
        AddAction("Action_ExportImage", "Export picture...", "The plot as shown, PNG or PDF");
    connect(image, &QAction::triggered, this, [this] {
        ChooseAndRun(true, "Export picture", "PNG image (*.png);;PDF document (*.pdf)", "png",
                     &Plot::ExportImage);
    });
    QAction* save =
        AddAction("Action_SaveCapture", "Save capture...", "Keep this recording in a file");
    connect(save, &QAction::triggered, this, [this] {
        ChooseAndRun(true, "Save capture", kCaptureFilter, "vrx5plot", &Plot::SaveCapture);
    });
    QAction* load = AddAction("Action_LoadCapture", "Load capture...",
                              "Show a saved recording beside the live data");
    connect(load, &QAction::triggered, this, [this] {
        ChooseAndRun(false, "Load capture", kCaptureFilter, QString(), &Plot::LoadCaptureOverlay);
    });
    QAction* unload = AddAction("Action_RemoveOverlays", "Remove overlays",
                                "Take the loaded recordings off the plot");
    // Remove overlays starts disabled.
    unload->setEnabled(false);
    connect(unload, &QAction::triggered, this, &Plot::RemoveOverlays);

    QAction* spectrum = AddAction("Action_FrequencyAnalysis", "Spectrum...",
                                  "Amplitude spectrum between the cursors, or of what is visible");
    connect(spectrum, &QAction::triggered, this, [this] { ShowFrequencyAnalysis(0); });

    // The strip holds, in order: the view group, then cursors and spectrum, then the zoom toggles
    // behind a label, then the File button.
    tools_->addActions({pause, fit, track});
    tools_->addSeparator();
    tools_->addActions({cursors, spectrum});
    tools_->addSeparator();
    tools_->addWidget(new QLabel(" Zoom ", tools_));
    tools_->addActions({zoom[0], zoom[1], zoom[2]});
    tools_->addSeparator();
    // The file actions sit behind one button whose menu opens on a plain click (InstantPopup),
    // instead of on the strip itself.
    auto* files = new QToolButton(tools_);
    files->setObjectName("Btn_PlotFiles");
    files->setText("File");
    files->setPopupMode(QToolButton::InstantPopup);
    auto* fileMenu = new QMenu(files);
    fileMenu->addActions({csv, image});
    fileMenu->addSeparator();
    fileMenu->addActions({save, load, unload});
    files->setMenu(fileMenu);
    tools_->addWidget(files);

    // A right-click on the canvas emits customContextMenuRequested, and ShowContextMenu builds the
    // menu from the same actions as the strip.
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, this, &Plot::ShowContextMenu);
    // Range drag and zoom are on by default. ConfigureGestures sets which axes they touch at each
    // press and wheel.
    canvas_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect(canvas_, &QCustomPlot::mousePress, this, &Plot::OnMousePress);
    connect(canvas_, &QCustomPlot::mouseMove, this, &Plot::OnMouseMove);
    connect(canvas_, &QCustomPlot::mouseRelease, this, &Plot::OnMouseRelease);
    connect(canvas_, &QCustomPlot::mouseWheel, this,
            [this](QWheelEvent* event) { ConfigureGestures(event->position().toPoint()); });
    // A left double-click fits all data, as the Fit all tooltip says.
    connect(canvas_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) FitAll();
    });

    // The PAUSED mark is placed by axis-rect ratio, so it stays at the plot area's top-right
    // corner whatever the ranges are. SetPaused shows and hides it.
    pausedMark_ = new QCPItemText(canvas_);
    pausedMark_->position->setType(QCPItemPosition::ptAxisRectRatio);
    pausedMark_->position->setCoords(0.99, 0.02);
    pausedMark_->setPositionAlignment(Qt::AlignTop | Qt::AlignRight);
    pausedMark_->setText("PAUSED");
    pausedMark_->setFont(QFont(font().family(), 9, QFont::Bold));
    pausedMark_->setColor(QColor(200, 0, 0));
    pausedMark_->setPen(QPen(QColor(200, 0, 0)));
    pausedMark_->setBrush(QColor(255, 255, 255, 220));
    pausedMark_->setPadding(QMargins(4, 2, 4, 2));
    pausedMark_->setVisible(false);
    BuildCursors();
}

void Plot::SetToolStripVisible(bool visible) {
    tools_->setVisible(visible);
}

void Plot::SetXLabel(const QString& label) {
    canvas_->xAxis->setLabel(label);
}

void Plot::SetY1Label(const QString& label) {
    canvas_->yAxis->setLabel(label);
}

void Plot::SetY2AxisShown(bool shown) {
    canvas_->yAxis2->setVisible(shown);
    // BuildTools must have run, since the action is looked up by name and used without a check.
    findChild<QAction*>("Action_ZoomY2")->setVisible(shown);
}

void Plot::ShowContextMenu(const QPoint& pos) {
    QMenu menu(this);
    // An empty name stands for a separator, so the menu repeats the strip's groups. Every other
    // name must match an action's object name.
    for (const char* name :
         {"Action_Pause", "Action_FitAll", "Action_Track", "", "Action_Cursors",
          "Action_FrequencyAnalysis", "", "Action_ExportCsv", "Action_ExportImage", "",
          "Action_SaveCapture", "Action_LoadCapture", "Action_RemoveOverlays"}) {
        if (!*name)
            menu.addSeparator();
        else
            menu.addAction(findChild<QAction*>(name));
    }
    // exec blocks until the menu closes. The menu on the stack is destroyed then, while the
    // actions it showed stay owned by the plot.
    menu.exec(canvas_->mapToGlobal(pos));
}

// --- pause, fit, gestures -------------------------------------------------

void Plot::SetPaused(bool paused) {
    // Setting the same state again does nothing, which also stops the checkable action from
    // feeding back into this call.
    if (paused == paused_) return;
    // When tracking, the view is moved to the newest point first, so the frozen picture is the one
    // the next frame would have shown.
    if (paused && tracking_) ApplyTracking();  // freeze what the next frame would show
    paused_ = paused;
    // While paused, each graph gets its own copy of its history's data, so new points stop
    // appearing. Resuming hands back the history's own container.
    for (Channel& channel : channels_)
        channel.graph->setData(
            paused ? QSharedPointer<QCPGraphDataContainer>::create(*channel.history->Data())
                   : channel.history->Data());
    pausedMark_->setVisible(paused);
    if (QAction* action = findChild<QAction*>("Action_Pause")) {
        // Signals are blocked so the check does not call SetPaused again. The text flips between
        // Pause and Resume.
        const QSignalBlocker block(action);
        action->setChecked(paused);
        action->setText(paused ? "Resume" : "Pause");
    }
    ScheduleDraw();
}

// Unpauses first, then follows the newest point.
void Plot::ReturnToTracking() {
    SetPaused(false);
    SetTracking(true);
}

void Plot::FitAll() {
    // Fitting ends tracking.
    tracking_ = false;
    // rescale(true) fits the axis to the visible graphs only.
    canvas_->xAxis->rescale(true);
    for (QCPAxis* axis : {canvas_->yAxis, canvas_->yAxis2}) {
        // An axis with no graph is skipped and keeps its range. Each fitted Y axis is widened by
        // 1.1 about its centre, so 0..10 becomes -0.5..10.5, leaving a margin above and below.
        if (axis->graphs().isEmpty()) continue;
        axis->rescale(true);
        axis->scaleRange(1.1);
    }
    ScheduleDraw();
}

void Plot::SetGestureAxes(bool x, bool y1, bool y2) {
    gestureX_ = x;
    gestureY1_ = y1;
    gestureY2_ = y2;
    // Writes the three states back to the toggles with signals blocked, so a call from the
    // toggles' own lambda does not enter again.
    const std::pair<const char*, bool> states[] = {
        {"Action_ZoomX", x}, {"Action_ZoomY1", y1}, {"Action_ZoomY2", y2}};
    for (const auto& [name, on] : states) {
        QAction* action = findChild<QAction*>(name);
        const QSignalBlocker block(action);
        action->setChecked(on);
    }
}

// Sets the axes one press or wheel acts on: over the X axis only X, left of the plot area only Y1,
// right of it only Y2, and inside it the toggles' choice. A wheel left of the area zooms Y1 alone
// whatever is checked. The stored toggle states are not changed.
void Plot::ConfigureGestures(const QPoint& pos) {
    const QRect area = canvas_->axisRect()->rect();
    bool x = gestureX_, y1 = gestureY1_, y2 = gestureY2_;
    // Below the area counts as the X axis only within the area's horizontal span. A point below
    // and to the left falls to the Y1 case instead.
    if (pos.y() > area.bottom() && pos.x() >= area.left() && pos.x() <= area.right()) {
        x = true, y1 = y2 = false;  // over the X axis
    } else if (pos.x() < area.left()) {
        x = y2 = false, y1 = true;  // over Y-Axis 1
    } else if (pos.x() > area.right()) {
        x = y1 = false, y2 = true;  // over Y-Axis 2
    }
    QList<QCPAxis*> horizontal, vertical;
    if (x) horizontal << canvas_->xAxis;
    if (y1) vertical << canvas_->yAxis;
    if (y2) vertical << canvas_->yAxis2;
    // The orientations decide whether drag and zoom act at all in each direction. With no toggle
    // checked, a gesture inside the area moves nothing.
    Qt::Orientations orientations;
    if (x) orientations |= Qt::Horizontal;
    if (y1 || y2) orientations |= Qt::Vertical;
    QCPAxisRect* rect = canvas_->axisRect();
    rect->setRangeDrag(orientations);
    rect->setRangeZoom(orientations);
    rect->setRangeDragAxes(horizontal, vertical);
    rect->setRangeZoomAxes(horizontal, vertical);
}

// Every press first sets the axes for the gesture. A left press near a visible cursor then grabs
// it and turns range drag off until the release. The cursors are tested in order, so where both
// are in reach the first wins.
void Plot::OnMousePress(QMouseEvent* event) {
    ConfigureGestures(event->pos());
    draggedCursor_ = -1;
    if (!cursorsVisible_ || event->button() != Qt::LeftButton) return;
    for (int i = 0; i < 2; ++i) {
        const double pixel = canvas_->xAxis->coordToPixel(cursorX_[i]);
        // For example, a cursor drawn at pixel 300 is grabbed by a press anywhere from x 295 to
        // 305.
        if (std::abs(pixel - event->pos().x()) <= kCursorGrabPixels) {
            draggedCursor_ = i;
            canvas_->setInteraction(QCP::iRangeDrag, false);  // the cursor moves, not the view
            return;
        }
    }
}

void Plot::OnMouseMove(QMouseEvent* event) {
    if (draggedCursor_ < 0) return;
    // The grabbed cursor follows the mouse in X-axis coordinates; UpdateCursors runs and a draw is
    // scheduled.
    cursorX_[draggedCursor_] = canvas_->xAxis->pixelToCoord(event->pos().x());
    UpdateCursors();
    ScheduleDraw();
}

// Releasing ends a cursor drag and turns range drag back on. A release with no cursor grabbed
// changes nothing.
void Plot::OnMouseRelease(QMouseEvent*) {
    if (draggedCursor_ < 0) return;
    draggedCursor_ = -1;
    canvas_->setInteraction(QCP::iRangeDrag, true);
}
