/*
 * Caches tick labels by tick value. A change of locale, format or precision, or a cache holding
 * kKeptTexts labels, clears it before the base ticker makes a label not yet seen.
 */
#include "widgets/PlotTicker.h"

QString PlotTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                 int precision) {
    if (locale != locale_ || formatChar != format_ || precision != precision_ ||
        texts_.size() >= kKeptTexts) {
        texts_.clear();
        locale_ = locale;
        format_ = formatChar;
        precision_ = precision;
    }
    const auto kept = texts_.constFind(tick);
    if (kept != texts_.constEnd()) return *kept;
    return *texts_.insert(tick, QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision));
}
