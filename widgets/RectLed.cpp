/*
 * Draws a lamp push-button through a PaintCache keyed by the on state (1 or 0), which is handed
 * Render to draw with. Label, colour and font changes call Forget on it; a plain on/off switch
 * only requests an update. Mouse clicks and the accessible press action both reach users through
 * the clicked signal. An accessible factory is installed once per process for all RectLeds.
 */
#include "widgets/RectLed.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Gives the LED the press action a screen reader or an automation tool uses.
class RectLedAccessible : public QAccessibleWidget {
  public:
    // Screen readers see the lamp with the Button role.
    explicit RectLedAccessible(RectLed* led) : QAccessibleWidget(led, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // The press action emits clicked just as a mouse click would; any other action goes to the
    // base class.
    void doAction(const QString& name) override {
        if (name == pressAction())
            emit static_cast<RectLed*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Answers only for RectLed objects and returns null for anything else, so other factories are
// asked.
QAccessibleInterface* RectLedAccessibleFactory(const QString&, QObject* object) {
    if (auto* led = qobject_cast<RectLed*>(object)) return new RectLedAccessible(led);
    return nullptr;
}

void InstallAccessibleFactoryOnce() {
    // The static initializer runs once, so building many LEDs installs the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(RectLedAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

RectLed::RectLed(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactoryOnce();
    setCursor(Qt::PointingHandCursor);
    // Sets the description for the initial off state.
    UpdateAccessibleState();
}

// A switch does not forget the pictures, because each state is drawn under its own key; a repaint
// is enough.
void RectLed::SetOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    UpdateAccessibleState();
    update();
}

// The status lamp is given its text with every status reply: only a new one is drawn.
void RectLed::SetLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label);
    Redraw();
}

void RectLed::SetOnColor(const QColor& color) {
    if (color == onColor_) return;
    onColor_ = color;
    Redraw();
}

void RectLed::SetOffColor(const QColor& color) {
    if (color == offColor_) return;
    offColor_ = color;
    Redraw();
}

void RectLed::Redraw() {
    pictures_.Forget();
    update();
}

void RectLed::changeEvent(QEvent* event) {
    // A font change alters the label's look, so the kept pictures are dropped.
    if (event->type() == QEvent::FontChange) pictures_.Forget();
    QWidget::changeEvent(event);
}

void RectLed::UpdateAccessibleState() {
    setAccessibleDescription(on_ ? "on" : "off");
}

void RectLed::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pictures_.Paint(*this, painter, on_ ? 1 : 0, [this](QPainter& p) { Render(p); });
}

void RectLed::Render(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 px keeps the 1 px antialiased outline inside the widget.
    const QRectF body = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor base = on_ ? onColor_ : offColor_;
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    // The top is lightened more when lit (150 against 120), and the bottom is darkened in both
    // states.
    shade.setColorAt(0.0, base.lighter(on_ ? 150 : 120));
    shade.setColorAt(0.5, base);
    shade.setColorAt(1.0, base.darker(140));
    painter.setPen(QPen(QColor(40, 40, 40), 1.0));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, 3, 3);

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // A lit lamp carries a white label; an unlit one a grey that still reads on its dark body.
    painter.setPen(on_ ? QColor(Qt::white) : QColor(185, 185, 185));
    painter.drawText(body, Qt::AlignCenter, label_);
}

void RectLed::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only for the left button and only inside the widget, so moving off before
    // releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
