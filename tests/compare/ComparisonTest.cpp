// Rows, verdicts and the values a write-back would send.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "compare/Comparison.h"
#include "compare/ValueMatch.h"
#include "store/ParameterFile.h"

namespace {

// Every code a case uses must be in the catalogue, because the result of FindParameter is
// dereferenced without a check.
const ParameterDef& Def(int code) {
    return *FindParameter(code);
}

// One pair of texts for one parameter code, with whether the two must count as the same value.
struct SameCase {
    int code;
    const char* a;
    const char* b;
    bool same;
};

class SameValueTest : public testing::TestWithParam<SameCase> {};

TEST_P(SameValueTest, ComparesAsTheDriveReads) {
    const SameCase& c = GetParam();
    // The pair is checked in both orders, so SameValue must also be symmetric; the second check
    // reports only "not symmetric".
    EXPECT_EQ(SameValue(Def(c.code), c.a, c.b), c.same) << c.code << " '" << c.a << "' '" << c.b;
    EXPECT_EQ(SameValue(Def(c.code), c.b, c.a), c.same) << "not symmetric";
}

// Code 4 compares as a number, so "12" and "12.0" match, as do surrounding spaces and a trailing
// zero. Code 104 treats "-0" as 0, compares non-numbers as exact, case-sensitive text, and does
// not read "12x" as 12. Codes 6 and 512 ignore a leading zero, but "30500" is not "500". Code 1
// ignores surrounding spaces but not case. For code 0, empty and all-space text match.
INSTANTIATE_TEST_SUITE_P(
    Values, SameValueTest,
    testing::Values(SameCase{4, "12", "12.0", true}, SameCase{4, " 12 ", "12", true},
                    SameCase{4, "150.5", "150.50", true}, SameCase{4, "12", "12.5", false},
                    SameCase{104, "-0", "0", true}, SameCase{104, "1000", "100", false},
                    SameCase{104, "abc", "abc", true}, SameCase{104, "abc", "ABC", false},
                    SameCase{104, "12x", "12", false}, SameCase{6, "765", "0765", true},
                    SameCase{6, "765", "0766", false}, SameCase{5, "12345", "1234", false},
                    SameCase{1, "10A53", " 10A53 ", true}, SameCase{1, "10A53", "10a53", false},
                    SameCase{512, "500", "0500", true}, SameCase{512, "500", "30500", false},
                    SameCase{0, "", "   ", true}));

// One row's left and right text, with the verdict that row must get.
struct VerdictCase {
    int code;
    const char* left;
    const char* right;
    Verdict verdict;
};

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, JudgesOneRow) {
    const VerdictCase& c = GetParam();
    // Both sides start from the defaults, so the one slot set here is the only possible
    // difference; the slot is one past the parameter number, as in P0.04 being slot 5 of group 0.
    StoreSet left = DefaultSet(), right = DefaultSet();
    left.Set(GroupOf(c.code), NumberOf(c.code) + 1, c.left);
    right.Set(GroupOf(c.code), NumberOf(c.code) + 1, c.right);
    const auto rows = CompareSets(left, right);
    const auto row =
        std::ranges::find(rows, c.code, [](const CompareRow& r) { return r.def->code; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->verdict, c.verdict) << c.code << " '" << c.left << "' '" << c.right << "'";
    // Every row that is not Equal counts as differing, including OnlyLeft, OnlyRight and
    // OutOfRange, so the count is 1 exactly when this row is not Equal.
    EXPECT_EQ(CountDiffering(rows), c.verdict == Verdict::Equal ? 0 : 1);
}

// Blank or all-space text counts as missing, so "0" against "" is OnlyLeft and two empty sides are
// Equal. A value out of range on either side gives OutOfRange, even when both sides are the same
// ("19" and "19" for code 510). Text that is not a number, like "abc" for code 406, is out of
// range too.
INSTANTIATE_TEST_SUITE_P(Rows, VerdictTest,
                         testing::Values(VerdictCase{4, "100", "100.0", Verdict::Equal},
                                         VerdictCase{4, "100", "150.5", Verdict::Different},
                                         VerdictCase{5, "4321", "4328", Verdict::Different},
                                         VerdictCase{204, "0", "", Verdict::OnlyLeft},
                                         VerdictCase{204, "  ", "0", Verdict::OnlyRight},
                                         VerdictCase{204, "", "", Verdict::Equal},
                                         VerdictCase{4, "6000.1", "100", Verdict::OutOfRange},
                                         VerdictCase{200, "100", "99", Verdict::OutOfRange},
                                         VerdictCase{510, "19", "19", Verdict::OutOfRange},
                                         VerdictCase{406, "-100", "-100", Verdict::Equal},
                                         VerdictCase{406, "abc", "0", Verdict::OutOfRange},
                                         VerdictCase{1, "10A53", "10A53 ", Verdict::Equal}));

TEST(Comparison, OneRowPerCatalogueParameterInCodeOrder) {
    const auto rows = CompareSets(DefaultSet(), DefaultSet());
    // The catalogue has 84 parameters, and each one yields exactly one row, even when both sides
    // are equal.
    ASSERT_EQ(rows.size(), AllParameters().size());
    EXPECT_EQ(rows.size(), 84u);
    // Row 5 is P0.05: rows follow code order, and the address is the code written with three
    // digits.
    EXPECT_EQ(rows[5].shown, "P0.05");
    EXPECT_EQ(rows[5].address, "005");
    EXPECT_EQ(rows[5].def->name, "입력신호할당1");
    EXPECT_EQ(rows.back().shown, "P6.15");
    EXPECT_EQ(DifferCountText(rows), "0 of 84 differ");
}

TEST(Comparison, DefaultsSideHoldsTheCatalogueDefaultsAndNothingElse) {
    const StoreSet defaults = DefaultSet();
    // Only positions that have a catalogue parameter hold a default; any other position reads back
    // as empty.
    EXPECT_EQ(ValueOf(defaults, 0, 6), "765");
    EXPECT_EQ(ValueOf(defaults, 5, 13), "30500");
    EXPECT_EQ(ValueOf(defaults, 0, 14), "");  // a slot without a row
    EXPECT_EQ(ValueOf(defaults, 6, 19), "");
}

TEST(Comparison, CountsEveryRowThatIsNotEqual) {
    StoreSet drive = DefaultSet(), file = DefaultSet();
    file.Set(0, 5, "150");     // P0.04
    file.Set(1, 1, "");        // P1.00 missing in the file
    file.Set(4, 7, "-101");    // P4.06 out of range
    drive.Set(2, 2, "500.0");  // P2.01, the same number
    // P0.04 is different, P1.00 is OnlyLeft and P4.06 is OutOfRange, which makes 3. P2.01 "500.0"
    // equals its default as a number, so it is not counted.
    EXPECT_EQ(DifferCountText(CompareSets(drive, file)), "3 of 84 differ");
}

// A parameter file as the store writes it: 140 lines of CR LF, or any other count.
StoreSet LoadLines(const QTemporaryDir& dir, const std::vector<std::string>& lines) {
    const QString path = dir.filePath("set.pf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Each line is followed by CR LF, the way the store writes its files.
    for (const std::string& line : lines) file.write((line + "\r\n").c_str());
    file.close();
    StoreSet set;
    // Load must succeed for any line count, not only the full one.
    EXPECT_TRUE(ParameterFile::Load(path, set).Ok());
    return set;
}

std::vector<std::string> DefaultLines() {
    const StoreSet defaults = DefaultSet();
    std::vector<std::string> lines;
    // One line per store value, StoreSet::kValues of them, in the order the file keeps them.
    for (int n = 0; n < StoreSet::kValues; ++n) lines.push_back(defaults.InFileOrder(n));
    return lines;
}

TEST(Comparison, FileWithShortLinesOrMoreThan140AgainstDefaults) {
    QTemporaryDir dir;
    std::vector<std::string> lines = DefaultLines();
    lines.resize(25);  // group 0 and Pr-1.00 .. Pr-1.04
    const auto shortRows = CompareSets(LoadLines(dir, lines), DefaultSet());
    // 84 rows less the 14 of group 0 and the 5 of group 1 the file still has.
    EXPECT_EQ(CountDiffering(shortRows), 84 - 14 - 5);
    EXPECT_EQ(shortRows[20].verdict, Verdict::OnlyRight);

    lines = DefaultLines();
    lines[4] = " 150 ";
    // Lines beyond the store's values are ignored, so the twelve extra "999" lines add no
    // difference.
    for (int extra = 0; extra < 12; ++extra) lines.push_back("999");
    const auto longRows = CompareSets(LoadLines(dir, lines), DefaultSet());
    EXPECT_EQ(DifferCountText(longRows), "1 of 84 differ");
    // The left side keeps the text as loaded, with its spaces; only the comparison looks past
    // them.
    EXPECT_EQ(longRows[4].left, " 150 ");
}

TEST(Comparison, WriteBackSendsTheSourcesDifferingValuesOnly) {
    StoreSet drive = DefaultSet(), file = DefaultSet();
    file.Set(0, 5, "150");    // different
    file.Set(0, 6, "4328");   // different, coded
    drive.Set(1, 2, "");      // only in the file (the drive left it empty)
    file.Set(1, 3, "");       // only on the drive: nothing to send
    file.Set(2, 1, "50");     // out of range in the file: not sent
    file.Set(2, 2, "500.0");  // the same number
    const auto rows = CompareSets(drive, file);
    // Only Different rows and rows present only on the source side are sent, with the source's
    // text, in address order. P1.01 is empty on the drive, so it gets the file's "100". Rows that
    // are OnlyLeft, OutOfRange or equal as numbers are left out.
    const std::vector<WriteValue> expected{{"004", "150"}, {"005", "4328"}, {"101", "100"}};
    EXPECT_EQ(ValuesToWrite(rows, Side::Right), expected);
    EXPECT_EQ(FinalStoreValue(rows, Side::Right), "1");
}

TEST(Comparison, FinalStoreTakesPr000FromTheSourceWhenItGoes) {
    StoreSet drive = DefaultSet(), file = DefaultSet();
    file.Set(0, 1, " 2 ");
    const auto rows = CompareSets(drive, file);
    // P0.00 is address "000". When it differs, it is both written and used as the final store
    // value, with its text unchanged.
    EXPECT_EQ(ValuesToWrite(rows, Side::Right), (std::vector<WriteValue>{{"000", " 2 "}}));
    EXPECT_EQ(FinalStoreValue(rows, Side::Right), " 2 ");
    // Taking the left side as the source gives the drive's own P0.00, which is the default "1".
    EXPECT_EQ(FinalStoreValue(rows, Side::Left), "1");
}

TEST(ValueMatch, ReadsWholeNumbersOnly) {
    // Spaces around the number are allowed, but inner spaces, empty text and a hex prefix are not
    // read.
    EXPECT_EQ(ReadNumber(" 12.5 "), 12.5);
    EXPECT_EQ(ReadNumber("-5000"), -5000);
    EXPECT_FALSE(ReadNumber("12 5"));
    EXPECT_FALSE(ReadNumber(""));
    EXPECT_FALSE(ReadNumber("0x10"));
}

}  // namespace
