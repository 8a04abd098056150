// The step machines of the monitoring window against a link double: the
// start-up sequence, the TAT and ETC progress polls, the jog speed read and
// the manual offset steps.

#include <gtest/gtest.h>

#include "monitoring/Operations.h"
#include "monitoring/StartupSequence.h"
#include "tests/monitoring/LinkDouble.h"

namespace {

// Records each applied IO assignment as "parameter=value" and counts completion calls, so a test
// can check both what the sequence applied and that it finished exactly once.
struct WindowDouble : StartupSequence::IWindow {
    void ApplyIoAssignment(int parameter, const std::string& value) override {
        applied.push_back(std::to_string(parameter) + "=" + value);
    }
    void StartupComplete() override { ++completed; }
    std::vector<std::string> applied;
    int completed = 0;
};

// Ticks the sequence, answering every request at once with `value`.
std::vector<std::string> RunStartup(StartupSequence& sequence, LinkDouble& link,
                                    WindowDouble& window, int ticks) {
    // With freeAfterSend the link is free again right after each send, so each tick can hand out
    // the next request without waiting.
    link.freeAfterSend = true;
    // The loop stops at the first completion, so `ticks` is only an upper bound and the returned
    // list holds every request sent up to that point.
    for (int i = 0; i < ticks && window.completed == 0; ++i) sequence.Tick(link, window);
    return link.sent;
}

}  // namespace

TEST(StartupSequence, FirstRunReadsTheSignalAssignment) {
    StartupSequence sequence;
    LinkDouble link;
    link.value = "4321";
    WindowDouble window;
    const auto sent = RunStartup(sequence, link, window, 20);
    // The first run sends the four start-up requests with their codes, then one SET read for each
    // of parameters 5 to 11, seven in all, which matches the seven applied assignments checked
    // below.
    EXPECT_EQ(sent, (std::vector<std::string>{"LIV/6", "TYP/3", "VER/3", "STS/3", "SET005/3",
                                              "SET006/3", "SET007/3", "SET008/3", "SET009/3",
                                              "SET010/3", "SET011/3"}));
    ASSERT_EQ(window.applied.size(), 7u);
    EXPECT_EQ(window.applied.front(), "5=4321");
    EXPECT_EQ(window.applied.back(), "11=4321");
    EXPECT_EQ(window.completed, 1);
    // After the first run ReadIoAssignment is cleared and PollStep is back at 0, so a later run
    // begins again at LIV and skips the SET reads.
    EXPECT_FALSE(sequence.ReadIoAssignment);
    EXPECT_EQ(sequence.PollStep, 0);

    link.sent.clear();
    // The completion count must be reset, because RunStartup stops as soon as it sees a non-zero
    // count.
    window.completed = 0;
    // On the second run only the four start-up requests go out, with no SET005 to SET011.
    EXPECT_EQ(RunStartup(sequence, link, window, 20),
              (std::vector<std::string>{"LIV/6", "TYP/3", "VER/3", "STS/3"}));
}

TEST(StartupSequence, WaitsForTheAliveCheckAndTheFreeLink) {
    StartupSequence sequence;
    LinkDouble link;
    WindowDouble window;
    link.alive = false;
    sequence.Tick(link, window);  // LIV goes out; the link is busy
    // While the link is busy, a second tick sends nothing more.
    sequence.Tick(link, window);
    EXPECT_EQ(link.sent, std::vector<std::string>{"LIV/6"});
    link.free = true;  // the alive check timed out: free, not alive
    sequence.Tick(link, window);
    EXPECT_EQ(link.sent, std::vector<std::string>{"LIV/6"});
    // A free link that is not alive leaves the sequence at step 1 without sending TYP.
    EXPECT_EQ(sequence.PollStep, 1);
    link.alive = true;
    sequence.Tick(link, window);
    EXPECT_EQ(link.sent.back(), "TYP/3");
}

