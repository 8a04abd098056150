#pragma once
// What screen readers read of a round lamp: "on" or "off", taken from the lamp
// when they ask. A lamp that switches twice an exchange then tells them of a
// switch only while one listens (Qt looks the interface up at every change it
// is told of, listened to or not).

#include <QAccessibleWidget>

#include "widgets/RoundLed.h"

class RoundLedAccessible : public QAccessibleWidget {
  public:
    explicit RoundLedAccessible(RoundLed* led, QAccessible::Role role = QAccessible::Client)
        : QAccessibleWidget(led, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return static_cast<const RoundLed*>(widget())->IsOn() ? QStringLiteral("on")
                                                                   : QStringLiteral("off");
        return QAccessibleWidget::text(kind);
    }
};
