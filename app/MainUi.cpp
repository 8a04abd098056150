// The main window's menus, tool bar and status bar.

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/ImageList.h"
#include "app/Main.h"
#include "widgets/ClockDisplay.h"
#include "widgets/FramePacer.h"
#include "widgets/RectLed.h"
#include "widgets/RoundLed.h"

namespace {

// Height of the status row in pixels. The clock's fixed height comes from it: 24 minus the row's
// 1-pixel top and bottom margins gives 22.
constexpr int kStatusBarHeight = 24;

}  // namespace

// Builds the MDI area and status bar first, then the actions, menus and tool bar. The order
// matters: the cascade action connects to MdiArea_, so the area must exist before BuildActions,
// and the menus and tool bar reuse the action pointers that BuildActions fills in.
void TMainForm::BuildUi() {
    setWindowTitle("VRX5 Application");
    setWindowIcon(ImageList::Icon(ImageList::Application));
    resize(1024, 768);

    MdiArea_ = new QMdiArea;
    MdiArea_->setObjectName("MdiArea");
    MdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Fires on every change of the active sub-window, including when no sub-window is left active.
    connect(MdiArea_, &QMdiArea::subWindowActivated, this, &TMainForm::NoteMainWindowActive);

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the MDI area all the spare height, and the status bar keeps its fixed height
    // underneath.
    layout->addWidget(MdiArea_, 1);
    layout->addWidget(BuildStatusBar());
    setCentralWidget(client);

    BuildActions();
    BuildMenus();
    BuildToolBar();
}

