/*
 * Caches one laid-out line of text. Fits compares the text, font, device DPI, rectangle size and
 * flags with those of its last call, and lays the text out again through LayOut only when one of
 * them differs, keeping the yes-or-no answer in fits_. LayOut builds a single QTextLayout line and
 * records where it starts (origin_) and the painter's bounding rectangle (bounds_), both for a
 * rectangle at the origin. Draw and Bounds only shift those by the rectangle's top-left, so they
 * hold for the last call to Fits that returned true.
 */
#include "widgets/PlotTextLine.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

bool PlotTextLine::Fits(const QString& text, const QFont& font, const QPaintDevice* device,
                        QSize size, int flags) {
    // The DPI is part of the key because the font's metrics, and so the layout, follow the device:
    // the same font on another screen is laid out again.
    const QSize dpi(device->logicalDpiX(), device->logicalDpiY());
    // An unchanged key returns the earlier answer, true or false, so a text that did not fit is
    // not tried again either.
    if (text == text_ && font == font_ && dpi == dpi_ && size == size_ && flags == flags_)
        return fits_;
    text_ = text;
    font_ = font;
    dpi_ = dpi;
    size_ = size;
    flags_ = flags;
    fits_ = LayOut();
    return fits_;
}

// As the painter lays out a text in a rectangle, with the rectangle at the origin.
bool PlotTextLine::LayOut() {
    const int alignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    // Only alignment, word wrap and no-clip flags are handled here. Any other flag, an empty text
    // or an explicit line break makes Fits false, and the caller falls back to the painter.
    if (text_.isEmpty() || text_.contains(QLatin1Char('\n')) ||
        (flags_ & ~(alignment | Qt::TextWordWrap | Qt::TextDontClip)) != 0)
        return false;
    const bool wrap = flags_ & Qt::TextWordWrap;
    layout_.setText(text_);
    layout_.setFont(font_);
    QTextOption option;
    if (wrap) {
        option.setWrapMode(QTextOption::WordWrap);
    } else {
        // Without wrap the line is never broken and its trailing spaces count in its width, so a
        // right- or centre-aligned text lands where the painter's would.
        option.setWrapMode(QTextOption::ManualWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    }
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    line.setLineWidth(size_.width());
    // A second line can be created only if text is left after the first. A valid one means word
    // wrap broke the text, and that case is refused below.
    const bool oneLine = !layout_.createLine().isValid();
    layout_.endLayout();
    // Where the painter would put the text; one that it would clip is left to it.
    const QRectF place(QPointF(0, 0), QSizeF(size_));
    // The font metrics give the rectangle the painter takes for this text with these flags; its y
    // becomes the line's top.
    const QRectF bounds = QFontMetricsF(font_).boundingRect(place, flags_, text_);
    // Without TextDontClip, bounds reaching outside the rectangle mean the painter would clip, so
    // that case is refused as well.
    if (!oneLine || (!(flags_ & Qt::TextDontClip) && !place.contains(bounds))) return false;

    qreal x = 0;
    // The x comes from the line's advance. With width 100 and advance 40, right alignment gives x
    // 60, centring gives 30, and anything else gives 0.
    if (flags_ & Qt::AlignRight)
        x = size_.width() - line.horizontalAdvance();
    else if (flags_ & Qt::AlignHCenter)
        x = (size_.width() - line.horizontalAdvance()) / 2;
    origin_ = QPointF(x, bounds.y());
    bounds_ = bounds.toAlignedRect();
    return true;
}

void PlotTextLine::Draw(QPainter& painter, QPoint topLeft) const {
    layout_.draw(&painter, origin_ + QPointF(topLeft));
}
