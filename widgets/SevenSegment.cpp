/*
 * Turns characters and numbers into seven-segment patterns and paints them. Bits 0 to 6 of each
 * pattern byte stand for segments a to g, and kPointBit for the decimal point. Each display class
 * builds a vector of patterns and a shown string: one raw pattern, a two-character hex text, an
 * unsigned number, or a real number. It hands both to SetPatterns, which repaints only when either
 * differs and tells accessibility when the shown string changes. paintEvent splits the area into
 * equal cells, one per pattern.
 */
#include "widgets/SevenSegment.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>

#include "widgets/AccessibleState.h"

namespace SevenSegment {

// Looks the character up, case-insensitively, among the sixteen hex digits and returns that table
// entry. A '-' has its own pattern, and any other character, a space included, gives 0, which
// lights no segment.
std::uint8_t PatternOf(QChar c) {
    static constexpr std::array<std::uint8_t, 16> kHex = {
        0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
        0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71,
    };
    const int digit = QString("0123456789ABCDEF").indexOf(c.toUpper());
    if (digit >= 0) return kHex[digit];
    return c == '-' ? 0x40 : 0;
}

}  // namespace SevenSegment

namespace {

// A segment between two points: a bar of thickness t with pointed ends.
QPolygonF Bar(QPointF from, QPointF to, qreal t) {
    // Each end is pulled in by a fifth of the thickness, leaving a gap where segments meet, and
    // tapers to a point over half the thickness.
    const qreal gap = t * 0.2;
    const qreal half = t / 2;
    // Only level and upright bars are made: equal y means level, and anything else is drawn
    // upright at from.x.
    if (from.y() == to.y()) {
        const qreal y = from.y(), x0 = from.x() + gap, x1 = to.x() - gap;
        return QPolygonF({{x0, y},
                          {x0 + half, y - half},
                          {x1 - half, y - half},
                          {x1, y},
                          {x1 - half, y + half},
                          {x0 + half, y + half}});
    }
    const qreal x = from.x(), y0 = from.y() + gap, y1 = to.y() - gap;
    return QPolygonF({{x, y0},
                      {x + half, y0 + half},
                      {x + half, y1 - half},
                      {x, y1},
                      {x - half, y1 - half},
                      {x - half, y0 + half}});
}

void PaintCharacter(QPainter& painter, const QRectF& cell, std::uint8_t pattern, const QColor& lit,
                    const QColor& unlit) {
    // The thickness is 18 % of the smaller of the cell's width and half its height, and at least 2
    // px; a 20 by 40 cell gives 3.6.
    const qreal t = std::max<qreal>(2.0, std::min(cell.width(), cell.height() / 2) * 0.18);
    // The bars' centre lines sit half a thickness inside the cell, so the bars stay within it.
    const qreal left = cell.left() + t / 2, right = cell.right() - t / 2;
    const qreal top = cell.top() + t / 2, bottom = cell.bottom() - t / 2;
    const qreal middle = cell.center().y();
    const std::array<QPolygonF, 7> segments = {
        Bar({left, top}, {right, top}, t),         // a
        Bar({right, top}, {right, middle}, t),     // b
        Bar({right, middle}, {right, bottom}, t),  // c
        Bar({left, bottom}, {right, bottom}, t),   // d
        Bar({left, middle}, {left, bottom}, t),    // e
        Bar({left, top}, {left, middle}, t),       // f
        Bar({left, middle}, {right, middle}, t),   // g
    };
    painter.setPen(Qt::NoPen);
    // Bit i of the pattern picks lit or unlit for segment i. Unlit segments are still drawn in the
    // unlit colour, and bit 7 is not read here.
    for (int bit = 0; bit < 7; ++bit) {
        painter.setBrush((pattern >> bit) & 1 ? lit : unlit);
        painter.drawPolygon(segments[bit]);
    }
}

// The decimal point sits in the gap right of the character's bottom corner.
void PaintPoint(QPainter& painter, const QRectF& cell, bool on, const QColor& lit,
                const QColor& unlit) {
    // The dot is 14 % of the cell width, at least 2 px, and sits 0.3 of its size right of the
    // cell, in the room paintEvent leaves there.
    const qreal d = std::max<qreal>(2.0, cell.width() * 0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? lit : unlit);
    painter.drawEllipse(QRectF(cell.right() + d * 0.3, cell.bottom() - d, d, d));
}

}  // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent) : QWidget(parent) {
    InstallAccessibleStateOnce<SevenSegmentDisplay>();
    setMinimumSize(16, 24);
}

void SevenSegmentDisplay::SetLitColor(const QColor& color) {
    if (color == lit_) return;
    lit_ = color;
    update();
}

void SevenSegmentDisplay::SetUnlitColor(const QColor& color) {
    if (color == unlit_) return;
    unlit_ = color;
    update();
}

// Displays are fed on every tick of a poll; only a change of what they show is drawn.
void SevenSegmentDisplay::SetPatterns(std::vector<std::uint8_t> patterns, const QString& shown) {
    // The same patterns and the same text mean nothing to do, so a poll at a steady value repaints
    // nothing.
    if (patterns == patterns_ && shown == shown_) return;
    patterns_ = std::move(patterns);
    if (shown != shown_) {
        shown_ = shown;
        TellAccessibleStateChanged(this);
    }
    update();
}

void SevenSegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    // With no patterns, only the black background is painted.
    if (patterns_.empty()) return;
    // The margin is 8 % of the height on every side, at least 2 px; a height of 50 gives 4.
    const qreal margin = std::max(2.0, height() * 0.08);
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // Cells share the width equally: a width of 100 with 4 patterns gives 25 each.
    const qreal pitch = area.width() / static_cast<qreal>(patterns_.size());
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const QRectF cell(area.left() + pitch * static_cast<qreal>(i), area.top(), pitch,
                          area.height());
        // Each character leaves 10 % of its cell free on the left and on the right. When points
        // are shown it leaves 20 % on the right, so the dot fits there.
        const QRectF character = cell.adjusted(pitch * 0.1, 0, -pitch * (points_ ? 0.2 : 0.1), 0);
        PaintCharacter(painter, character, patterns_[i], lit_, unlit_);
        // The point is drawn only when points are shown, lit or unlit by the pattern's point bit.
        if (points_) PaintPoint(painter, character, patterns_[i] & kPointBit, lit_, unlit_);
    }
}

SevenSegmentChar::SevenSegmentChar(QWidget* parent) : SevenSegmentDisplay(parent) {
    SetPattern(0);
}

void SevenSegmentChar::SetPattern(std::uint8_t pattern, const QString& shown) {
    // Only the low seven bits are kept, so a single character never has bit 7 set.
    SetPatterns({static_cast<std::uint8_t>(pattern & 0x7F)}, shown);
}

SevenSegmentHex::SevenSegmentHex(QWidget* parent) : SevenSegmentDisplay(parent) {
    SetText({});
}

void SevenSegmentHex::SetText(const QString& text) {
    // Only the first two characters are used. A shorter text leaves blank cells on the right, so
    // "A" shows A followed by a blank.
    text_ = text.left(2);
    std::vector<std::uint8_t> patterns(2, 0);
    for (int i = 0; i < text_.size(); ++i) patterns[i] = SevenSegment::PatternOf(text_[i]);
    SetPatterns(std::move(patterns), text_);
}

SevenSegmentNumber::SevenSegmentNumber(QWidget* parent) : SevenSegmentDisplay(parent) {
    Refresh();
}

void SevenSegmentNumber::SetDigitCount(int digits) {
    // A display has at least one digit.
    digits_ = std::max(1, digits);
    Refresh();
}

void SevenSegmentNumber::SetValue(unsigned value) {
    value_ = value;
    Refresh();
}

void SevenSegmentNumber::Refresh() {
    // Only the last digits_ digits are kept, so 12345 on 3 digits shows 345. Shorter numbers get
    // blank cells on the left.
    const QString text = QString::number(value_).right(digits_);
    std::vector<std::uint8_t> patterns(static_cast<std::size_t>(digits_ - text.size()), 0);
    for (QChar c : text) patterns.push_back(SevenSegment::PatternOf(c));
    SetPatterns(std::move(patterns), text);
}

SevenSegmentReal::SevenSegmentReal(QWidget* parent) : SevenSegmentDisplay(parent) {
    ShowPoints(true);
    Refresh();
}

void SevenSegmentReal::SetDigitCount(int digits) {
    digits_ = std::max(1, digits);
    Refresh();
}

void SevenSegmentReal::SetDecimals(int decimals) {
    // Decimals are kept between 0 and 6.
    decimals_ = std::clamp(decimals, 0, 6);
    Refresh();
}

void SevenSegmentReal::SetValue(double value) {
    value_ = value;
    Refresh();
}

// Digits and sign right-aligned; the point is lit on the digit before the
// decimals. A value that needs more digits than the display has shows dashes.
void SevenSegmentReal::Refresh() {
    QString text = QString::number(value_, 'f', decimals_);
    // A value that rounds to zero keeps no minus sign: -0.001 with 2 decimals gives "-0.00", which
    // becomes "0.00".
    const bool zero =
        std::none_of(text.begin(), text.end(), [](QChar c) { return c >= '1' && c <= '9'; });
    if (text.startsWith('-') && zero) text.remove(0, 1);
    std::vector<std::uint8_t> patterns;
    for (QChar c : text) {
        if (c == '.') {
            // A point sets the point bit on the digit before it and takes no cell of its own, so
            // "12.5" gives three patterns with the point on the 2.
            if (!patterns.empty()) patterns.back() |= kPointBit;
        } else {
            patterns.push_back(SevenSegment::PatternOf(c));
        }
    }
    // For example, 1234.5 with one decimal needs 5 cells, so a 4-digit display shows "----", and
    // so does the shown text.
    if (static_cast<int>(patterns.size()) > digits_) {
        patterns.assign(static_cast<std::size_t>(digits_), SevenSegment::PatternOf('-'));
        text = QString(digits_, '-');
    } else {
        patterns.insert(patterns.begin(), static_cast<std::size_t>(digits_) - patterns.size(), 0);
    }
    text_ = text;
    SetPatterns(std::move(patterns), text);
}
