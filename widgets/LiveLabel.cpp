#include "widgets/LiveLabel.h"

#include <QEvent>

LiveLabel::LiveLabel(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    label_->installEventFilter(this);
}

QSize LiveLabel::Wanted() const {
    return label_->sizeHint().expandedTo(label_->minimumSize());
}

QSize LiveLabel::sizeHint() const {
    room_ = room_.expandedTo(Wanted());
    return room_;
}

QSize LiveLabel::minimumSizeHint() const {
    return sizeHint();
}

// The label asks for a new layout with every text: only one that needs more
// room than it has had is passed on.
bool LiveLabel::event(QEvent* event) {
    if (event->type() != QEvent::LayoutRequest) return QWidget::event(event);
    MakeRoom();
    return true;
}

// A text set while hidden asked no one; the layout may hold an older size.
void LiveLabel::showEvent(QShowEvent*) {
    MakeRoom();
}

void LiveLabel::MakeRoom() {
    const QSize wanted = Wanted();
    if (wanted.width() <= room_.width() && wanted.height() <= room_.height()) return;
    room_ = room_.expandedTo(wanted);
    updateGeometry();
}

void LiveLabel::resizeEvent(QResizeEvent*) {
    label_->setGeometry(rect());
}

// Shown or hidden by its window, the label takes its host along, so a layout
// closes up round a hidden label as it would round a plain one.
bool LiveLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_) {
        if (event->type() == QEvent::ShowToParent)
            show();
        else if (event->type() == QEvent::HideToParent)
            hide();
    }
    return QWidget::eventFilter(watched, event);
}
