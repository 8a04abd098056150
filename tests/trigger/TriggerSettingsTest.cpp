/*
 * Checks TriggerSettings on its own, without a window: a table of settings, each with the exact
 * setup string TriggerSetupString must build and whether the level box is enabled, then the time
 * base that division and number give, then the range checks on the channel and source codes.
 */
#include <gtest/gtest.h>

#include "trigger/TriggerSettings.h"

namespace {

struct SetupCase {
    const char* name;
    TriggerSettings settings;
    const char* setup;
    bool levelEnabled;
};

TriggerSettings IoAlarmSource() {
    TriggerSettings s;
    s.channel2 = 3;
    s.ioSource = true;
    s.sourceEntry = 11;  // S-ALM
    s.division = 5;
    s.number = 10;
    s.positiveEdge = false;
    s.point = 5;
    s.level = 77;  // not sent: the level box is disabled
    return s;
}

TriggerSettings Levelled(int entry, bool io, int level) {
    TriggerSettings s;
    s.ioSource = io;
    s.sourceEntry = entry;
    s.level = level;
    // Division 99 and point 9 stay fixed, so only the source entry, the IO choice and the level
    // vary between these cases.
    s.division = 99;
    s.point = 9;
    return s;
}

// The level appears at the end of the string only when LevelEnabled holds, as with -150 and 9999;
// 77 and 5 never appear.
const SetupCase kCases[] = {
    {"StartValues", TriggerSettings{}, "00010000130110", true},
    {"IoAlarmSourceHasNoLevel", IoAlarmSource(), "0003112051025", false},
    {"NegativeLevel", Levelled(3, false, -150), "0001003993019-150", true},
    {"LastDataSourceHasNoLevel", Levelled(9, false, 5), "0001009993019", false},
    {"IoEntryBelowNineKeepsLevel", Levelled(8, true, 9999),
     "0001109993019"
     "9999",
     true},
};

class SetupStringTest : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupStringTest, ComposesThePiecesInOrder) {
    const SetupCase& c = GetParam();
    EXPECT_EQ(TriggerSetupString(c.settings), c.setup);
    EXPECT_EQ(c.settings.LevelEnabled(), c.levelEnabled);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Trigger, SetupStringTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerSettingsTest, TimeBaseFollowsDivisionAndNumber) {
    TriggerSettings s;
    EXPECT_DOUBLE_EQ(s.SampleSeconds(), 0.0002);
    EXPECT_DOUBLE_EQ(s.XSpan(), 0.06);
    s.division = 5;
    s.number = 10;
    EXPECT_DOUBLE_EQ(s.SampleSeconds(), 0.001);
    EXPECT_DOUBLE_EQ(s.XSpan(), 0.1);
}

// The list texts show in the window's tests; here the codes and their bounds.
TEST(TriggerSettingsTest, CodesAndTheirBounds) {
    EXPECT_EQ(ChannelCode(9), "09");
    EXPECT_EQ(SourceCode(false, 9), "009");
    EXPECT_EQ(SourceCode(true, 0), "101");
    EXPECT_EQ(SourceCode(true, 11), "112");
    // 12 is one past the last entry of the 12-entry IO list.
    EXPECT_THROW(SourceCode(true, 12), std::out_of_range);
    EXPECT_THROW(ChannelCode(-1), std::out_of_range);
}

}  // namespace
