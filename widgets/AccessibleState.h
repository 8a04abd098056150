#pragma once
// For widgets whose state changes with every reply (the communication lamp,
// the displays and scales of a monitored value): screen readers read the state
// from the widget when they ask, through `AccessibleStateInterface`, and a
// change is told to them only while one listens. Qt looks a widget's
// accessible interface up at every change it is told of, listened to or not,
// and that look-up cost more than drawing the change.
//
// A widget class `W` offers `QString AccessibleState() const` and calls
// `InstallAccessibleStateOnce<W>()` when it is made.

#include <QAccessible>
#include <QAccessibleWidget>

template <class W>
class AccessibleStateInterface : public QAccessibleWidget {
  public:
    explicit AccessibleStateInterface(W* widget, QAccessible::Role role = QAccessible::Client)
        : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return static_cast<const W*>(widget())->AccessibleState();
        return QAccessibleWidget::text(kind);
    }
};

// Asked under each class name of an object from its own upward: a class below
// `W` with an interface of its own is given that one.
template <class W>
QAccessibleInterface* AccessibleStateFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(W::staticMetaObject.className())) return nullptr;
    if (auto* widget = qobject_cast<W*>(object)) return new AccessibleStateInterface<W>(widget);
    return nullptr;
}

template <class W>
void InstallAccessibleStateOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleStateFactory<W>);
        return true;
    }();
    (void)installed;
}

inline void TellAccessibleStateChanged(QWidget* widget) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent changed(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