// Creates an action owned by the main window. An empty hint leaves both status tip and tool tip
// unset, a negative image leaves the icon unset, and a null handler leaves triggered unconnected
// so the caller can wire it itself.
QAction* TMainForm::AddAction(const QString& name, const QString& caption, const QString& hint,
                              int image, void (TMainForm::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
    if (image >= 0) action->setIcon(ImageList::Icon(image));
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
}

void TMainForm::BuildActions() {
    // Goes first because it creates the child command entries that RegisterChildWindow,
    // CommandAction and OpenChildWindow later look up. Registering task windows therefore has to
    // follow BuildUi.
    BuildChildActions();
    OnLine = AddAction("OnLine", "OnLine", "Com port Open/Close", ImageList::Offline,
                       &TMainForm::ST_LEDClick);
    ComPortSetUp = AddAction("ComPortSetUp", "Com Port Set-Up", "Com port set up",
                             ImageList::ComPortSetUp, &TMainForm::ComPortSetUpClick);
    FileExit = AddAction("FileExit", "E&xit", "", -1, nullptr);  // a menu bar item shows no picture
    // Exit closes the main window the same way its title bar button does, so the window's own
    // close handling still runs.
    connect(FileExit, &QAction::triggered, this, &QWidget::close);
    BuildEditActions();
    BuildWindowActions();
    HelpAbout = AddAction("HelpAbout", "&About...", "", ImageList::About, &TMainForm::AboutClick);
    HelpContents =
        AddAction("HelpContents", "&Help...", "", ImageList::Help, &TMainForm::HelpClick);
}

void TMainForm::BuildChildActions() {
    struct ChildAction {
        ChildWindow kind;
        const char* name;
        const char* caption;
        const char* hint;
        int image;
    };
    // ProgramDown and ErrorDisplay have empty hints, so AddAction gives them no status or tool
    // tip.
    const ChildAction childActions[] = {
        {ChildWindow::ParameterSet, "ParameterSet", "Parameter Set", "Parameter Setting",
         ImageList::ParameterSet},
        {ChildWindow::Store, "Store", "Store(Servo<->PC)", "Parameter Store", ImageList::Store},
        {ChildWindow::Compare, "Compare", "Parameter Compare", "Compare parameter sets",
         ImageList::Compare},
        {ChildWindow::Monitoring, "Monitoring", "Monitoring", "Monitoring", ImageList::Monitoring},
        {ChildWindow::TriggerMonitoring, "TriggerMonitoring", "Trigger Monitoring",
         "Trigger monitoring", ImageList::TriggerMonitoring},
        {ChildWindow::ProgramDown, "ProgramDown", "Program Down..", "", ImageList::ProgramDown},
        {ChildWindow::ErrorDisplay, "ErrorDisplay", "Error Display..", "", ImageList::ErrorDisplay},
    };
    for (const ChildAction& entry : childActions) {
        QAction* action = AddAction(entry.name, entry.caption, entry.hint, entry.image, nullptr);
        action->setEnabled(false);  // until the window is plugged in
        const ChildWindow kind = entry.kind;
        // The kind is captured by value. OpenChildWindow then checks the factory and the port
        // before anything opens.
        connect(action, &QAction::triggered, this, [this, kind] { OpenChildWindow(kind); });
        // Only the action is stored here; the factory and instance of the entry stay empty until
        // registration.
        children_[kind].action = action;
    }
}

void TMainForm::BuildEditActions() {
    EditCut = AddAction("EditCut", "Cu&t", "", ImageList::Cut, nullptr);
    EditCopy = AddAction("EditCopy", "&Copy", "", ImageList::Copy, nullptr);
    EditPaste = AddAction("EditPaste", "&Paste", "", ImageList::Paste, nullptr);
    EditCut->setShortcut(QKeySequence("Ctrl+X"));
    EditCopy->setShortcut(QKeySequence("Ctrl+C"));
    EditPaste->setShortcut(QKeySequence("Ctrl+V"));
    // The slot name goes to EditCommand, which calls that slot on the focused widget or on the
    // line edit inside it. This lets the same three actions serve every task window.
    connect(EditCut, &QAction::triggered, this, [this] { EditCommand("cut"); });
    connect(EditCopy, &QAction::triggered, this, [this] { EditCommand("copy"); });
    connect(EditPaste, &QAction::triggered, this, [this] { EditCommand("paste"); });
}

void TMainForm::BuildWindowActions() {
    WindowCascade = AddAction("WindowCascade", "&Cascade", "", ImageList::Cascade, nullptr);
    WindowTileHorizontal = AddAction("WindowTileHorizontal", "Tile &Horizontally", "",
                                     ImageList::TileHorizontally, nullptr);
    WindowTileVertical =
        AddAction("WindowTileVertical", "Tile &Vertically", "", ImageList::TileVertically, nullptr);
    WindowMinimizeAll = AddAction("WindowMinimizeAll", "&Minimize All", "", ImageList::MinimizeAll,
                                  &TMainForm::MinimizeAll);
    WindowArrangeAll = AddAction("WindowArrangeAll", "&Arrange All", "", ImageList::ArrangeAll,
                                 &TMainForm::ArrangeAll);
    // Cascade is left to QMdiArea, while both tilings go through TileSubWindows.
    connect(WindowCascade, &QAction::triggered, MdiArea_, &QMdiArea::cascadeSubWindows);
    // The orientations look crossed on purpose. Qt::Vertical stacks windows one above the other at
    // full width, which gives horizontal strips, and Qt::Horizontal gives side-by-side columns.
    connect(WindowTileHorizontal, &QAction::triggered, this,
            [this] { TileSubWindows(Qt::Vertical); });
    connect(WindowTileVertical, &QAction::triggered, this,
            [this] { TileSubWindows(Qt::Horizontal); });
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Each menu gets an object name, which also names its picture file ("Menu_" plus the name).
    // Tool tips are made visible so the hints of the actions inside show on hover. A menu's own
    // hint goes on its menu action.
    const auto menu = [bar](const char* name, const QString& caption, const QString& hint = {}) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->setToolTipsVisible(true);
        if (!hint.isEmpty()) {
            m->menuAction()->setStatusTip(hint);
            m->menuAction()->setToolTip(hint);
        }
        return m;
    };
    // Added before any menu, Exit is the first item on the bar and is a plain command with no
    // drop-down.
    bar->addAction(FileExit);

    QMenu* parameter = menu("ParameterMenu", "&Parameter");
    parameter->addAction(CommandAction(ChildWindow::ParameterSet));
    parameter->addAction(CommandAction(ChildWindow::Store));
    parameter->addAction(CommandAction(ChildWindow::Compare));
    QMenu* monitor = menu("MonitorMenu", "Monitor");
    monitor->addAction(CommandAction(ChildWindow::Monitoring));
    monitor->addAction(CommandAction(ChildWindow::TriggerMonitoring));
    QMenu* etc = menu("EtcMenu", "Etc..");
    etc->addAction(CommandAction(ChildWindow::ProgramDown));
    etc->addAction(CommandAction(ChildWindow::ErrorDisplay));
    menu("ConnectionMenu", "Connection")->addAction(OnLine);
    menu("SetupMenu", "&Setup")->addAction(ComPortSetUp);
    QMenu* edit = menu("EditMenu", "&Edit", "Edit commands");
    edit->addActions({EditCut, EditCopy, EditPaste});
    WindowMenu = menu("WindowMenu", "&Window", "Window related commands");
    // Rebuilt each time it opens, so the numbered window list and the check on the active window
    // are current. The call below gives the menu its fixed commands before it is first shown.
    connect(WindowMenu, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);
    FillWindowMenu();
    QMenu* help = menu("HelpMenu", "&Help", "Help topics");
    help->addAction(HelpAbout);
    help->addSeparator();
    help->addAction(HelpContents);
}

