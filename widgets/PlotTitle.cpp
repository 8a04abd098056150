#include "widgets/PlotTitle.h"

bool PlotTitle::Measured() const {
    if (measured_ && measuredText_ == mText && measuredFont_ == mFont &&
        measuredMargins_ == mMargins)
        return true;
    measuredText_ = mText;
    measuredFont_ = mFont;
    measuredMargins_ = mMargins;
    minimum_ = QCPTextElement::minimumOuterSizeHint();
    maximum_ = QCPTextElement::maximumOuterSizeHint();
    measured_ = true;
    return false;
}

QSize PlotTitle::minimumOuterSizeHint() const {
    Measured();
    return minimum_;
}

QSize PlotTitle::maximumOuterSizeHint() const {
    Measured();
    return maximum_;
}

bool PlotTitle::LaidOut(const QFont& font, const QPaintDevice* device) {
    const QSize dpi(device->logicalDpiX(), device->logicalDpiY());
    if (layout_.text == mText && layout_.font == font && layout_.place == mRect &&
        layout_.flags == mTextFlags && layout_.dpi == dpi)
        return layout_.oneLine;
    layout_.dpi = dpi;
    layout_.text = mText;
    layout_.font = font;
    layout_.place = mRect;
    layout_.flags = mTextFlags;
    const int alignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    layout_.oneLine = !mText.isEmpty() && !mText.contains(QLatin1Char('\n')) &&
                      (mTextFlags & ~(alignment | Qt::TextWordWrap)) == 0 &&
                      LayOutOneLine(QFont(font, device));
    return layout_.oneLine;
}

// As the painter lays out a text in a rectangle.
bool PlotTitle::LayOutOneLine(const QFont& font) {
    QTextLayout& layout = layout_.line;
    layout.setText(mText);
    layout.setFont(font);
    QTextOption option;
    if (mTextFlags & Qt::TextWordWrap) {
        option.setWrapMode(QTextOption::WordWrap);
    } else {
        option.setWrapMode(QTextOption::ManualWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    }
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(mRect.width());
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    // Where the painter would put the text; one that it would clip is left to it.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(mRect), mTextFlags, mText);
    if (!oneLine || !QRectF(mRect).contains(bounds)) return false;

    qreal x = 0;
    if (mTextFlags & Qt::AlignRight)
        x = mRect.width() - line.horizontalAdvance();
    else if (mTextFlags & Qt::AlignHCenter)
        x = (mRect.width() - line.horizontalAdvance()) / 2;
    layout_.origin = QPointF(mRect.x() + x, bounds.y());
    layout_.bounds = bounds.toAlignedRect();
    return true;
}

void PlotTitle::draw(QCPPainter* painter) {
    const QFont font = mainFont();
    if (!LaidOut(font, painter->device())) return QCPTextElement::draw(painter);
    painter->setFont(font);
    painter->setPen(QPen(mainTextColor()));
    layout_.line.draw(painter, layout_.origin);
    mTextBoundingRect = layout_.bounds;
}
