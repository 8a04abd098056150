#pragma once
// What vrx5-cli prints: the lines of a comparison (plain and CSV), the alarm
// history, the drive's identity, monitoring rows, the progress bar. Plain
// functions, so the formats are tested without a drive.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CompareRow;

namespace CliFormat {

// "P0.04  drive 100  file 250": one differing parameter; a side without a value shows "(none)".
std::string CompareLine(const CompareRow& row, std::string_view leftLabel,
                        std::string_view rightLabel);
// "parameter,drive,file" and one row per differing parameter.
std::string CompareCsvHeader(std::string_view leftLabel, std::string_view rightLabel);
std::string CompareCsvLine(const CompareRow& row);

// A CSV field, quoted when it holds a comma, a quote, a line end or blanks at its ends.
std::string CsvField(std::string_view text);
std::string CsvLine(std::span<const std::string> fields);

// "1  21  Instant Overload": one row of the alarm history.
std::string AlarmLine(int row, std::string_view code, std::string_view name);

// "motor     NQV 50W" and the like: a label padded to one column.
std::string InfoLine(std::string_view label, std::string_view value);

// A monitoring row's time column: seconds with three decimals.
std::string SecondsText(double seconds);

// "sent 120  received 118  lost 2".
std::string SampleCounts(long long sent, long long received, long long lost);

// "Parameter Reading... [########            ]  40 %  0:12 left": the progress line, no line end.
std::string ProgressLine(std::string_view label, double percent, std::string_view timeLeft);

}  // namespace CliFormat
