/*
 * Keeps the cells row by row in one vector and lays them out afresh from the widget's size at each
 * call, so every cell gets an equal share of the width and height. Setters find their cell through
 * the bounds-checked At, change it only when it differs, rebuild the accessible description and
 * repaint only what changed. Painting draws every lamp but lays out a caption only where it meets
 * the dirty rectangle.
 */
#include "widgets/LedMatrix.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

LedMatrix::LedMatrix(int rows, int columns, QWidget* parent)
    : QWidget(parent),
      rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_ * columns_)) {
    UpdateAccessibleState();
}

LedMatrix::Cell* LedMatrix::At(int row, int column) {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
    // Row-major: with 3 columns, row 1 column 2 is cell 5.
    return &cells_[static_cast<std::size_t>(row * columns_ + column)];
}

const LedMatrix::Cell* LedMatrix::At(int row, int column) const {
    // Reuses the one bounds check; nothing is written through the cast.
    return const_cast<LedMatrix*>(this)->At(row, column);
}

void LedMatrix::SetCaption(int row, int column, const QString& caption) {
    Cell* cell = At(row, column);
    // Compared after the cut, so a caption whose first kMaxCaption characters are unchanged does
    // nothing.
    if (!cell || cell->caption == caption.left(kMaxCaption)) return;
    cell->caption = caption.left(kMaxCaption);
    UpdateAccessibleState();
    // A caption can change anywhere in its cell, so the whole cell is repainted.
    update(CellRect(row, column).toAlignedRect());
}

QString LedMatrix::Caption(int row, int column) const {
    const Cell* cell = At(row, column);
    return cell ? cell->caption : QString();
}

void LedMatrix::SetLit(int row, int column, bool lit) {
    Cell* cell = At(row, column);
    if (!cell || cell->lit == lit) return;
    cell->lit = lit;
    UpdateAccessibleState();
    // The I/O word comes with every reply: only the lamp that changed is drawn, not the captions.
    update(LampRect(CellRect(row, column)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

bool LedMatrix::IsLit(int row, int column) const {
    const Cell* cell = At(row, column);
    return cell && cell->lit;
}

void LedMatrix::SetOnColor(const QColor& color) {
    if (color == onColor_) return;
    onColor_ = color;
    update();
}

QRectF LedMatrix::CellRect(int row, int column) const {
    const qreal cellWidth = width() / static_cast<qreal>(columns_);
    const qreal cellHeight = height() / static_cast<qreal>(rows_);
    return {column * cellWidth, row * cellHeight, cellWidth, cellHeight};
}

QRectF LedMatrix::LampRect(const QRectF& cell) const {
    // 60% of the cell height, at most 14 px: a 22 px cell gives a 13.2 px lamp, a 30 px cell gives
    // 14 px.
    const qreal diameter = std::min(cell.height() * 0.6, 14.0);
    return {cell.left() + 3, cell.center().y() - diameter / 2, diameter, diameter};
}

void LedMatrix::UpdateAccessibleState() {
    QStringList lit;
    for (const Cell& cell : cells_) {
        // Captions are listed in row-major order.
        if (cell.lit) lit << cell.caption;
    }
    setAccessibleDescription(lit.isEmpty() ? QStringLiteral("all off")
                                           : "on: " + lit.join(QStringLiteral(", ")));
}

void LedMatrix::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const Cell& cell = *At(row, column);
            const QRectF box = CellRect(row, column);
            const QRectF lamp = LampRect(box);
            painter.setPen(QPen(Qt::darkGray, 1));
            painter.setBrush(cell.lit ? onColor_ : onColor_.darker(400));
            painter.drawEllipse(lamp);
            const QRectF text(lamp.right() + 4, box.top(), box.right() - lamp.right() - 5,
                              box.height());
            // Laying out a caption costs more than the lamp: only when it is to be drawn.
            if (!dirty.intersects(text.toAlignedRect())) continue;
            painter.setPen(palette().color(QPalette::WindowText));
            // Elided to the text box, so a long caption ends in an ellipsis before the next cell.
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                             fontMetrics().elidedText(cell.caption, Qt::ElideRight,
                                                      static_cast<int>(text.width())));
        }
    }
}
