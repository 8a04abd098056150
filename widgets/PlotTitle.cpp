/*
 * Caches the base element's size hints and draws through a PlotTextLine. Measured recomputes both
 * hints only when the text, font or margins differ from the last measure. draw uses the cached
 * line when it fits and otherwise hands drawing to the base class.
 */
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

void PlotTitle::draw(QCPPainter* painter) {
    painter->setFont(mainFont());
    // The painter's font is read back after setFont, as Fits expects, and the element's rectangle
    // size and text flags complete the key.
    if (!line_.Fits(mText, painter->font(), painter->device(), mRect.size(), mTextFlags))
        return QCPTextElement::draw(painter);
    painter->setPen(QPen(mainTextColor()));
    line_.Draw(*painter, mRect.topLeft());
    mTextBoundingRect = line_.Bounds(mRect.topLeft());
}
