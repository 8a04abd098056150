// What vrx5-cli prints: comparison lines and CSV, CSV quoting, the progress line.

#include <gtest/gtest.h>

#include "cli/CliFormat.h"
#include "compare/Comparison.h"

namespace {

// Finds the row whose shown name matches, such as "P1.00", and throws std::out_of_range naming it
// when no row has it, so the test fails instead of going on with no row.
const CompareRow& RowOf(const std::vector<CompareRow>& rows, const std::string& shown) {
    for (const CompareRow& row : rows)
        if (row.shown == shown) return row;
    throw std::out_of_range(shown);
}

}  // namespace

TEST(CliFormatTest, CompareLinesShowBothSidesTrimmedAndNoneForEmpty) {
    StoreSet drive = DefaultSet(), file = DefaultSet();
    drive.Set(1, 1, "100");
    file.Set(1, 1, " 250 ");
    file.Set(2, 3, "");
    // Set counts the slot from 1 while the shown name counts from 0, so Set(1, 1) becomes row
    // "P1.00" and Set(2, 3) becomes row "P2.02".
    const std::vector<CompareRow> rows = CompareSets(drive, file);
    EXPECT_EQ(CliFormat::CompareLine(RowOf(rows, "P1.00"), "drive", "file"),
              "P1.00  drive 100  file 250");
    // The drive side keeps its default value, and the emptied file slot prints as "(none)".
    EXPECT_EQ(CliFormat::CompareLine(RowOf(rows, "P2.02"), "drive", "file"),
              "P2.02  drive " + drive.At(2, 3) + "  file (none)");
    EXPECT_EQ(CliFormat::CompareCsvHeader("defaults", "file"), "parameter,defaults,file");
    // CSV keeps the file's blanks, quoted.
    EXPECT_EQ(CliFormat::CompareCsvLine(RowOf(rows, "P1.00")), "P1.00,100,\" 250 \"");
}

TEST(CliFormatTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" lead", "\" lead\""},
        {"속도피드백", "속도피드백"},
    };
    // A field is quoted only for a comma, a double quote, a line break or a leading blank, and
    // inner quotes are doubled; empty and non-ASCII text stay bare.
    for (const auto& [text, field] : cases) EXPECT_EQ(CliFormat::CsvField(text), field) << text;
}

TEST(CliFormatTest, ProgressLineFillsTheBarAndSaysTimeLeft) {
    // The bar is 30 wide, so 50 % fills 15 '#' and leaves 15 blanks; the percentage is padded to
    // three places.
    EXPECT_EQ(CliFormat::ProgressLine("reading", 50, "0:12"),
              "reading [###############               ]  50 %  0:12 left");
    // 150 is clamped to 100 with a full bar, and an empty time drops the "left" part entirely.
    EXPECT_EQ(CliFormat::ProgressLine("x", 150, ""), "x [##############################] 100 %");
    EXPECT_EQ(CliFormat::SampleCounts(10, 9, 1), "sent 10  received 9  lost 1");
}
