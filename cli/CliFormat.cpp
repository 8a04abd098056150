/*
 * Builds the text that the command-line tool prints, as plain strings with no line ends. A
 * comparison row is shown either as a plain line, with trimmed values and a placeholder for a
 * blank side, or as CSV with the values untouched; both CSV functions go through CsvLine, which
 * quotes each field with CsvField. The remaining functions format alarm rows, padded label/value
 * lines, seconds, sample counts and a fixed-width progress bar.
 */
#include "cli/CliFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compare/CompareTexts.h"
#include "compare/Comparison.h"
#include "parameters/TrimBlanks.h"

namespace CliFormat {

namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kInfoLabelWidth = 10;

// A value that is empty or only blanks shows as CompareText::NoValue, so a blank side is still
// visible in the plain line.
std::string Shown(const ValueText& value) {
    const std::string_view trimmed = TrimBlanks(value);
    return trimmed.empty() ? std::string(CompareText::NoValue) : std::string(trimmed);
}

}  // namespace

std::string CompareLine(const CompareRow& row, std::string_view leftLabel,
                        std::string_view rightLabel) {
    return row.shown + "  " + std::string(leftLabel) + " " + Shown(row.left) + "  " +
           std::string(rightLabel) + " " + Shown(row.right);
}

std::string CompareCsvHeader(std::string_view leftLabel, std::string_view rightLabel) {
    const std::string fields[] = {"parameter", std::string(leftLabel), std::string(rightLabel)};
    return CsvLine(fields);
}

// Values as they stand, so a file's blanks survive the trip through CSV.
std::string CompareCsvLine(const CompareRow& row) {
    const std::string fields[] = {row.shown, row.left, row.right};
    return CsvLine(fields);
}

// Fields with leading or trailing blanks are quoted too, so readers that trim unquoted fields keep
// those blanks. Inside quotes each quote is doubled: a"b becomes "a""b". Empty text is returned as
// it is.
std::string CsvField(std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string CsvLine(std::span<const std::string> fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += CsvField(fields[i]);
    }
    return line;
}

std::string AlarmLine(int row, std::string_view code, std::string_view name) {
    return std::to_string(row) + "  " + std::string(code) + "  " + std::string(name);
}

std::string InfoLine(std::string_view label, std::string_view value) {
    std::string line(label);
    // The label is padded to 10 columns, but always gets at least one blank after it: "motor"
    // fills 10 characters, and a 10-character label becomes 11.
    line.resize(std::max(kInfoLabelWidth, line.size() + 1), ' ');
    return line + std::string(value);
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string SampleCounts(long long sent, long long received, long long lost) {
    return "sent " + std::to_string(sent) + "  received " + std::to_string(received) + "  lost " +
           std::to_string(lost);
}

std::string ProgressLine(std::string_view label, double percent, std::string_view timeLeft) {
    // The clamp keeps `filled` between 0 and kBarWidth, so neither padding string can get a
    // negative size.
    percent = std::clamp(percent, 0.0, 100.0);
    // For example, 40 % fills floor(40 * 30 / 100) = 12 marks followed by 18 blanks.
    const int filled = static_cast<int>(std::floor(percent * kBarWidth / 100.0));
    std::string line(label);
    line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] ";
    char number[16];
    // The width of 3 right-aligns the whole percent, so " 40 %" and "100 %" take the same room and
    // the line keeps its length as it is redrawn.
    std::snprintf(number, sizeof number, "%3d %%", static_cast<int>(std::floor(percent)));
    line += number;
    if (!timeLeft.empty()) line += "  " + std::string(timeLeft) + " left";
    return line;
}

}  // namespace CliFormat
