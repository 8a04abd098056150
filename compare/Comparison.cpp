/*
 * Lines up two parameter sets one catalogue parameter at a time. Each row takes both values from
 * the same slot, marks each side out of range, judges the pair and lists the coded changes.
 * Difference lines, counts and verdict texts are all read from those rows. The write-back helpers
 * reuse one per-row test, so the list of values to send and the final Pr-0.00 value agree on which
 * side's value the drive ends up holding.
 */
#include "compare/Comparison.h"

#include <algorithm>

#include "compare/ChangeInWords.h"
#include "compare/CompareTexts.h"
#include "compare/ValueMatch.h"
#include "parameters/TrimBlanks.h"

namespace {

// Order decides the verdict: a blank side facing a non-blank one is judged first, so left "  "
// against right "50" is OnlyRight even when 50 is out of range. Two blank sides fall through to
// SameValue and come out Equal.
Verdict Judge(const CompareRow& row) {
    const bool hasLeft = !TrimBlanks(row.left).empty(), hasRight = !TrimBlanks(row.right).empty();
    if (hasLeft != hasRight) return hasLeft ? Verdict::OnlyLeft : Verdict::OnlyRight;
    if (row.leftOutOfRange || row.rightOutOfRange) return Verdict::OutOfRange;
    return SameValue(*row.def, row.left, row.right) ? Verdict::Equal : Verdict::Different;
}

CompareRow MakeRow(const ParameterDef& def, const StoreSet& left, const StoreSet& right) {
    CompareRow row;
    row.def = &def;
    row.group = GroupOf(def.code);
    row.number = NumberOf(def.code);
    row.address = ParameterAddress(row.group, row.number);
    row.shown = DisplayNumber(row.group, row.number);
    row.left = ValueOf(left, row.group, row.number);
    row.right = ValueOf(right, row.group, row.number);
    row.leftOutOfRange = OutOfRange(def, row.left);
    row.rightOutOfRange = OutOfRange(def, row.right);
    // Judge reads both out-of-range flags, so it must run after the two lines above have set them.
    row.verdict = Judge(row);
    row.changes = ChangeInWords(def, row.left, row.right);
    return row;
}

Side Other(Side side) {
    return side == Side::Left ? Side::Right : Side::Left;
}

// A value goes when it is there, within range, and not what the other side holds.
bool GoesToDrive(const CompareRow& row, Side from) {
    const ValueText& value = row.On(from);
    const bool outOfRange = from == Side::Left ? row.leftOutOfRange : row.rightOutOfRange;
    return !TrimBlanks(value).empty() && !outOfRange &&
           !SameValue(*row.def, value, row.On(Other(from)));
}

}  // namespace

// Sets keep parameter number n in slot n + 1, so P0.00 lives in slot 1; DefaultSet writes with the
// same offset.
const ValueText& ValueOf(const StoreSet& set, int group, int number) {
    return set.At(group, number + 1);
}

StoreSet DefaultSet() {
    StoreSet set;
    for (const ParameterDef& def : AllParameters())
        set.Set(GroupOf(def.code), NumberOf(def.code) + 1, def.defaultValue);
    return set;
}

std::vector<CompareRow> CompareSets(const StoreSet& left, const StoreSet& right) {
    std::vector<CompareRow> rows;
    for (const ParameterDef& def : AllParameters()) rows.push_back(MakeRow(def, left, right));
    return rows;
}

std::vector<std::string> DifferenceLines(const StoreSet& older, const StoreSet& newer) {
    std::vector<std::string> lines;
    for (const CompareRow& row : CompareSets(older, newer)) {
        // Any verdict but Equal counts, so OnlyLeft, OnlyRight and OutOfRange rows get a line too.
        if (!row.Differs()) continue;
        const auto shown = [](const ValueText& value) {
            return value.empty() ? std::string(CompareText::NoValue)
                                 : std::string(TrimBlanks(value));
        };
        std::string line = row.shown + " " + row.def->name + CompareText::LabelSeparator +
                           shown(row.left) + CompareText::Arrow + shown(row.right);
        for (const std::string& change : row.changes) line += " (" + change + ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

int CountDiffering(const std::vector<CompareRow>& rows) {
    return static_cast<int>(std::ranges::count_if(rows, &CompareRow::Differs));
}

std::string DifferCountText(const std::vector<CompareRow>& rows) {
    return std::to_string(CountDiffering(rows)) + CompareText::CountOf +
           std::to_string(rows.size()) + CompareText::CountDiffer;
}

std::string VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Equal:
            return CompareText::Equal;
        case Verdict::Different:
            return CompareText::Different;
        case Verdict::OnlyLeft:
            return CompareText::OnlyLeft;
        case Verdict::OnlyRight:
            return CompareText::OnlyRight;
        case Verdict::OutOfRange:
            return CompareText::OutOfRange;
    }
    return {};
}

std::vector<WriteValue> ValuesToWrite(const std::vector<CompareRow>& rows, Side from) {
    std::vector<WriteValue> values;
    for (const CompareRow& row : rows)
        if (GoesToDrive(row, from)) values.push_back({row.address, row.On(from)});
    return values;
}

ValueText FinalStoreValue(const std::vector<CompareRow>& rows, Side from) {
    const auto first =
        std::ranges::find(rows, 0, [](const CompareRow& row) { return row.def->code; });
    if (first == rows.end()) return {};
    // When `from` would send its own value, the drive keeps that value; otherwise the other side's
    // value stays, e.g. a blank left value gives the right one.
    return first->On(GoesToDrive(*first, from) ? from : Other(from));
}
