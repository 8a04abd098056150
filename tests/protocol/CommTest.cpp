/*
 * Drives the protocol engine TComm through recorded exchanges: an EngineRig records the frames
 * written to its port and what the hooks got (status, warnings, LED, timer, pauses), and test
 * readers and monitors record what the engine calls on them. Table cases send a command in a
 * chosen awaited state, feed reply chunks through HandleChunk, and check the link state, error
 * code, status text, frames written, continuation steps and decoded data. The time-out tests call
 * HandleTimeout tick by tick to check the resend schedule, the resend budget kept across exchanges
 * and the quiet guard before a new send. The last test follows TickWouldFindLinkBusy through send,
 * partial reply, resend, abort and pause.
 */
#include <gtest/gtest.h>

#include <optional>

#include "protocol/Comm.h"
#include "tests/protocol/EngineDoubles.h"

namespace {

using namespace LinkText;

// One-byte strings of the control bytes, so a case can feed one as a chunk or append it to a
// reply.
const std::string kAck = Byte(Frame::ACK), kNak = Byte(Frame::NAK), kRs = Byte(Frame::RS),
                  kGs = Byte(Frame::GS), kUs = Byte(Frame::US);

// One exchange: the caller sends `command`, waits in `state`, and `chunks` arrive.
struct EngineCase {
    // Used as the instance name, so each must be a unique test identifier.
    const char* name;
    // The awaited state Send leaves the engine in before any chunk arrives.
    std::uint8_t state;
    std::string command;
    std::vector<std::string> chunks;
    // expectations
    std::uint8_t linkState;
    // Expected CommError: 1 for link or frame failures, the drive's code when a well-formed error
    // reply is read (21, 5, 10), or 2 when the value's decoder throws.
    int commError;
    // Expected status text from the hooks; empty means none was shown.
    std::string status;
    int frames = 1;  // frames written in all
    int steps = 0;   // continuation steps run
    // Expected ReadData.Data, or no check when unset; the test seeds it with "old", so "old" means
    // the reply left it alone.
    std::optional<std::string> readData = std::nullopt;
    // Expected TransferOk; it is seeded to 1, so 0 means the exchange counted as failed.
    int transferOk = 1;
    // set-up
    int continuation = 0;
    // Nonzero lets an ACK to a polling command poll again (5 in AckWhilePollingOnPollsAgain); with
    // 0 the same ACK is a packet error.
    int graphTimeSelect = 0;
    // Passed to the reader as sendNext: how many further requests its continuation step sends, so
    // ContinuationChain with 1 writes 2 frames.
    int moreReads = 0;
};

// The first five bytes of a frame; fed alone they leave the engine in AwaitRest, waiting for the
// rest.
std::string FrameStart(const std::string& frame) {
    return frame.substr(0, 5);
}
// Everything after those first five bytes.
std::string FrameRest(const std::string& frame) {
    return frame.substr(5);
}

// A reply to SET whose decoded value is "1234".
const std::string kSetReply = Reply("SET1234");

// Positional initialization: after status come frames, steps, readData, transferOk, continuation,
// graphTimeSelect and moreReads, so a tail of 1, 0, {}, 0 means one frame, no steps, no data check
// and a failed transfer; omitted fields keep their defaults.
const EngineCase kCases[] = {
    {"AckCompletesCommand", AwaitAck, "STR", {kAck}, Idle, 0, ""},
    {"NakToCommand", AwaitAck, "STR", {kNak}, Idle, 1, Nak, 1, 0, {}, 0},
    {"NakToRead", AwaitData, "SET", {kNak}, Idle, 1, Nak, 1, 0, {}, 0},
    {"RsToRead", AwaitData, "SET", {kRs}, Idle, 1, Rs, 1, 0, {}, 0},
    {"GsRefusesStore", AwaitAck, "STR", {kGs}, Idle, 0, RefusedWhileRunning, 1, 0, {}, 0},
    {"GsToOtherCommandIsPacketError", AwaitAck, "SVRON", {kGs}, Idle, 1, PacketError, 1, 0, {}, 0},
    {"ErrorReplyToWriteSkipsChecksum",
     AwaitAck,
     "STR",
     {"\x02\x01"
      "E21zz:0\x03"},
     Idle,
     21,
     "Instant Overload",
     1,
     0,
     {},
     0},
    {"ErrorReplyWithBlankCode",
     AwaitAck,
     "STR",
     {"\x02\x01"
      "E 5"},
     Idle,
     5,
     "",
     1,
     0,
     {},
     0},
    {"TwoByteChunkToWrite", AwaitAck, "STR", {"\x02\x01"}, Idle, 1, PacketError, 1, 0, {}, 0},
    {"NonNumericErrorCodeToWrite",
     AwaitAck,
     "STR",
     {"\x02\x01"
      "EXX:0\x03"},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
    {"ErrorReplyToReadChecked",
     AwaitData,
     "SET",
     {Reply("").replace(2, 1, "E21")},
     ReplyDone,
     1,
     ChecksumError,
     1,
     0,
     {},
     0},
    {"ErrorReplyToReadValid",
     AwaitData,
     "SET",
     {Frame::BuildReply('E', "21")},
     ReplyDone,
     21,
     "Instant Overload",
     1,
     0,
     {},
     0},
    // Codes up to 10 have no name the status panel shows.
    {"ErrorReplyCodeTenNamesNothing",
     AwaitData,
     "SET",
     {Frame::BuildReply('E', "10")},
     ReplyDone,
     10,
     "",
     1,
     0,
     {},
     0},
    {"ValueDecoded", AwaitData, "SET", {kSetReply}, ReplyDone, 0, "", 1, 0, "1234"},
    {"SplitReplyReassembled",
     AwaitData,
     "SET",
     {kSetReply.substr(0, 1), kSetReply.substr(1, 6), kSetReply.substr(7)},
     ReplyDone,
     0,
     "",
     1,
     0,
     "1234"},
    {"StxInAwaitRest",
     AwaitData,
     "SET",
     {FrameStart(kSetReply), kSetReply},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
    {"TrailingBytesFailChecksum",
     AwaitData,
     "SET",
     {kSetReply + "xy"},
     ReplyDone,
     1,
     ChecksumError,
     1,
     0,
     {},
     0},
    {"SecondReplyInTheChunkIsPacketError",
     AwaitData,
     "SET",
     {kSetReply + kAck},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
    {"ReplyTwiceInOneChunkIsNotUsed",
     AwaitData,
     "SET",
     {kSetReply + kSetReply},
     Idle,
     1,
     PacketError,
     1,
     0,
     "old",
     0,
     1,
     0,
     1},
    {"UsEmptiesValueAndKeepsWaiting", AwaitData, "SET", {kUs}, AwaitData, 0, "", 1, 0, ""},
    {"UsRunsContinuation", AwaitData, "SET", {kUs}, Idle, 0, "", 1, 1, "", 1, 1},
    {"AckWhilePollingOffIsPacketError",
     AwaitData,
     "MOR",
     {kAck},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
    {"AckWhilePollingOnPollsAgain", AwaitData, "MOR", {kAck}, AwaitData, 0, "", 2, 0, {}, 1, 0, 5},
    {"GarbageToRead", AwaitData, "SET", {"xyz"}, Idle, 1, PacketError, 1, 0, {}, 0},
    {"AliveAck", AwaitAliveAck, "LIV", {kAck}, Idle, 0, ""},
    {"AliveIgnoresOtherBytes", AwaitAliveAck, "LIV", {kNak, "xyz"}, AwaitAliveAck, 0, ""},
    {"IdleIgnoresChunks", Idle, "STR", {kNak, kSetReply}, Idle, 0, ""},
    {"ReplyDoneIgnoresChunks", ReplyDone, "STR", {kNak}, ReplyDone, 0, ""},
    {"DecoderExceptionIsCode2", AwaitData, "STS", {Reply("STS")}, ReplyDone, 2, ""},
    {"NoDecoderLeavesValue", AwaitData, "STR", {Reply("XYZ99")}, ReplyDone, 0, "", 1, 0, "old"},
    {"StationMismatch",
     AwaitData,
     "SET",
     {Frame::BuildReply('R', "SET12", '\x05')},
     ReplyDone,
     1,
     AxisError,
     1,
     0,
     "old"},
    {"ContinuationChain",
     AwaitData,
     "SET",
     {kSetReply, Reply("SET0002")},
     Idle,
     0,
     "",
     2,
     2,
     "0002",
     1,
     1,
     0,
     1},
    {"UnknownContinuation",
     AwaitData,
     "SET",
     {kSetReply},
     Idle,
     1,
     ContinuationError,
     1,
     0,
     "1234",
     1,
     7},
    {"ReplyWithoutEndIsBounded",
     AwaitData,
     "SET",
     {"\x02" + std::string(TComm::kMaxReplyBytes, 'a')},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
    {"ChunkedReplyWithoutEndIsBounded",
     AwaitData,
     "SET",
     {"\x02", std::string(TComm::kMaxReplyBytes / 2, 'a'),
      std::string(TComm::kMaxReplyBytes / 2, 'a')},
     Idle,
     1,
     PacketError,
     1,
     0,
     {},
     0},
};

// gtest prints a failing parameter by its name instead of its raw bytes.
void PrintTo(const EngineCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineCaseTest : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineCaseTest, Exchange) {
    const EngineCase& c = GetParam();
    EngineRig rig;
    RecordingReader reader;
    reader.comm = &rig.comm;
    reader.sendNext = c.moreReads;
    rig.comm.ReaderRef = &reader;
    rig.comm.ActiveWindow = EditorActive;
    // Seeding "old" tells a reply that replaced the data from one that left it.
    rig.comm.ReadData.Data = "old";
    rig.comm.TransferOk = 1;
    rig.comm.ContinuationKind = c.continuation;
    rig.comm.GraphTimeSelect = c.graphTimeSelect;
    rig.comm.PollDelayMs = 20;
    // Writes the command framed with data "000" and sets c.state, as a caller starting this
    // exchange would.
    rig.Send(c.command, "000", c.state);
    // Chunks go in one at a time, in order, as separate reads from the port would.
    for (const std::string& chunk : c.chunks) rig.comm.HandleChunk(chunk);

    EXPECT_EQ(int(rig.comm.LinkState), int(c.linkState));
    EXPECT_EQ(rig.comm.CommError, c.commError);
    EXPECT_EQ(rig.hooks.status, c.status);
    EXPECT_EQ(int(rig.port.written.size()), c.frames);
    EXPECT_EQ(int(reader.values.size()), c.steps);
    if (c.readData) {
        EXPECT_EQ(rig.comm.ReadData.Data, *c.readData);
    }
    EXPECT_EQ(rig.comm.TransferOk, c.transferOk);
    // Only an exchange that ended during this case must have turned the LED off and cleared the
    // continuation; cases that stay in their starting state, such as IdleIgnoresChunks, had
    // nothing in flight to end.
    if (c.linkState != c.state && (c.linkState == Idle || c.linkState == ReplyDone)) {
        EXPECT_FALSE(rig.hooks.led);  // nothing in flight any more
        EXPECT_EQ(rig.comm.ContinuationKind, 0);
    }
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Table, EngineCaseTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A GS to a store rolls back the editor that sent it exactly once and stops the timer; second is
// never registered and stays untouched.
TEST(Engine, GsRollsBackTheEditorThatStored) {
    EngineRig rig;
    RecordingReader first, second;
    rig.comm.EditorRef = &first;
    rig.Send("STR", "0046000", AwaitAck);
    rig.comm.HandleChunk(kGs);
    EXPECT_EQ(first.rollBacks, 1);
    EXPECT_EQ(second.rollBacks, 0);
    EXPECT_FALSE(rig.hooks.timer);
}

// The frame on the wire starts with "\x02\x01", and the engine keeps that second byte as
// SendData.Axis; sending also lights the LED and starts the time-out timer.
TEST(Engine, RequestBytesOnTheWire) {
    EngineRig rig;
    rig.Send("SET", "000", AwaitData);
    ASSERT_EQ(rig.port.written.size(), 1u);
    EXPECT_EQ(rig.port.written[0], "\x02\x01#SET000:A\x03");
    EXPECT_EQ(rig.comm.SendData.Axis, "\x01");
    EXPECT_TRUE(rig.hooks.led);
    EXPECT_TRUE(rig.hooks.timer);
}

// With polling on, an ACK to MOR waits PollDelayMs through the pause hook, then writes a second
// MOR request with empty data, which also replaces SendData.Data.
TEST(Engine, PollingAgainSendsEmptyDataAfterThePause) {
    EngineRig rig;
    rig.comm.GraphTimeSelect = 2;
    rig.comm.PollDelayMs = 30;
    rig.Send("MOR", "0212", AwaitData);
    rig.comm.HandleChunk(kAck);
    ASSERT_EQ(rig.port.written.size(), 2u);
    EXPECT_EQ(rig.port.written[1], Frame::BuildRequest("MOR", ""));
    EXPECT_EQ(rig.comm.SendData.Data, "");
    EXPECT_EQ(rig.hooks.pausedMs, 30);
}

// With the port closed, nothing is written and PortClosed is the only warning. TransferOk and
// ContinuationKind are cleared, and neither the timer nor the LED is started.
TEST(Engine, SendWhileOfflineWarnsAndSendsNothing) {
    EngineRig rig;
    rig.port.open = false;
    rig.comm.TransferOk = 1;
    rig.comm.ContinuationKind = 1;
    rig.Send("SET", "000", AwaitData);
    EXPECT_TRUE(rig.port.written.empty());
    EXPECT_EQ(rig.hooks.warnings, std::vector<std::string>{PortClosed});
    EXPECT_EQ(rig.comm.TransferOk, 0);
    EXPECT_EQ(rig.comm.ContinuationKind, 0);
    EXPECT_FALSE(rig.hooks.timer);
    EXPECT_FALSE(rig.hooks.led);
}

// Both a write the port refuses and a 300-byte command that cannot be framed give one SendFailed
// warning and start no time-out.
TEST(Engine, FailedSendWarnsWithoutTimeout) {
    for (bool overflow : {false, true}) {
        EngineRig rig;
        rig.port.failWrites = !overflow;
        const std::string command = overflow ? std::string(300, '\xFF') : "SET";
        rig.Send(command, "000", AwaitData);
        EXPECT_EQ(rig.hooks.warnings, std::vector<std::string>{SendFailed});
        EXPECT_FALSE(rig.hooks.timer);
        EXPECT_EQ(rig.comm.LinkState, AwaitData);  // as the caller set it
    }
}

// A NAK aborts the exchange; only an active monitoring window is stopped, and SuppressSwitchEvents
// ends at 0 either way.
TEST(Engine, AbortStopsTheMonitoringWindowOnlyWhenItIsActive) {
    for (int active : {MonitoringActive, TriggerActive}) {
        EngineRig rig;
        RecordingMonitor monitor;
        rig.comm.MonitorRef = &monitor;
        rig.comm.ActiveWindow = active;
        rig.Send("MDM", "0102", AwaitData);
        rig.comm.HandleChunk(kNak);
        EXPECT_EQ(monitor.stops, active == MonitoringActive ? 1 : 0);
        EXPECT_EQ(rig.comm.SuppressSwitchEvents, 0);
    }
}

// --- time-outs and resends ---

TEST(EngineTimeout, SilentDriveGetsThreeResendsThenTheError) {
    EngineRig rig;
    rig.comm.TransferOk = 1;
    rig.Send("SET", "000", AwaitData);
    std::vector<int> sendTicks;  // tick number at which each frame went out
    // Ticks run until the engine stops its timer, bounded at 30, recording the tick at which each
    // resend went out.
    for (int tick = 1; tick <= 30 && rig.hooks.timer; ++tick) {
        const auto before = rig.port.written.size();
        rig.comm.HandleTimeout();
        if (rig.port.written.size() > before) sendTicks.push_back(tick);
    }
    EXPECT_EQ(sendTicks, (std::vector<int>{5, 10, 15}));  // 250 ms apart at 50 ms a tick
    EXPECT_EQ(rig.port.written.size(), 4u);
    // Every resend repeats the first frame byte for byte.
    for (const auto& frame : rig.port.written) EXPECT_EQ(frame, rig.port.written[0]);
    EXPECT_EQ(rig.hooks.status, Timeout);
    EXPECT_EQ(rig.comm.CommError, 1);
    EXPECT_EQ(rig.comm.LinkState, Idle);
    EXPECT_EQ(rig.comm.ResendCount, 0);
    EXPECT_EQ(rig.comm.TransferOk, 0);  // a transfer that timed out did not succeed
    EXPECT_FALSE(rig.hooks.timer);

    // The next silent exchange again gets three resends, once the quiet owed
    // to the four unanswered copies has passed.
    rig.Send("SET", "001", AwaitData);
    // The new request is not written at once, because the guard still holds it back; after the
    // guard it goes out with its own three resends, 8 frames in all.
    EXPECT_EQ(rig.port.written.size(), 4u);
    rig.Ticks(TComm::kMinGuardTicks + 30);
    EXPECT_EQ(rig.port.written.size(), 8u);
}

// The two resends used by the first exchange stay counted after its good reply, so the next silent
// exchange gets only one: 3 + 2 = 5 frames before Timeout.
TEST(EngineTimeout, ResendsCountAcrossExchanges) {
    EngineRig rig;
    rig.Send("SET", "000", AwaitData);
    rig.Ticks(10);  // two resends
    ASSERT_EQ(rig.port.written.size(), 3u);
    EXPECT_EQ(rig.comm.LinkState, AwaitData);  // the resend keeps the awaited state
    rig.comm.HandleChunk(kSetReply);
    EXPECT_EQ(rig.comm.ReadData.Data, "1234");
    EXPECT_EQ(rig.comm.ResendCount, 2);

    rig.Send("SET", "001", AwaitData);
    rig.Ticks(30);
    EXPECT_EQ(rig.port.written.size(), 5u);  // one resend left
    EXPECT_EQ(rig.hooks.status, Timeout);
}

// Each chunk restarts the tick count, so four ticks between chunks never reach the fifth tick a
// resend needs, and the three-part reply arrives with no resend.
TEST(EngineTimeout, EveryChunkRestartsTheCount) {
    EngineRig rig;
    rig.Send("SET", "000", AwaitData);
    rig.Ticks(4);
    rig.comm.HandleChunk(FrameStart(kSetReply));
    rig.Ticks(4);
    rig.comm.HandleChunk(FrameRest(kSetReply).substr(0, 2));
    rig.Ticks(4);
    rig.comm.HandleChunk(FrameRest(kSetReply).substr(2));
    EXPECT_EQ(rig.port.written.size(), 1u);
    EXPECT_EQ(rig.comm.ReadData.Data, "1234");
}

// A time-out while the rest of a frame is awaited resends and goes back to AwaitData, dropping the
// partial bytes, so a full reply that follows decodes without error.
TEST(EngineTimeout, ReplyCutOffMidFrameIsReadAfresh) {
    EngineRig rig;
    rig.Send("SET", "000", AwaitData);
    rig.comm.HandleChunk(FrameStart(kSetReply));
    ASSERT_EQ(rig.comm.LinkState, AwaitRest);
    rig.Ticks(5);
    EXPECT_EQ(rig.port.written.size(), 2u);
    EXPECT_EQ(rig.comm.LinkState, AwaitData);
    rig.comm.HandleChunk(kSetReply);
    EXPECT_EQ(rig.comm.LinkState, ReplyDone);
    EXPECT_EQ(rig.comm.ReadData.Data, "1234");
    EXPECT_EQ(rig.comm.CommError, 0);
}

// Once the chain has ended and the timer is stopped, a stale tick handled afterwards must not
// resend, use up a resend or show a status.
TEST(EngineTimeout, EndedChainIsNotResent) {
    EngineRig rig;
    RecordingReader reader;
    reader.comm = &rig.comm;
    rig.comm.ReaderRef = &reader;
    rig.comm.ActiveWindow = EditorActive;
    rig.comm.ContinuationKind = 1;
    rig.Send("SET", "618", AwaitData);
    rig.comm.HandleChunk(kUs);  // the last slot is unused: the reader ends the chain
    ASSERT_EQ(rig.comm.LinkState, Idle);
    EXPECT_FALSE(rig.hooks.timer);
    rig.hooks.timer = true;  // a tick posted before the timer stopped
    rig.Ticks(20);
    EXPECT_EQ(rig.port.written.size(), 1u);
    EXPECT_FALSE(rig.hooks.timer);
    EXPECT_EQ(rig.comm.ResendCount, 0);
    EXPECT_EQ(rig.hooks.status, "");
}

// A LIV without an ACK ends quietly: no status, no resend, ResendCount unchanged, LinkAlive
// cleared. The active window's link controls are disabled, and the monitor also stops polling.
TEST(EngineTimeout, AliveCheckTimesOutQuietly) {
    for (int active : {MonitoringActive, TriggerActive}) {
        EngineRig rig;
        RecordingMonitor monitor;
        // A local trigger window that records each SetLinkControls call.
        struct : ITriggerWindow {
            std::vector<bool> controls;
            void SetLinkControls(bool enabled) override { controls.push_back(enabled); }
            void ReadTriggerCapture() override {}
        } trigger;
        rig.comm.MonitorRef = &monitor;
        rig.comm.TriggerRef = &trigger;
        rig.comm.ActiveWindow = active;
        rig.comm.LinkAlive = 1;
        rig.comm.ResendCount = 2;
        rig.Send("LIV", "", AwaitAliveAck);
        rig.Ticks(30);
        EXPECT_EQ(rig.port.written.size(), 1u);
        EXPECT_EQ(rig.hooks.status, "");
        EXPECT_EQ(rig.comm.LinkState, Idle);
        EXPECT_EQ(rig.comm.LinkAlive, 0);
        EXPECT_EQ(rig.comm.ResendCount, 2);
        EXPECT_FALSE(rig.hooks.timer);
        const bool monitoring = active == MonitoringActive;
        EXPECT_EQ(monitor.linkControls,
                  monitoring ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(monitor.pollStops, monitoring ? 1 : 0);
        EXPECT_EQ(trigger.controls, monitoring ? std::vector<bool>{} : std::vector<bool>{false});
    }
}

// An ACK to LIV sets LinkAlive, enables the monitor's link controls and stops the timer.
TEST(EngineTimeout, AliveAckEnablesTheActiveWindow) {
    EngineRig rig;
    RecordingMonitor monitor;
    rig.comm.MonitorRef = &monitor;
    rig.comm.ActiveWindow = MonitoringActive;
    rig.Send("LIV", "", AwaitAliveAck);
    rig.comm.HandleChunk(kAck);
    EXPECT_EQ(rig.comm.LinkAlive, 1);
    EXPECT_EQ(monitor.linkControls, std::vector<bool>{true});
    EXPECT_FALSE(rig.hooks.timer);
}

// With EditorActive but no window to take the value, a reply that would continue the transfer ends
// it instead: idle, continuation cleared, nothing more written.
TEST(Engine, ClosedWindowStopsReceivingItsTransfer) {
    EngineRig rig;
    rig.comm.ContinuationKind = 1;
    rig.comm.ActiveWindow = EditorActive;
    rig.Send("SET", "000", AwaitData);
    rig.comm.HandleChunk(kSetReply);  // no editor any more
    EXPECT_EQ(rig.comm.LinkState, Idle);
    EXPECT_EQ(rig.comm.ContinuationKind, 0);
    EXPECT_EQ(rig.port.written.size(), 1u);
}

// A polling window's tick is left unposted only while it would find the link
// busy: an exchange in flight (or waiting out its pause) with nothing being
// handled that could free the link before the tick would run.
TEST(Engine, TickFindsTheLinkBusyOnlyWhileNothingCanFreeIt) {
    // A monitor that asks the engine, from inside ShowMonitorValues, whether a tick would find the
    // link busy at that moment.
    struct Watching : RecordingMonitor {
        TComm* comm = nullptr;
        std::optional<bool> busyWhileShown;
        void ShowMonitorValues() override {
            RecordingMonitor::ShowMonitorValues();
            // Runs while HandleChunk is still handling the reply, so it sees the engine's state
            // during that handling.
            busyWhileShown = comm->TickWouldFindLinkBusy();
        }
    };
    EngineRig rig;
    Watching monitor;
    monitor.comm = &rig.comm;
    rig.comm.MonitorRef = &monitor;
    rig.comm.ActiveWindow = MonitoringActive;
    TComm& comm = rig.comm;
    EXPECT_FALSE(comm.TickWouldFindLinkBusy());

    // Sending makes the link busy until the reply has been handled.
    rig.Send("MDM", "0102", AwaitData);
    EXPECT_TRUE(comm.TickWouldFindLinkBusy());
    const std::string reply = Reply("MDM12&34");
    comm.HandleChunk(reply.substr(0, 5));
    EXPECT_TRUE(comm.TickWouldFindLinkBusy()) << "the rest is still awaited";
    comm.HandleChunk(reply.substr(5));
    ASSERT_EQ(monitor.shows, 1);
    EXPECT_EQ(monitor.busyWhileShown, false)
        << "a tick due while the reply is handled runs after it";
    EXPECT_EQ(comm.LinkState, ReplyDone);
    EXPECT_FALSE(comm.TickWouldFindLinkBusy());

    // A time-out tick may free the link too: its resend is written while it is handled.
    rig.Send("MDM", "0102", AwaitData);
    std::optional<bool> busyWhileResending;
    rig.port.whileWriting = [&] { busyWhileResending = comm.TickWouldFindLinkBusy(); };
    // One time-out's worth of ticks gives a single resend, the third frame written.
    rig.Ticks(TComm::kTimeoutTicks);
    ASSERT_EQ(rig.port.written.size(), 3u);
    EXPECT_EQ(busyWhileResending, false);
    // Once the resend is out, its reply is awaited, so the link is busy again.
    EXPECT_TRUE(comm.TickWouldFindLinkBusy());
    rig.port.whileWriting = {};

    // Aborting leaves nothing in flight.
    comm.AbortExchange();
    EXPECT_FALSE(comm.TickWouldFindLinkBusy());
    // With pauseAtOnce cleared, RequestAfter is still waiting out its 20 ms pause when the check
    // runs.
    rig.hooks.pauseAtOnce = false;
    comm.RequestAfter(20, "MOR", "");
    EXPECT_TRUE(comm.TickWouldFindLinkBusy()) << "the link is kept through a pause";
}

}  // namespace
