/*
 * Resolves the item names of a monitor command to entries of the graph and normal monitoring
 * tables, then turns the resolved list into the codes to request, the CSV header and one CSV row
 * per polled reply. A name is looked up in the graph table first, and in the normal table only
 * when not streaming. The returned order is the order of the names, and the header, codes and row
 * columns all follow it.
 */
#include "cli/MonitorPlan.h"

#include <algorithm>
#include <stdexcept>

#include "cli/CliFormat.h"
#include "cli/CliOptions.h"
#include "monitoring/MonitorValues.h"

namespace {

// Entries with an empty code are skipped, so they never match. A name matches either the list text
// or the code, and the first match in table order wins.
const MonitorItem* FindItem(std::span<const MonitorItem> table, std::string_view name) {
    for (const MonitorItem& item : table)
        if (!item.code.empty() && (item.text == name || item.code == name)) return &item;
    return nullptr;
}

}  // namespace

std::vector<MonitorItem> ResolveMonitorItems(std::span<const std::string> names, bool streamed) {
    std::vector<MonitorItem> items;
    for (const std::string& name : names) {
        const MonitorItem* item = FindItem(GraphItemTable(), name);
        if (!item && !streamed) item = FindItem(NormalItemTable(), name);
        if (!item)
            throw UsageError("unknown monitoring item '" + name + "'" +
                             (streamed ? " (the stream takes the graph items)" : ""));
        // Repeats are found by code, so naming one item once by its text and once by its code is
        // still refused.
        if (std::ranges::any_of(items, [&](const MonitorItem& m) { return m.code == item->code; }))
            throw UsageError("monitoring item '" + name + "' named twice");
        items.push_back(*item);
    }
    return items;
}

std::vector<std::string> ItemCodes(const std::vector<MonitorItem>& items) {
    std::vector<std::string> codes;
    for (const MonitorItem& item : items) codes.emplace_back(item.code);
    return codes;
}

std::string MonitorCsvHeader(const std::vector<MonitorItem>& items) {
    std::vector<std::string> fields{"time"};
    for (const MonitorItem& item : items)
        fields.push_back(std::string(item.text) +
                         (item.unit.empty() ? "" : " [" + std::string(item.unit) + "]"));
    return CliFormat::CsvLine(fields);
}

std::string PolledRow(double seconds, std::string_view reply, std::size_t items) {
    std::vector<std::string> fields = SplitMonitorFields(reply);
    // Extra reply fields are dropped: a reply of 5 fields for 3 items keeps the first 3, and the
    // time in front makes 4 columns.
    if (fields.size() < items) throw std::out_of_range("a monitoring reply with too few values");
    fields.resize(items);
    fields.insert(fields.begin(), CliFormat::SecondsText(seconds));
    return CliFormat::CsvLine(fields);
}
