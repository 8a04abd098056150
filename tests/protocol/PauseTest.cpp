// The pause before a stream is asked again leaves the user interface running,
// so the engine must keep the link to itself meanwhile: nothing goes out and
// nothing times out until the pause ends, what the line brings is stray, and
// whatever takes the link over (another request, an abort, an abandon) ends
// the pause for good.

#include <gtest/gtest.h>

#include <functional>

#include "tests/protocol/EngineDoubles.h"

namespace {

const std::string kAck = Byte(Frame::ACK);
const std::string kMoreRequest = Frame::BuildRequest("MOR", "");

// A stream at time select 2 whose request was just answered "nothing new":
// the engine now waits 20 ms before it asks again.
struct PausedStream {
    EngineRig rig;
    RecordingMonitor monitor;

    PausedStream() {
        rig.hooks.pauseAtOnce = false;
        rig.comm.MonitorRef = &monitor;
        rig.comm.ActiveWindow = MonitoringActive;
        rig.comm.GraphTimeSelect = 2;
        rig.comm.PollDelayMs = 20;
        rig.comm.ContinuationKind = 2;
        rig.Send("MOR", "0212", AwaitData);
        rig.comm.HandleChunk(kAck);
    }
    TComm& comm() { return rig.comm; }
    std::size_t Written() const { return rig.port.written.size(); }
};

TEST(StreamPause, TheLinkStaysBusyAndQuietUntilThePauseEnds) {
    PausedStream s;
    EXPECT_EQ(s.rig.hooks.pausedMs, 20);
    EXPECT_TRUE(s.comm().Pausing());
    EXPECT_EQ(s.Written(), 1u);
    EXPECT_EQ(s.comm().LinkState, AwaitData);  // no window may take the link meanwhile
    EXPECT_FALSE(s.rig.hooks.timer);

    s.comm().HandleChunk(Reply("MOR1&2"));  // nothing was asked: stray, not the stream's
    for (int i = 0; i < TComm::kTimeoutTicks * 4; ++i) s.comm().HandleTimeout();
    EXPECT_EQ(s.monitor.streams, 0);
    EXPECT_EQ(s.comm().ResendCount, 0);
    EXPECT_EQ(s.Written(), 1u);
    EXPECT_EQ(s.comm().CommError, 0);

    s.rig.hooks.EndPause();
    ASSERT_EQ(s.Written(), 2u);
    EXPECT_EQ(s.rig.port.written[1], kMoreRequest);
    EXPECT_EQ(s.comm().SendData.Data, "");
    EXPECT_EQ(s.comm().LinkState, AwaitData);
    EXPECT_TRUE(s.rig.hooks.timer);
    EXPECT_FALSE(s.comm().Pausing());
    s.comm().HandleChunk(Reply("MOR1&2"));
    EXPECT_EQ(s.monitor.streams, 1);
}

TEST(StreamPause, WhatTakesTheLinkOverEndsThePauseForGood) {
    const struct {
        const char* name;
        std::function<void(TComm&)> takeOver;
        std::vector<std::string> written;  // after the stream's first request
    } cases[] = {
        {"another request",
         [](TComm& c) { c.Request("STS", ""); },
         {Frame::BuildRequest("STS", "")}},
        {"the window abandons the exchange", [](TComm& c) { c.AbandonExchange(); }, {}},
        {"an abort", [](TComm& c) { c.AbortExchange(); }, {}},
        {"a fresh port", [](TComm& c) { c.ForgetOwedReplies(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PausedStream s;
        c.takeOver(s.comm());
        EXPECT_FALSE(s.comm().Pausing());
        s.rig.hooks.EndPause();
        const std::vector<std::string> after(s.rig.port.written.begin() + 1,
                                             s.rig.port.written.end());
        EXPECT_EQ(after, c.written);
    }
}

// A pause cut short must not end the one that follows it early.
TEST(StreamPause, TheEndOfAnEarlierPauseDoesNotEndTheNextOne) {
    PausedStream s;
    std::function<void()> firstEnd = std::exchange(s.rig.hooks.pauseEnd, {});
    s.comm().AbandonExchange();
    s.comm().ContinuationKind = 2;
    s.rig.Send("MOR", "0212", AwaitData);
    s.comm().HandleChunk(kAck);
    ASSERT_TRUE(s.comm().Pausing());
    firstEnd();
    EXPECT_TRUE(s.comm().Pausing());
    EXPECT_EQ(s.Written(), 2u);
    s.rig.hooks.EndPause();
    EXPECT_EQ(s.Written(), 3u);
    EXPECT_EQ(s.rig.port.written.back(), kMoreRequest);
}

// The line went away during the pause: the request cannot go out, the user is
// told, and the link is free for what comes next rather than awaiting an
// answer nothing was sent for.
TEST(StreamPause, APauseThatEndsOnAClosedPortLeavesTheLinkFree) {
    PausedStream s;
    s.rig.port.open = false;
    s.rig.hooks.EndPause();
    EXPECT_EQ(s.Written(), 1u);
    EXPECT_EQ(s.rig.hooks.warnings, std::vector<std::string>{LinkText::PortClosed});
    EXPECT_EQ(s.comm().LinkState, Idle);
    EXPECT_EQ(s.comm().ContinuationKind, 0);
    EXPECT_FALSE(s.rig.hooks.timer);
}

}  // namespace
