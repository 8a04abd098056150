#pragma once
// Two parameter sets side by side: one row for each parameter of the
// catalogue, its values on both sides and a verdict, and for the coded
// parameters the changed choices in words. What a write-back of one side into
// the other would send follows from the rows.

#include <string>
#include <vector>

#include "parameters/Catalogue.h"
#include "store/StoreSet.h"

enum class Verdict { Equal, Different, OnlyLeft, OnlyRight, OutOfRange };
enum class Side { Left, Right };

struct CompareRow {
    const ParameterDef* def = nullptr;
    int group = 0, number = 0;
    std::string address;  // "005"
    std::string shown;    // "P0.05", as the editor shows it
    ValueText left, right;
    Verdict verdict = Verdict::Equal;
    bool leftOutOfRange = false, rightOutOfRange = false;
    std::vector<std::string> changes;  // left → right in words, coded parameters only

    bool Differs() const { return verdict != Verdict::Equal; }
    const ValueText& On(Side side) const { return side == Side::Left ? left : right; }
};

// The value of parameter group/number in a set (slot number + 1).
const ValueText& ValueOf(const StoreSet& set, int group, int number);

// The catalogue's defaults as a set: what INIT would leave in the drive.
StoreSet DefaultSet();

// One row per catalogue parameter, in code order.
std::vector<CompareRow> CompareSets(const StoreSet& left, const StoreSet& right);

// One line a parameter that differs between two sets read from drives, in
// words: "P1.00 시스템 게인: 50 → 77", the coded ones with their changed choices.
// A parameter neither set holds is left out.
std::vector<std::string> DifferenceLines(const StoreSet& older, const StoreSet& newer);

int CountDiffering(const std::vector<CompareRow>& rows);
// "7 of 84 differ".
std::string DifferCountText(const std::vector<CompareRow>& rows);
std::string VerdictText(Verdict verdict);

// A value bound for the drive: its address and its text as the source holds it.
struct WriteValue {
    std::string address;
    ValueText value;
    bool operator==(const WriteValue&) const = default;
};

// The values writing side `from` into the other side sends: each row where
// `from` has a value within range that the other side does not hold.
std::vector<WriteValue> ValuesToWrite(const std::vector<CompareRow>& rows, Side from);

// Pr-0.00 as the drive will hold it after that write: the value the final
// store sends, exactly as it stands.
ValueText FinalStoreValue(const std::vector<CompareRow>& rows, Side from);