namespace {

// Runs a poll for up to `ticks` ticks; `answer(tick)` gives the reply to each poll.
std::optional<ProgressResult> RunPoll(ProgressPoll& poll, LinkDouble& link, int ticks,
                                      const std::function<std::string(int)>& answer,
                                      int* used = nullptr) {
    for (int tick = 0; tick < ticks; ++tick) {
        // A busy link stands for an outstanding request; freeing it and setting the value answers
        // that request on the next tick with `answer(tick)`.
        if (!link.free) {
            link.free = true;
            link.value = answer(tick);
        }
        if (auto result = poll.Tick(link)) {
            // `used` receives the number of ticks consumed, counted from 1.
            if (used) *used = tick + 1;
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace

TEST(ProgressPoll, AutoTuningReadsTheInertiaBeforeOk) {
    LinkDouble link;
    link.command = "TAT";
    link.data = "01";
    ProgressPoll poll;
    poll.Start(ProgressPoll::Kind::Tat);
    auto result = RunPoll(poll, link, 200, [&](int tick) {
        // The inertia read is a SET request, so its reply of "250" is what the poll reports as the
        // gain.
        if (link.command == "SET") return std::string("250");
        // The drive reports BSY for the first ten ticks and TOK after that.
        return std::string(tick < 10 ? "BSY" : "TOK");
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->succeeded);
    EXPECT_EQ(result->message, "Turning OK!!");
    EXPECT_EQ(result->gain, "250");
    EXPECT_EQ(link.sent.back(), "SET004/3");
    // The first request repeats the operation's own command with code 3, and the last one is the
    // SET004 inertia read.
    EXPECT_EQ(link.sent.front(), "TAT/3");  // polls keep the operation's code
}

TEST(ProgressPoll, TickLimits) {
    struct Case {
        ProgressPoll::Kind kind;
        const char* command;
        const char* code;
        int busyTicks;  // ticks before the drive reports TOK
        bool succeeds;
        const char* message;
    };
    // The number of busy ticks before TOK decides the result for each code. For example, ETC code
    // 11 succeeds as "Back Up OK!!" after 30 busy ticks but fails after 60, and code 12 succeeds
    // after 30 but fails after 45.
    const Case cases[] = {
        {ProgressPoll::Kind::Tat, "TAT", "03", 90, true, "Turning OK!!"},
        {ProgressPoll::Kind::Tat, "TAT", "07", 120, false, "Turning Error... "},
        {ProgressPoll::Kind::Etc, "ETC", "10", 120, true, "Reset OK!!"},  // 6 s ABS reset
        {ProgressPoll::Kind::Etc, "ETC", "11", 60, false,
         "Reset Error... or Short Time. "},  // 3 s backup
        {ProgressPoll::Kind::Etc, "ETC", "11", 30, true, "Back Up OK!!"},
        {ProgressPoll::Kind::Etc, "ETC", "12", 30, true, "Init OK!!"},
        {ProgressPoll::Kind::Etc, "ETC", "12", 45, false, "Reset Error... or Short Time. "},
    };
    for (const Case& c : cases) {
        LinkDouble link;
        link.command = c.command;
        link.data = c.code;
        ProgressPoll poll;
        poll.Start(c.kind);
        // The 400-tick bound is long enough for every case in the table to end.
        auto result = RunPoll(poll, link, 400, [&](int tick) {
            return std::string(tick < c.busyTicks ? "BSY" : "TOK");
        });
        ASSERT_TRUE(result) << c.code;
        EXPECT_EQ(result->succeeded, c.succeeds) << c.code << " after " << c.busyTicks;
        EXPECT_EQ(result->message, c.message) << c.code;
    }
}

TEST(ProgressPoll, OtherWordsSendNothing) {
    LinkDouble link;
    link.command = "ETC";
    link.data = "12";
    // "ERR" is neither BSY nor TOK.
    link.value = "ERR";
    ProgressPoll poll;
    poll.Start(ProgressPoll::Kind::Etc);
    // With that reply the tick gives no result and sends no request.
    EXPECT_FALSE(poll.Tick(link));
    EXPECT_TRUE(link.sent.empty());
}

TEST(JogSpeedRead, ReadsPr201OrGivesUp) {
    LinkDouble link;
    JogSpeedRead read;
    // The first tick only sends the PR201 read and returns no result.
    EXPECT_FALSE(read.Tick(link));
    EXPECT_EQ(link.sent, std::vector<std::string>{"SET201/3"});
    link.free = true;
    link.value = "750";
    auto result = read.Tick(link);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->speed, 750);

    // A value that is no number is a failed read.
    LinkDouble odd;
    JogSpeedRead garbled;
    garbled.Tick(odd);
    odd.free = true;
    odd.value = "5x";
    result = garbled.Tick(odd);
    ASSERT_TRUE(result);
    // The speed is an optional that stays empty when the reply does not parse as a number.
    EXPECT_FALSE(result->speed);
}

// However long the reply takes (a loaded machine, the engine's resends), the
// read waits for it; only a free link without a value counts towards giving up.
TEST(JogSpeedRead, WaitsForALateReplyAndGivesUpOnlyOnAFreeLink) {
    LinkDouble link;
    JogSpeedRead read;
    // While the link stays busy, no number of ticks gives a result or resends the request.
    for (int tick = 0; tick < 200; ++tick) ASSERT_FALSE(read.Tick(link)) << tick;
    EXPECT_EQ(link.sent.size(), 1u);
    link.free = true;
    link.value = "1200";
    const auto late = read.Tick(link);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->speed, 1200);

    LinkDouble empty;
    JogSpeedRead unanswered;
    unanswered.Tick(empty);
    // A free link with no value is the only state that counts towards giving up.
    empty.free = true;  // a reply without a value
    int ticks = 0;
    std::optional<JogSpeedRead::Result> end;
    while (!end && ticks < 50) {
        end = unanswered.Tick(empty);
        ++ticks;
    }
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->speed);
    // The read gives up on exactly the kGiveUpTicks-th such tick and never resends the request.
    EXPECT_EQ(ticks, JogSpeedRead::kGiveUpTicks);
    EXPECT_EQ(empty.sent.size(), 1u);
}

TEST(JogSpeedRead, ALinkBusyWithAnotherExchangeDelaysTheRequest) {
    LinkDouble link;
    link.free = false;
    JogSpeedRead read;
    // The request waits until the link is free, and no ticks are spent sending.
    for (int tick = 0; tick < 30; ++tick) ASSERT_FALSE(read.Tick(link));
    EXPECT_TRUE(link.sent.empty());
    link.free = true;
    EXPECT_FALSE(read.Tick(link));
    EXPECT_EQ(link.sent, std::vector<std::string>{"SET201/3"});
}

TEST(ManualOffset, StepsAndPolls) {
    struct Case {
        bool speed;
        int mode;
        const char* sent;
    };
    // The speed flag together with the mode chooses the TMN code: modes 2 to 4 differ by flag, and
    // mode 5 sends TMN07 either way. Mode 1 sends MDM00 or MDM03 depending on the flag.
    const Case cases[] = {
        {true, 2, "TMN02/2"},  {true, 3, "TMN01/2"},  {true, 4, "TMN03/2"},  {true, 5, "TMN07/2"},
        {false, 2, "TMN05/2"}, {false, 3, "TMN04/2"}, {false, 4, "TMN06/2"}, {false, 5, "TMN07/2"},
        {true, 1, "MDM00/3"},  {false, 1, "MDM03/3"},
    };
    for (const Case& c : cases) {
        LinkDouble link;
        ManualOffset offset;
        offset.OffsetMode = c.mode;
        // The third argument is always the opposite of the speed flag.
        offset.Tick(link, c.speed, !c.speed);
        EXPECT_EQ(link.sent, std::vector<std::string>{c.sent}) << c.mode;
        // Every step puts OffsetMode back to 1, so the next tick polls instead of stepping again.
        EXPECT_EQ(offset.OffsetMode, 1);
    }
}

TEST(ManualOffset, DisplayFollowsThePolledValue) {
    LinkDouble link;
    link.freeAfterSend = true;
    ManualOffset offset;
    offset.OffsetMode = 1;
    // This tick sends the poll but returns nothing, even though the link holds "0".
    EXPECT_FALSE(offset.Tick(link, false, true));  // nothing read yet: display keeps its value
    EXPECT_EQ(link.value, "0");
    link.value = "-12.5";
    // The next tick parses the polled text, negative decimals included.
    EXPECT_EQ(offset.Tick(link, false, true), -12.5);
    link.free = false;
    EXPECT_FALSE(offset.Tick(link, false, true));
    // Only the two earlier ticks sent anything; the tick on the busy link sent nothing.
    EXPECT_EQ(link.sent.size(), 2u);  // a busy link gets nothing
}