void TMainForm::BuildToolBar() {
    // The tool bar holds the same action objects as the menus, so registering a child window
    // enables its button and menu entry together. Program download, error display and help appear
    // only in the menus.
    auto* tools = addToolBar("ToolBar1");
    tools->setObjectName("ToolBar1");
    tools->setMovable(false);
    tools->setIconSize(QSize(24, 24));
    tools->addAction(CommandAction(ChildWindow::ParameterSet));
    tools->addAction(CommandAction(ChildWindow::Store));
    tools->addAction(CommandAction(ChildWindow::Compare));
    tools->addSeparator();
    tools->addAction(CommandAction(ChildWindow::Monitoring));
    tools->addAction(CommandAction(ChildWindow::TriggerMonitoring));
    tools->addSeparator();
    tools->addAction(OnLine);
    tools->addSeparator();
    tools->addAction(ComPortSetUp);
    tools->addSeparator();
    tools->addActions({EditCut, EditCopy, EditPaste});
    tools->addSeparator();
    tools->addActions({WindowCascade, WindowTileHorizontal, WindowTileVertical});
}

namespace {

// A fixed width keeps the LED from taking space the status panel should get.
RectLed* MakeStatusLed(QWidget* bar, const char* name, int width, const QColor& on,
                       const QColor& off, const char* hint) {
    auto* led = new RectLed(bar);
    led->setObjectName(name);
    led->setFixedWidth(width);
    led->SetOnColor(on);
    led->SetOffColor(off);
    led->setToolTip(hint);
    return led;
}

}  // namespace

// One row under the task windows: clock, alarm LED, status text, on-line LED.
QWidget* TMainForm::BuildStatusBar() {
    auto* bar = new QWidget;
    bar->setObjectName("StatusBar1");
    bar->setFixedHeight(kStatusBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);

    Clock = new ClockDisplay(bar);
    Clock->setObjectName("Clock");
    // All of the bar's height, fixed: the new time each second then asks the
    // window for no new layout.
    Clock->setFixedSize(
        73, kStatusBarHeight - row->contentsMargins().top() - row->contentsMargins().bottom());

    // Bright red when lit, dark red when off; a click goes to ST_LedAlarmClick.
    ST_LedAlarm = MakeStatusLed(bar, "ST_LedAlarm", 81, QColor(255, 30, 30), QColor(100, 25, 25),
                                "Display  Alarm or Alarm clear..");
    ST_LedAlarm->SetLabel("ALARM");
    connect(ST_LedAlarm, &RectLed::clicked, this, &TMainForm::ST_LedAlarmClick);

    // White on a darker green stays readable; a bright green washes the label out.
    ST_LED = MakeStatusLed(bar, "ST_LED", 120, QColor(0, 160, 50), QColor(20, 80, 35),
                           "Repeat Online or Offline.");
    // The on-line LED is the same command as the OnLine action: both call ST_LEDClick.
    connect(ST_LED, &RectLed::clicked, this, &TMainForm::ST_LEDClick);

    row->addWidget(Clock);
    row->addWidget(ST_LedAlarm);
    // Stretch 1 gives the panel all the width left after the clock (73), the alarm LED (81), the
    // on-line LED (120), the 2-pixel gaps and the margins.
    row->addWidget(BuildStatusPanel(bar), 1);
    row->addWidget(ST_LED);
    return bar;
}

// The status text, indented past the communication LED at its left end.
QLabel* TMainForm::BuildStatusPanel(QWidget* bar) {
    // The label is created with the bar as parent, and it is also a member so status text can be
    // set on it later.
    Panel_MainStatus = new QLabel(bar);
    Panel_MainStatus->setObjectName("Panel_MainStatus");
    Panel_MainStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Keeps the text clear of the port LED: its 4-pixel left margin plus its 14-pixel width takes
    // 18 pixels, leaving a 4-pixel gap before the text.
    Panel_MainStatus->setIndent(22);
    // Ignored width means a long status text neither widens the panel nor pushes the LEDs aside;
    // the text is clipped to the space the row gives it.
    Panel_MainStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont statusFont = Panel_MainStatus->font();
    statusFont.setBold(true);
    Panel_MainStatus->setFont(statusFont);
    // Status text is drawn bold and red.
    Panel_MainStatus->setStyleSheet("color: red;");

    // The port LED is a child of the label, not of the bar, and is placed by a layout on the label
    // itself, so it sits inside the panel's sunken frame.
    ST_LedComPort = new RoundLed(Panel_MainStatus);
    ST_LedComPort->setObjectName("ST_LedComPort");
    ST_LedComPort->SetOnColor(Qt::yellow);
    ST_LedComPort->setFixedSize(14, 14);
    // The lamp switches twice an exchange; on its own background the panel,
    // its text and the status bar behind it are not drawn again each time.
    ST_LedComPort->setAttribute(Qt::WA_OpaquePaintEvent);
    // An exchange at 115200 lasts a few milliseconds: each is shown lit for
    // a frame at least, and a stream's short pauses keep it lit.
    ST_LedComPort->SetOffDelay(FramePacer::kFrameMs);
    auto* inside = new QHBoxLayout(Panel_MainStatus);
    inside->setContentsMargins(4, 0, 0, 0);
    inside->addWidget(ST_LedComPort, 0, Qt::AlignVCenter);
    // The stretch keeps the LED at the left end at its fixed 14 by 14 size.
    inside->addStretch();
    return Panel_MainStatus;
}
