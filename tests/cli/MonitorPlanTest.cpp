// The monitor command's items, named by list text or code, and its rows.
// (Apart from the comparison tests: the monitoring and parameter headers
// each have a kSlotCount of their own.)

#include <gtest/gtest.h>

#include "cli/CliOptions.h"
#include "cli/MonitorPlan.h"

TEST(MonitorPlanTest, MonitorItemsByListTextOrCode) {
    const std::vector<std::string> names{"속도피드백", "11", "토크명령"};
    const std::vector<MonitorItem> items = ResolveMonitorItems(names, false);
    EXPECT_EQ(ItemCodes(items), (std::vector<std::string>{"00", "11", "03"}));
    EXPECT_EQ(MonitorCsvHeader(items), "time,속도피드백 [RPM],DC-link전압 [V],토크명령 [%]");

    // The drive samples only the graph list's items.
    const std::vector<std::string> normal{"DC-link전압"};
    EXPECT_THROW(ResolveMonitorItems(normal, true), UsageError);
    const std::vector<std::string> unknown{"선택안함"}, twice{"00", "속도피드백"};
    EXPECT_THROW(ResolveMonitorItems(unknown, false), UsageError);
    EXPECT_THROW(ResolveMonitorItems(twice, false), UsageError);
}

TEST(MonitorPlanTest, PolledRowsTakeTheItemsFieldsAfterTheTime) {
    EXPECT_EQ(PolledRow(1.25, "12&-3.5&00FF", 2), "1.250,12,-3.5");
    EXPECT_THROW(PolledRow(0, "12", 2), std::exception);
}
