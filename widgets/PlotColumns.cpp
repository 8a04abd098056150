#include "widgets/PlotColumns.h"

#include <algorithm>
#include <cmath>

#include "widgets/PlotHistory.h"

void PlotColumns::Update(const PlotHistory& history, double width, double lower, double upper) {
    const QSharedPointer<QCPGraphDataContainer> data = history.Data();
    const PlotHistory::Tally& tally = history.Changes();
    const auto start = data->constBegin();
    const quint64 begin = tally.removed + (data->findBegin(lower) - start);
    const quint64 end = tally.removed + (data->findEnd(upper) - start);

    // A view that follows the stream has the same width computed from other
    // bounds, so it may differ in the last bits; the columns keep theirs.
    const bool sameWidth = std::abs(width - width_) <= width * 1e-9;
    // What is kept must hold every entry from `begin` on and nothing trimmed.
    const bool reusable = sameWidth && tally.revision == revision_ && from_ >= tally.removed &&
                          from_ <= begin && begin <= next_;
    if (!reusable) Restart(width, tally.revision, begin);
    for (; next_ < end; ++next_) {
        const auto entry = start + static_cast<int>(next_ - tally.removed);
        Add(entry->key, entry->value, next_);
    }
    // Keep one column left of the view: the line comes into it from there.
    while (columns_.size() > 1 && columns_[1].firstEntry <= begin) {
        columns_.pop_front();
        from_ = columns_.front().firstEntry;
    }
}

void PlotColumns::Restart(double width, quint64 revision, quint64 from) {
    columns_.clear();
    width_ = width;
    revision_ = revision;
    from_ = next_ = from;
    broken_ = false;
}

void PlotColumns::Add(double x, double y, quint64 entry) {
    if (std::isnan(y)) {
        broken_ = true;
        return;
    }
    // Far beyond any view; the clamp only keeps the conversion defined.
    constexpr double kLimit = 4e18;
    const auto index = static_cast<qint64>(std::clamp(std::floor(x / width_), -kLimit, kLimit));
    if (!columns_.empty() && !broken_ && columns_.back().index == index) {
        Column& column = columns_.back();
        column.last = y;
        column.low = std::min(column.low, y);
        column.high = std::max(column.high, y);
        ++column.count;
    } else {
        const bool joined = !columns_.empty() && !broken_;
        columns_.push_back({index, entry, y, y, y, y, 1, joined});
    }
    broken_ = false;
}
