#pragma once
// Which monitoring items a monitor command names (by their list texts or
// their codes), and how one reply becomes CSV rows: a polled MDM reply is one
// row, a stream reply holds samples of every item in turn.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "monitoring/MonitorItems.h"

// The items named, in order. Polled: any item of the monitoring lists;
// streamed: the graph list's items only (the drive samples those). Throws
// UsageError for an unknown or repeated item.
std::vector<MonitorItem> ResolveMonitorItems(std::span<const std::string> names, bool streamed);

// The codes of the items, as MDM or MOR carry them.
std::vector<std::string> ItemCodes(const std::vector<MonitorItem>& items);

// "time,속도피드백 [RPM],..."
std::string MonitorCsvHeader(const std::vector<MonitorItem>& items);

// One CSV row: the time column and the item fields of one polled reply.
// Throws std::exception when the reply does not hold a field for every item.
std::string PolledRow(double seconds, std::string_view reply, std::size_t items);
