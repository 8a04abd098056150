/*
 * Compares value texts by the parameter's edit kind after trimming blanks, and flags numeric
 * values that fail to parse or lie outside the catalogue range.
 */
#include "compare/ValueMatch.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "parameters/BitFieldChoices.h"
#include "parameters/TrimBlanks.h"

namespace {

bool IsShortDigitText(std::string_view text) {
    return !text.empty() && text.size() <= 4 &&
           std::ranges::all_of(text, [](char c) { return DigitValue(c) >= 0; });
}

bool ComparesAsNumber(EditKind kind) {
    return IsNumeric(kind) || kind == EditKind::MonitorSelection;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole trimmed text must parse: "12x" gives nullopt, and so does a number too large for a
    // double.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool SameValue(const ParameterDef& def, std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    if (a == b) return true;
    if (ComparesAsNumber(def.editKind)) {
        const auto x = ReadNumber(a), y = ReadNumber(b);
        // If either side is not a number, texts that are already unequal after trimming count as
        // different.
        return x && y && *x == *y;
    }
    if (def.editKind == EditKind::BitFields && IsShortDigitText(a) && IsShortDigitText(b))
        return FourDigits(a) == FourDigits(b);
    return false;
}

bool OutOfRange(const ParameterDef& def, std::string_view value) {
    if (!IsNumeric(def.editKind) || TrimBlanks(value).empty()) return false;
    const auto number = ReadNumber(value);
    return !number || !InRange(def, *number);
}
