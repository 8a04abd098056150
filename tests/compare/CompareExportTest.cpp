// The comparison on paper (CSV, the report's page) and the drive's identity
// read that the report names.

#include <gtest/gtest.h>

#include "compare/CompareExport.h"
#include "compare/CompareTexts.h"
#include "compare/DriveIdentityRead.h"
#include "tests/compare/WireRig.h"

namespace {

using Strings = std::vector<std::string>;

// Splits on CRLF and keeps only text that one ends, so a missing final CRLF would drop the last
// row from the count.
Strings Lines(const std::string& text) {
    Strings lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Defaults on the left; on the right two values changed and one slot empty.
std::vector<CompareRow> ThreeDifferences() {
    StoreSet right = DefaultSet();
    right.Set(0, 5, "150");   // P0.04, a number
    right.Set(0, 6, "0010");  // P0.05, function bits
    right.Set(1, 1, "");      // P1.00, missing on the right
    // The defaults are the left side, so the emptied slot counts as missing on the right.
    return CompareSets(DefaultSet(), right);
}

TEST(CompareCsv, HeaderThenTheDifferingRowsUnderTheFilter) {
    const std::vector<CompareRow> rows = ThreeDifferences();
    // With the last argument true, only the differing rows are written; the call with false below
    // writes every row plus the header.
    const std::string csv = CompareCsv(rows, "Defaults", "File: a,b.pf", true);
    // The CSV starts with the UTF-8 byte order mark, which is cut off before splitting.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    const Strings lines = Lines(csv.substr(3));
    ASSERT_EQ(lines.size(), 4u);
    // The right label holds a comma, so it is quoted.
    EXPECT_EQ(lines[0], "Parameter,Name,Unit,Defaults,\"File: a,b.pf\",Verdict,Change");
    EXPECT_EQ(lines[1].substr(0, 6), "P0.04,");
    EXPECT_NE(lines[1].find(",150,different,"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].substr(0, 6), "P0.05,");
    EXPECT_NE(lines[2].find(CompareText::Arrow), std::string::npos) << "change in words";
    // The emptied right side leaves an empty field just before the verdict.
    EXPECT_NE(lines[3].find(",,only on the left,"), std::string::npos) << lines[3];
    EXPECT_EQ(Lines(CompareCsv(rows, "L", "R", false).substr(3)).size(), rows.size() + 1);
}

TEST(CompareReport, NamesTheDriveTheSourcesAndBothKindsOfDifference) {
    const std::vector<CompareRow> rows = ThreeDifferences();
    StoreSet reported = DefaultSet();
    reported.Set(0, 5, "150");
    // The page must escape "<new>" in the source label, and with one fact left empty here it must
    // show the firmware row as not read.
    const ReportFacts facts{"NQV 50W", "", "3", "2026-12-13", "Drive", "File: <new>.pf", "Drive"};
    // The third argument compares a reported set against the defaults, where only P0.04 differs,
    // while rows hold three differences between the two sides.
    const std::string page = ReportHtml(facts, rows, CompareSets(reported, DefaultSet()));
    for (const char* text :
         {"Commissioning report", "NQV 50W", "2026-12-13", "File: &lt;new&gt;.pf",
          "Parameters that differ from the defaults (Drive)", "Differences between the two sides",
          "P0.05", "P1.00"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_NE(page.find("<td>Firmware (VER)</td><td>not read</td>"), std::string::npos);
    // The section against the defaults lists the one value changed there.
    const std::size_t defaults = page.find(CompareText::ReportFromDefaults);
    const std::size_t between = page.find(CompareText::ReportBetweenSides);
    const std::string section = page.substr(defaults, between - defaults);
    EXPECT_NE(section.find("<td>P0.04</td>"), std::string::npos);
    EXPECT_EQ(section.find("<td>P0.05</td>"), std::string::npos);
}

TEST(CompareReport, SaysNoneWhereNothingDiffers) {
    const std::vector<CompareRow> same = CompareSets(DefaultSet(), DefaultSet());
    const std::string page = ReportHtml({}, same, same);
    std::size_t none = 0;
    // Moving one past each match counts every occurrence, and both sections must say none.
    for (std::size_t at = 0; (at = page.find("<p>none</p>", at)) != std::string::npos; ++at) ++none;
    EXPECT_EQ(none, 2u);
}

TEST(DriveIdentityRead, AsksForTypeThenVersionAndTheEngineKeepsThem) {
    WireRig rig;
    DriveIdentityRead read(rig.comm);
    read.Start();
    ASSERT_TRUE(rig.RunToEnd(read));
    // Type is asked first and version second, and the answers are kept on the engine that the read
    // was given.
    EXPECT_EQ(rig.Requests(), (Strings{"TYP", "VER"}));
    EXPECT_EQ(rig.comm.DriveMotorName, "NQV 50W");
    EXPECT_EQ(rig.comm.DriveVersion, "V1.20");
}

TEST(DriveIdentityRead, ASilentDriveEndsTheReadWithNothingKnown) {
    WireRig rig;
    rig.sim.SetFailure(FailureMode::Silent);
    DriveIdentityRead read(rig.comm);
    read.Start();
    // A silent drive still lets the read end; it leaves both identity fields empty and returns the
    // link to Idle.
    ASSERT_TRUE(rig.RunToEnd(read));
    EXPECT_EQ(rig.comm.DriveMotorName, "");
    EXPECT_EQ(rig.comm.DriveVersion, "");
    EXPECT_EQ(rig.comm.LinkState, Idle);
}

}  // namespace
