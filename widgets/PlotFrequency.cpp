// The plot's spectrum tool: the samples of every channel over the cursors'
// range (or the visible one), handed to a spectrum window.

#include <QCursor>
#include <algorithm>
#include <cmath>

#include "qcustomplot.h"
#include "widgets/FrequencyView.h"
#include "widgets/MessageService.h"
#include "widgets/Plot.h"
#include "widgets/PlotHistory.h"

std::pair<double, double> Plot::AnalysisRange() const {
    // std::minmax orders the pair, so the range is valid when B is left of A.
    if (cursorsVisible_) return std::minmax(cursorX_[0], cursorX_[1]);
    return XRange();
}

FrequencyView* Plot::ShowFrequencyAnalysis(int channel) {
    if (!ValidChannel(channel)) return nullptr;
    const auto [from, to] = AnalysisRange();
    std::vector<FrequencyView::Source> sources;
    for (const Channel& held : channels_) {
        FrequencyView::Source source{held.title, {}, {}};
        const auto data = held.history->Data();
        // Collects every channel, not only the chosen one. findBegin with expandedRange false
        // gives the first key at or above from, and partition_point gives the first key above to,
        // so both ends are included. This relies on the data being sorted by key.
        const auto begin = data->findBegin(from, false);
        const auto end = std::partition_point(
            begin, data->constEnd(), [to](const QCPGraphData& point) { return point.key <= to; });
        source.x.reserve(static_cast<std::size_t>(end - begin));
        source.y.reserve(static_cast<std::size_t>(end - begin));
        for (auto it = begin; it != end; ++it) {
            source.x.push_back(it->key);
            source.y.push_back(it->value);
        }
        sources.push_back(std::move(source));
    }
    const FrequencyView::Source& chosen = sources[static_cast<std::size_t>(channel)];
    // Only the chosen channel's spectrum is computed here, with a Hann window. If it is refused,
    // the reason is shown and no window opens.
    FftResult first = ComputeFft(chosen.x, chosen.y, FftWindow::Hann, samplePeriod_);
    if (!first.Ok()) {
        MessageService::Warning(this, QString::fromStdString(first.refusal));
        return nullptr;
    }
    auto* view =
        new FrequencyView(std::move(sources), samplePeriod_, channel, std::move(first), this);
    view->show();
    return view;
}
