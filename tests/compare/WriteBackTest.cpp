// The write-back against the stand-in drive: what goes on the wire, what is
// read back, and what is said when it does not all arrive.

#include <gtest/gtest.h>

#include "compare/CompareTexts.h"
#include "compare/WriteBack.h"
#include "compare/WriteBackResult.h"
#include "tests/compare/WireRig.h"

namespace {

using Strings = std::vector<std::string>;
using Sent = WriteBack::Sent;
using ReadBack = WriteBack::ReadBack;

// The third value has spaces around it. The wire carries "120" and the drive stores "120", but the
// result lines show the text as given.
const std::vector<WriteValue> kThree{{"004", "150"}, {"005", "4328"}, {"101", " 120 "}};

// The drive keeps the given value at each listed address whatever is written there, so the
// read-back differs.
DriveSim::Config Keeping(std::map<std::string, std::string> kept) {
    DriveSim::Config config;
    config.keptValues = std::move(kept);
    return config;
}

// The drive refuses writes to the listed addresses.
DriveSim::Config Refusing(std::set<std::string> refused) {
    DriveSim::Config config;
    config.refusedStores = std::move(refused);
    return config;
}

TEST(WriteBack, SendsEachValueThenOneStoreThenReadsEachBack) {
    WireRig rig;
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    ASSERT_TRUE(rig.RunToEnd(write));
    // All value writes come first, then a single STR carrying the final store value as "0001", and
    // then one read-back per value.
    EXPECT_EQ(rig.Requests(), (Strings{"CHP004150", "CHP0054328", "CHP101120", "STR0001", "SET004",
                                       "SET005", "SET101"}));
    EXPECT_TRUE(write.Verified());
    EXPECT_EQ(WriteBackResultLines(write), Strings{"3 values written and read back equal"});
    EXPECT_EQ(rig.sim.Slot("101"), "120");
    EXPECT_TRUE(AddressesNotArrived(write).empty());
}

TEST(WriteBack, OneCommandInFlightAtATime) {
    WireRig rig;
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    write.Tick();
    write.Tick();
    // Without a delivered answer, further ticks send nothing.
    EXPECT_EQ(rig.Requests(), Strings{"CHP004150"});
    rig.Deliver();
    write.Tick();
    EXPECT_EQ(rig.Requests().size(), 2u);
}

TEST(WriteBack, AValueTheDriveKeepsOtherwiseIsNotVerified) {
    WireRig rig(Keeping({{"004", "120"}}));
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    ASSERT_TRUE(rig.RunToEnd(write));
    EXPECT_FALSE(write.Verified());
    EXPECT_EQ(write.Items()[0].readBack, ReadBack::Differs);
    EXPECT_EQ(write.Items()[0].held, "120");
    EXPECT_EQ(AddressesNotArrived(write), Strings{"004"});
    // A failed check gives a heading line and then one line per value, in the order they were
    // written, with the drive's held value for the one that differs.
    EXPECT_EQ(WriteBackResultLines(write),
              (Strings{CompareText::NotVerifiedHead, "004 = 150: written, the drive holds 120",
                       "005 = 4328: read back equal", "101 =  120 : read back equal"}));
}

TEST(WriteBack, ARefusedValueIsListedAndTheRestStillGoes) {
    WireRig rig(Refusing({"005"}));
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    ASSERT_TRUE(rig.RunToEnd(write));
    // The refused address gets no read-back, but the values after it and the store still go out.
    EXPECT_EQ(rig.Requests(),
              (Strings{"CHP004150", "CHP0054328", "CHP101120", "STR0001", "SET004", "SET101"}));
    EXPECT_EQ(write.Items()[1].sent, Sent::Refused);
    EXPECT_EQ(AddressesNotArrived(write), Strings{"005"});
    // Index 2 is the second value, because index 0 is the heading.
    EXPECT_EQ(WriteBackResultLines(write)[2], "005 = 4328: refused by the drive");
}

TEST(WriteBack, StoreRefusedWhileTheServoIsOnSaysSo) {
    WireRig rig;
    rig.sim.SetServoOn(true);
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    ASSERT_TRUE(rig.RunToEnd(write));
    // The store is refused while the servo is on, and that alone is enough for the write not to
    // count as verified.
    EXPECT_EQ(write.StoreOutcome(), Sent::RefusedServoOn);
    EXPECT_FALSE(write.Verified());
    EXPECT_EQ(WriteBackResultLines(write).back(), CompareText::StoreRefusedServoOn);
}

TEST(WriteBack, ADriveThatFallsSilentHalfWayEndsWithWhatArrived) {
    WireRig rig;
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    write.Tick();
    rig.Deliver();
    // Only the first value's answer has arrived; from here on, every Step ends in an engine
    // time-out tick.
    rig.sim.SetFailure(FailureMode::Silent);
    ASSERT_TRUE(rig.RunToEnd(write));
    EXPECT_EQ(write.Items()[1].sent, Sent::NoAnswer);
    // Once the second value goes unanswered, the write stops, so neither the third value nor the
    // store is ever sent.
    EXPECT_EQ(write.Items()[2].sent, Sent::NotSent);
    EXPECT_EQ(write.StoreOutcome(), Sent::NotSent);
    EXPECT_EQ(WriteBackResultLines(write),
              (Strings{CompareText::NotVerifiedHead, "004 = 150: written, not read back (stopped)",
                       "005 = 4328: no answer from the drive", "101 =  120 : not sent",
                       CompareText::StoreNotSent}));
    EXPECT_EQ(rig.Requests().back(), "CHP0054328");  // resent, nothing after it
}

TEST(WriteBack, APortThatClosesStopsTheWrite) {
    WireRig rig;
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    rig.Step(write);
    rig.port.open = false;
    ASSERT_TRUE(rig.RunToEnd(write));
    EXPECT_TRUE(write.PortClosed());
    // One Step was enough to send the first value and deliver its acknowledgement before the port
    // closed.
    EXPECT_EQ(write.Items()[0].sent, Sent::Acked);
    EXPECT_EQ(write.Items()[1].sent, Sent::NotSent);
    EXPECT_EQ(WriteBackResultLines(write).back(), CompareText::PortClosed);
}

// Cancelled after any number of steps: nothing more is sent, and it never
// counts as done.
TEST(WriteBack, CancelAtEveryStep) {
    // The test cancels after every step count from 0 to 7. On even steps the answer is delivered
    // at once, so cancelling finds some answers already in and others still pending.
    for (int steps = 0; steps < 8; ++steps) {
        WireRig rig;
        WriteBack write(rig.comm);
        write.Start(kThree, "1");
        for (int s = 0; s < steps; ++s) {
            write.Tick();
            if (s % 2 == 0) rig.Deliver();  // sometimes the answer is still on its way
        }
        write.Cancel();
        // The count is taken before the pending answers are delivered; the 20 Steps after that
        // must not send any further request.
        const std::size_t sent = rig.Requests().size();
        rig.Deliver();
        for (int s = 0; s < 20; ++s) rig.Step(write);
        EXPECT_FALSE(write.Running()) << steps;
        EXPECT_FALSE(write.Verified()) << steps;
        EXPECT_TRUE(write.Cancelled()) << steps;
        EXPECT_EQ(rig.Requests().size(), sent) << steps;
        EXPECT_EQ(WriteBackResultLines(write).back(), CompareText::Cancelled) << steps;
        // After a cancel, the engine link must be idle again.
        EXPECT_EQ(rig.comm.LinkState, Idle) << steps;
    }
}

// The progress window aborts the exchange before the write hears of the
// cancel: a value whose answer never came must not count as acknowledged.
TEST(WriteBack, AnExchangeAbortedUnderItIsNoAcknowledgement) {
    WireRig rig;
    WriteBack write(rig.comm);
    write.Start(kThree, "1");
    write.Tick();
    rig.port.pending.clear();  // the ACK never comes
    // The exchange is aborted before Cancel, which is the order the test name describes.
    rig.comm.AbortExchange();
    write.Cancel();
    EXPECT_EQ(write.Items()[0].sent, Sent::Unknown);
    // An unacknowledged value counts as not arrived, together with every value that was never
    // sent.
    EXPECT_EQ(AddressesNotArrived(write), (Strings{"004", "005", "101"}));
    EXPECT_EQ(WriteBackResultLines(write)[1], "004 = 150: sent, no answer before cancel");
}

TEST(WriteBack, ConfirmationListsTheValuesAndTheServoRule) {
    // The confirmation is the heading, a blank line, one "address = value" line per value, another
    // blank line, and the servo rule.
    EXPECT_EQ(WriteConfirmation({{"004", "150"}, {"005", "4328"}}),
              std::string(CompareText::ConfirmHead) + "\n\n004 = 150\n005 = 4328\n\n" +
                  CompareText::ServoMustBeOff);
}

}  // namespace
