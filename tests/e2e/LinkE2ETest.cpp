// The real serial port and transaction engine talking to the stand-in drive
// over a pseudo-terminal.

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QSerialPort>
#include <thread>

#include "protocol/Frame.h"
#include "sim/PtyDrive.h"
#include "tests/e2e/LinkHarness.h"
#include "tests/platform/LinkLossProbe.h"

namespace {

using namespace std::chrono_literals;

// The options default to none, so a subclass such as LinkLossE2ETest can pace the line. Each test
// gets a fresh pseudo-terminal drive and a fresh EngineLink.
class LinkE2ETest : public testing::Test {
  protected:
    explicit LinkE2ETest(PtyDriveOptions options = {}) : drive(DriveSim(), options) {}

    // The port opens on the drive's slave path before every test body runs.
    void SetUp() override { link.Open(drive.SlavePath()); }

    // This spins the event loop until the link is settled: Idle or ReplyDone, with the time-out
    // tick stopped. It returns false if timeoutMs passes first.
    bool AwaitSettled(int timeoutMs = 3000) {
        return QTest::qWaitFor([&] { return link.Settled(); }, timeoutMs);
    }
    void SetFailure(Failure failure) {
        drive.WithSim([&](DriveSim& sim) { sim.SetFailure(failure); });
    }
    std::string Slot(const char* address) {
        std::string value;
        // An empty slot reads as "<unused>", so an empty reply cannot equal it by chance.
        drive.WithSim([&](DriveSim& sim) { value = sim.Slot(address).value_or("<unused>"); });
        return value;
    }

    PtyDrive drive;
    e2e::EngineLink link;
};

TEST_F(LinkE2ETest, ParameterReadIsFramedAnsweredAndDecoded) {
    // Slot 001 gets a value of its own, so the two reads in the loop must return different data.
    drive.WithSim([](DriveSim& sim) { sim.SetSlot("001", "4321"); });
    for (const char* address : {"000", "001"}) {
        link.Send("SET", address, AwaitData);
        ASSERT_TRUE(AwaitSettled()) << address;
        EXPECT_EQ(link.comm.LinkState, ReplyDone);
        EXPECT_EQ(link.comm.ReadData.Data, Slot(address));
        EXPECT_EQ(link.comm.CommError, 0);
        // The last request the drive logged must be byte for byte the frame Frame::BuildRequest
        // makes.
        EXPECT_EQ(drive.RequestLog().back(), Frame::BuildRequest("SET", address));
    }
    // After the loop, ReadData holds the reply to the last address, 001.
    EXPECT_EQ(link.comm.ReadData.Data, "4321");
    EXPECT_TRUE(link.hooks.statusTexts.empty());
    EXPECT_TRUE(link.hooks.warnings.empty());
    EXPECT_FALSE(link.hooks.commLed);
}

TEST_F(LinkE2ETest, VersionReachesTheMonitoringWindow) {
    link.Send("VER", "", AwaitData);
    ASSERT_TRUE(AwaitSettled());
    EXPECT_EQ(link.monitor.version, DriveSim().Settings().version);
    EXPECT_EQ(link.comm.CommError, 0);
}

TEST_F(LinkE2ETest, ReplyInSeveralChunksIsReassembledAndDecodedOnce) {
    // The reply arrives in chunks. Each OnRxChar clears RxBuffer before reading, so the reassembly
    // must happen in the engine.
    SetFailure({FailureMode::Split, 3});
    link.Send("SET", "000", AwaitData);
    ASSERT_TRUE(AwaitSettled());
    EXPECT_EQ(link.comm.ReadData.Data, Slot("000"));
    EXPECT_TRUE(link.hooks.statusTexts.empty());
    EXPECT_EQ(link.comm.CommError, 0);
}

TEST_F(LinkE2ETest, SilentDriveTimesOutAfterThreeResends) {
    SetFailure({FailureMode::Silent, 0});
    link.Send("SET", "000", AwaitData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.hooks.statusTexts.empty(); }, 5000));
    EXPECT_EQ(link.hooks.statusTexts, std::vector<std::string>{LinkText::Timeout});
    const auto requests = drive.RequestLog();
    // Four identical frames are expected: the first send plus three resends, each on a 50 ms tick,
    // before Timeout is shown.
    EXPECT_EQ(requests, std::vector<std::string>(4, Frame::BuildRequest("SET", "000")));
    EXPECT_EQ(link.comm.CommError, 1);
    EXPECT_EQ(link.comm.LinkState, Idle);
    EXPECT_FALSE(link.timeoutTick.isActive());
}

