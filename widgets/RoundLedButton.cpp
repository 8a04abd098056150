/*
 * Adds clicking to RoundLed. A left-button release inside the widget emits clicked. An accessible
 * interface built on AccessibleStateInterface<RoundLed> gives the lamp the Button role and a press
 * action that emits the same signal. A factory installed once per process supplies that interface.
 */
#include "widgets/RoundLedButton.h"

#include <QAccessible>
#include <QMouseEvent>

#include "widgets/AccessibleState.h"

namespace {

// Lets screen readers and automation press the lamp like a button.
class RoundLedButtonAccessible : public AccessibleStateInterface<RoundLed> {
  public:
    explicit RoundLedButtonAccessible(RoundLedButton* led)
        : AccessibleStateInterface(led, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + AccessibleStateInterface::actionNames();
    }
    // The press action emits clicked like a mouse click; any other name goes to the base
    // interface.
    void doAction(const QString& name) override {
        if (name == pressAction())
            emit static_cast<RoundLedButton*>(widget())->clicked();
        else
            AccessibleStateInterface::doAction(name);
    }
};

// Answers only for RoundLedButton objects. A plain RoundLed gets null here and is left to other
// factories.
QAccessibleInterface* RoundLedButtonAccessibleFactory(const QString&, QObject* object) {
    if (auto* led = qobject_cast<RoundLedButton*>(object)) return new RoundLedButtonAccessible(led);
    return nullptr;
}

void InstallAccessibleFactoryOnce() {
    // The static initializer runs once, however many buttons are built.
    static const bool installed = [] {
        QAccessible::installFactory(RoundLedButtonAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

RoundLedButton::RoundLedButton(QWidget* parent) : RoundLed(parent) {
    InstallAccessibleFactoryOnce();
    setCursor(Qt::PointingHandCursor);
}

void RoundLedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
