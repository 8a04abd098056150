/*
 * A legend entry that keeps its line's measured title and prepared text in a mutable `Title`,
 * rebuilt by `CurrentTitle` only when the line's name, the font or the legend's icon height differ
 * from the kept ones. `minimumOuterSizeHint` and `draw` both read through `CurrentTitle`, so the
 * size asked for and the text drawn come from one measurement. Drawing puts the text right of the
 * icon, has the line draw its icon clipped to the icon's rectangle, then draws the icon border if
 * its pen is set.
 */
#include "widgets/PlotLegendItem.h"

#include <algorithm>
#include <cmath>

#include "widgets/PlotLine.h"

PlotLegendItem::PlotLegendItem(QCPLegend* legend, PlotLine* line)
    : QCPPlottableLegendItem(legend, line), line_(line) {
    // Plain text, so a name is never read as markup.
    title_.text.setTextFormat(Qt::PlainText);
}

const PlotLegendItem::Title& PlotLegendItem::CurrentTitle() const {
    const QFont font = getFont();
    const int iconHeight = mParentLegend->iconSize().height();
    // `iconHeight` starts at -1, so the first call always builds the title.
    if (title_.name != line_->name() || title_.font != font || title_.iconHeight != iconHeight) {
        title_.name = line_->name();
        title_.font = font;
        title_.iconHeight = iconHeight;
        title_.bounds =
            QFontMetrics(font).boundingRect(0, 0, 0, iconHeight, Qt::TextDontClip, title_.name);
        title_.text.setText(title_.name);
        title_.text.prepare(QTransform(), font);
    }
    return title_;
}

QSize PlotLegendItem::minimumOuterSizeHint() const {
    const QRect bounds = CurrentTitle().bounds;
    const QSize icon = mParentLegend->iconSize();
    // For example, icon 32x18, padding 7, text 40x14 and margins of 2 give 32+7+40+2+2 = 83 wide
    // and max(14, 18)+2+2 = 22 high.
    return QSize(icon.width() + mParentLegend->iconTextPadding() + bounds.width() +
                     mMargins.left() + mMargins.right(),
                 std::max(bounds.height(), icon.height()) + mMargins.top() + mMargins.bottom());
}

void PlotLegendItem::draw(QCPPainter* painter) {
    const Title& title = CurrentTitle();
    const QSize icon = mParentLegend->iconSize();
    painter->setFont(title.font);
    painter->setPen(QPen(getTextColor()));
    painter->drawStaticText(mRect.x() + icon.width() + mParentLegend->iconTextPadding(), mRect.y(),
                            title.text);

    const QRect iconRect(mRect.topLeft(), icon);
    // Saved and restored so the icon's clip does not reach the border drawn after.
    painter->save();
    painter->setClipRect(iconRect, Qt::IntersectClip);
    line_->DrawIcon(painter, iconRect);
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->setBrush(Qt::NoBrush);
        // The clip reaches past the outer rectangle by half the pen plus a pixel, so the border's
        // outer half shows; a pen of 3 gives ceil(1.5)+1 = 3.
        const int halfPen = static_cast<int>(std::ceil(painter->pen().widthF() * 0.5)) + 1;
        painter->setClipRect(mOuterRect.adjusted(-halfPen, -halfPen, halfPen, halfPen));
        painter->drawRect(iconRect);
    }
}