TEST_F(LinkE2ETest, AnswerOnTheSecondTryNeedsOneResend) {
    // The simulated drive answers only the second copy of the request.
    SetFailure({FailureMode::NthTry, 2});
    link.Send("SET", "000", AwaitData);
    ASSERT_TRUE(AwaitSettled(5000));
    EXPECT_EQ(link.comm.ReadData.Data, Slot("000"));
    // The first copy goes unanswered; a loaded machine may add a resend more.
    EXPECT_GE(drive.RequestLog().size(), 2u);
    EXPECT_GE(link.comm.ResendCount, 1);
    EXPECT_TRUE(link.hooks.statusTexts.empty());
    EXPECT_EQ(link.comm.CommError, 0);
}

// Each failure is paired with the status text the engine must show for it.
struct RefusalCase {
    Failure failure;
    const char* status;
};

// This names each parameter set in gtest output by its failure mode.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << FailureName(c.failure.mode);
}

class LinkRefusalTest : public LinkE2ETest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(LinkRefusalTest, ShowsTheErrorAndAbortsTheExchange) {
    SetFailure(GetParam().failure);
    link.Send("SET", "000", AwaitData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.hooks.statusTexts.empty(); }, 3000));
    EXPECT_EQ(link.hooks.statusTexts.front(), GetParam().status);
    EXPECT_EQ(link.comm.CommError, 1);
    // Ended, not resent: the exchange is over and no time-out tick is left
    // to resend. (A loaded machine may have resent once before the refusal
    // was read, so the copies are not counted.)
    EXPECT_TRUE(AwaitSettled());
    // Resends may or may not occur, but every logged frame must be the original SET 000 and
    // nothing else.
    for (const std::string& request : drive.RequestLog())
        EXPECT_EQ(request, Frame::BuildRequest("SET", "000"));
}

INSTANTIATE_TEST_SUITE_P(
    Drive, LinkRefusalTest,
    testing::Values(RefusalCase{{FailureMode::Nak, 0}, LinkText::Nak},
                    RefusalCase{{FailureMode::Rs, 0}, LinkText::Rs},
                    RefusalCase{{FailureMode::BadChecksum, 0}, LinkText::ChecksumError},
                    RefusalCase{{FailureMode::Garbage, 8}, LinkText::PacketError}));

// ---------------------------------------------------------------- the drive going away

// A paced drive reads its input slowly, so a long write stays pending.
class LinkLossE2ETest : public LinkE2ETest {
  protected:
    // At 9600 baud the drive reads slowly, so the large write below is still pending when the line
    // goes.
    LinkLossE2ETest() : LinkE2ETest(PtyDriveOptions{.baud = 9600}) {}

    void SetUp() override {
        LinkE2ETest::SetUp();
        // The probe watches the QSerialPort that findChild finds inside link.port and counts its
        // link errors.
        probe = std::make_unique<LinkLossProbe>(*link.port.findChild<QSerialPort*>());
    }
    // Going off line must fire LinkLost once, raise at most 3 port errors, and make the next Send
    // warn PortClosed.
    void ExpectOffLine() {
        EXPECT_FALSE(link.port.Connected());
        EXPECT_EQ(link.linksLost, 1);
        EXPECT_LE(probe->linkErrors, 3);
        link.Send("SET", "000", AwaitData);
        EXPECT_EQ(link.hooks.warnings, std::vector<std::string>{LinkText::PortClosed});
    }

    std::unique_ptr<LinkLossProbe> probe;
};

TEST_F(LinkLossE2ETest, DriveGoingAwayDuringAPendingWriteClosesThePortOnce) {
    std::string lines;
    while (lines.size() < 200'000) lines += Frame::BuildRequest("VER", "");
    std::thread unplug([&] {
        std::this_thread::sleep_for(200ms);
        drive.Disconnect();
    });
    // PortWrite must throw PortError once the drive disconnects mid-write.
    EXPECT_THROW(link.port.PortWrite(lines), PortError);
    // The thread is joined before the checks, so it does not outlive the drive it captures by
    // reference.
    unplug.join();
    // Queued events get 30 loop turns to settle, so a second LinkLost would show in the count.
    EXPECT_TRUE(LinkLossProbe::LoopTurns(30));
    ExpectOffLine();
}

TEST_F(LinkLossE2ETest, DriveGoingAwayWhileIdleClosesThePortOnce) {
    link.Send("SET", "000", AwaitData);
    ASSERT_TRUE(AwaitSettled());
    drive.Disconnect();
    // The idle port notices the loss only through the event loop, so this waits for linksLost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.linksLost > 0; }, 3000));
    EXPECT_TRUE(LinkLossProbe::LoopTurns(30));
    ExpectOffLine();
}

}  // namespace
