/*
 * Turns a change of a bit-field or selection parameter into readable lines of a label, from and
 * to, built by Line from the editing dialogs' choice names. ChangeInWords first drops empty sides,
 * values SameValue takes as equal and numeric kinds. It then hands the value to the bit-field,
 * motor or monitor wording by edit kind. When that wording finds no changed choice, one line of
 * the two trimmed texts stands instead.
 */
#include "compare/ChangeInWords.h"

#include "compare/CompareTexts.h"
#include "compare/ValueMatch.h"
#include "parameters/BitFieldChoices.h"
#include "parameters/MonitorSetting.h"
#include "parameters/MotorCode.h"
#include "parameters/TrimBlanks.h"

namespace {

using Lines = std::vector<std::string>;

std::string Line(std::string_view label, std::string_view from, std::string_view to) {
    std::string line(label);
    // An empty label gets no separator, so the fallback line holds only the two values and the
    // arrow.
    if (!line.empty()) line += CompareText::LabelSeparator;
    return line + std::string(from) + CompareText::Arrow + std::string(to);
}

std::string ShownOrNone(std::string_view text) {
    return text.empty() ? std::string(CompareText::NoValue) : std::string(text);
}

std::string ControlModeName(std::string_view value) {
    const int mode = ControlModeIndex(value);
    // A negative index means no known mode: the trimmed value is shown, or the no-value text when
    // it is blank.
    return mode < 0 ? ShownOrNone(TrimBlanks(value)) : ControlModes()[mode].label;
}

// The entry a character selects, or the character itself when no entry has its digit.
std::string ChoiceName(const BitFieldLayout& layout, std::string_view value, int k) {
    const int entry = ChosenEntry(layout, value, k);
    // k counts characters from 1. An unknown digit is shown as the Digit text followed by the
    // character itself.
    if (entry < 0) return CompareText::Digit + std::string(1, FourDigits(value)[k - 1]);
    return EntryName(layout.ForCharacter(k).entries[entry]);
}

Lines BitFieldWords(const ParameterDef& def, std::string_view from, std::string_view to) {
    // Code 0 is worded by control mode names under FunctionTitle(0) instead of by a bit-field
    // layout.
    if (def.code == 0) return {Line(FunctionTitle(0), ControlModeName(from), ControlModeName(to))};
    const BitFieldLayout* layout = FindBitFieldLayout(def.code);
    // With no layout there are no lines, and ChangeInWords then falls back to the raw texts.
    if (!layout) return {};
    const std::string a = FourDigits(from), b = FourDigits(to);
    Lines lines;
    // Top row of the dialog first: the units digit is the last character.
    for (int k = 4; k >= 1; --k) {
        // The characters are compared after FourDigits, so only positions that really differ give
        // a line, from k = 4 down.
        if (a[k - 1] == b[k - 1]) continue;
        lines.push_back(Line(layout->ForCharacter(k).label, ChoiceName(*layout, from, k),
                             ChoiceName(*layout, to, k)));
    }
    return lines;
}

Lines MotorWords(std::string_view from, std::string_view to) {
    const MotorChoice a = ReadMotorCode(from), b = ReadMotorCode(to);
    Lines lines;
    // Each of motor type, rated power and encoder gives a line only when it differs.
    if (a.type != b.type)
        lines.push_back(Line(CompareText::MotorType, SeriesName(a.type), SeriesName(b.type)));
    if (a.powerText != b.powerText)
        lines.push_back(
            Line(CompareText::RatedPower, ShownOrNone(a.powerText), ShownOrNone(b.powerText)));
    if (a.encoder != b.encoder)
        lines.push_back(Line(CompareText::Encoder, Encoders()[a.encoder].description,
                             Encoders()[b.encoder].description));
    return lines;
}

// The scale a monitor value carries after its item digit (the whole value for item 0).
std::string MonitorScale(std::string_view value) {
    value = TrimBlanks(value);
    // Leading zeros are stripped but one character always stays: "0050" gives "50" and "000" gives
    // "0".
    std::string_view scale =
        ReadMonitorItem(value) == 0 && value.size() < 5 ? value : value.substr(1);
    while (scale.size() > 1 && scale.front() == '0') scale.remove_prefix(1);
    return std::string(scale);
}

Lines MonitorWords(std::string_view from, std::string_view to) {
    const int a = ReadMonitorItem(from), b = ReadMonitorItem(to);
    Lines lines;
    if (a != b)
        lines.push_back(
            Line(CompareText::MonitorItem, MonitorItems()[a].name, MonitorItems()[b].name));
    const std::string scaleA = MonitorScale(from), scaleB = MonitorScale(to);
    if (scaleA != scaleB)
        lines.push_back(Line(CompareText::Scale, ShownOrNone(scaleA), ShownOrNone(scaleB)));
    return lines;
}

}  // namespace

std::string EntryName(std::string_view entry) {
    std::string_view rest = TrimBlanks(entry);
    std::size_t digits = 0;
    while (digits < rest.size() && DigitValue(rest[digits]) >= 0) ++digits;
    std::string_view after = TrimBlanks(rest.substr(digits));
    if (digits == 0 || after.empty() || after.front() != ':') return std::string(rest);
    after = TrimBlanks(after.substr(1));
    return after.empty() ? std::string(rest) : std::string(after);
}

std::vector<std::string> ChangeInWords(const ParameterDef& def, std::string_view from,
                                       std::string_view to) {
    if (TrimBlanks(from).empty() || TrimBlanks(to).empty() || SameValue(def, from, to)) return {};
    Lines lines;
    switch (def.editKind) {
        case EditKind::BitFields:
            lines = BitFieldWords(def, from, to);
            break;
        case EditKind::MotorSelection:
            lines = MotorWords(from, to);
            break;
        case EditKind::MonitorSelection:
            lines = MonitorWords(from, to);
            break;
        case EditKind::SpinInteger:
        case EditKind::SpinReal:
            // Numeric kinds return here, before the fallback line, so they never get one.
            return {};
    }
    // Texts that differ in a way no choice shows (a case, a stray character).
    if (lines.empty()) lines.push_back(Line("", TrimBlanks(from), TrimBlanks(to)));
    return lines;
}
