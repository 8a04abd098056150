#pragma once
// What a screen reader reads as a widget's description: through the widget's
// accessible interface, as readers ask for it.

#include <QAccessible>
#include <QWidget>

inline QString ReaderDescription(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(QAccessible::Description) : QString();
}
