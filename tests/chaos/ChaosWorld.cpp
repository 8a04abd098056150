/*
 * Runs the program inside a chaos world and keeps the counters that its subclasses feed.
 * Subclasses call StartProgram when they are built and EndProgram when they are torn down. They
 * report each heard request through CountRequest and poll KeepProgressInCheck while a progress
 * window is open. An application-wide event filter spots each window that is shown. ArmFault and
 * FaultsMet together count a fault as met once the drive stops reporting it pending.
 */
#include "tests/chaos/ChaosWorld.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

#include "app/Main.h"
#include "app/TaskWindows.h"

ChaosWorld::ChaosWorld() = default;

ChaosWorld::~ChaosWorld() {
    EndProgram();
}

void ChaosWorld::StartProgram() {
    main_ = std::make_unique<TMainForm>(TMainForm::Options{false});
    RegisterTaskWindows(*main_);
    main_->show();
    // Nobody looks: painting a hundred times a second would only take time.
    main_->setUpdatesEnabled(false);
    // Installed on the application, so dialogs created later also pass through eventFilter.
    qApp->installEventFilter(this);
}

void ChaosWorld::EndProgram() {
    if (!main_) return;
    // Removed before the window goes, so no event from its teardown reaches the filter.
    qApp->removeEventFilter(this);
    main_.reset();
}

void ChaosWorld::Run(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
}

const std::vector<std::string>& ChaosWorld::HeardFrames() {
    CatchUp();
    return heardFrames_;
}

void ChaosWorld::ArmFault(Failure failure) {
    // Settles the previous fault first: one already met is counted before armed_ is overwritten,
    // and one still pending is dropped uncounted.
    FaultsMet();
    armed_ = failure.mode;
    DriveFailsNext(failure);
}

const std::map<std::string, long long>& ChaosWorld::FaultsMet() {
    // Counted once only, since armed_ is cleared straight after.
    if (armed_ && !FaultPending()) {
        ++faultsMet_[std::string(FailureName(*armed_))];
        armed_.reset();
    }
    return faultsMet_;
}

void ChaosWorld::CountRequest() {
    ++requests_;
    const long long now = NowMs();
    // Windows start on whole seconds: at now = 2350 the window restarts at 2000 and the count
    // drops to zero.
    if (now - secondStartMs_ >= 1000) {
        secondStartMs_ = now - now % 1000;
        requestsThisSecond_ = 0;
    }
    mostInASecond_ = std::max(mostInASecond_, ++requestsThisSecond_);
}

bool ChaosWorld::KeepProgressInCheck(const QPointer<QWidget>& window, long long sinceMs) {
    if (NowMs() - sinceMs > kModalLimitMs)
        Fail("the progress window stayed open for " + std::to_string(kModalLimitMs / 1000) + " s");
    // Any failure of the run, not only this timeout, cancels the progress window.
    if (failure.empty()) return true;
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) dialog->reject();
    return false;
}

// Other dialogs are ones a user closes again (a value picked from a list).
bool ChaosWorld::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->objectName() == "Frm_Status") {
            ++modalRuns_;
            ProgressShown(widget);
        } else if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            QPointer<QDialog> shown(dialog);
            // Rejected on a zero-delay timer rather than at once, so the dialog has finished
            // showing; the guarded pointer skips one already destroyed.
            QTimer::singleShot(0, this, [shown] {
                if (shown) shown->reject();
            });
        }
    }
    // Never swallows the event, so the program still sees every Show.
    return QObject::eventFilter(watched, event);
}
