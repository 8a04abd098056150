/*
 * Exercises DriveSim as a simulated drive, fed raw request bytes through Feed and answering with
 * reply chunks. Expected answers are built with Frame::BuildRequest and BuildReply: data replies,
 * one-byte ACK, NAK, GS and US, and error frames while an alarm is set. The tests cover
 * configuration checks and state that persists between requests: stored slots, servo, alarm,
 * warnings and mode. They also cover how the input stream is framed, with split and concatenated
 * requests, noise, oversized frames, bad checksums, other stations and the capped request log.
 */
#include <gtest/gtest.h>

#include "protocol/AlarmTables.h"
#include "protocol/Commands.h"
#include "protocol/Frame.h"
#include "protocol/ReplyFields.h"
#include "protocol/StatusReply.h"
#include "sim/DriveSim.h"

namespace {

// One-byte strings, so that single control-byte replies compare directly against a reply chunk.
const std::string kAck(1, Frame::ACK), kNak(1, Frame::NAK), kGs(1, Frame::GS), kUs(1, Frame::US);

std::string Req(std::string_view command, std::string_view data = "") {
    return Frame::BuildRequest(command, data);
}

// Data replies carry the 'R' marker, and error frames built below carry 'E'.
std::string Data(std::string_view body) {
    return Frame::BuildReply('R', body);
}

std::string ErrorFrame(std::string_view code) {
    return Frame::BuildReply('E', code);
}

// The single reply chunk a request gets.
std::string Ask(DriveSim& sim, std::string_view command, std::string_view data = "") {
    // Exactly one chunk is expected. When there is none, the empty string makes the caller's
    // comparison fail instead of reading past the end.
    std::vector<std::string> chunks = sim.Feed(Req(command, data));
    EXPECT_EQ(chunks.size(), 1u) << command << data;
    return chunks.empty() ? std::string() : chunks.front();
}

// The checksum is checked before the value part of the STS reply is parsed into fields.
StatusReply Status(DriveSim& sim) {
    std::string reply = Ask(sim, Cmd::STS);
    EXPECT_TRUE(Frame::ChecksumMatches(reply));
    return ParseStatusReply(*ReplyValue(reply));
}

struct Case {
    std::string_view command, data;
    std::string reply;
};

// Each case gets a fresh DriveSim, so a store or servo change in one row cannot alter the answer
// in a later one. A readable slot gives a data reply, a slot with no row gives US, and a malformed
// or unknown request gives NAK.
TEST(DriveSimTest, AnswersEachRequestOfTheTableOnAFreshDrive) {
    const Case cases[] = {
        {Cmd::LIV, "", kAck},
        {Cmd::LIVE, "", kAck},
        {Cmd::VER, "", Data("VERV1.20")},
        {Cmd::TYP, "", Data("TYP-_A5")},
        {Cmd::STS, "", Data("STSP 00RDY")},
        {Cmd::SET, "000", Data("SET1")},
        {Cmd::SET, "004", Data("SET100")},
        {Cmd::SET, "615", Data("SET200")},  // last row of the catalogue
        {Cmd::SET, "014", kUs},             // slot without a row
        {Cmd::SET, "618", kUs},
        {Cmd::SET, "019", kNak},  // no such slot
        {Cmd::SET, "700", kNak},
        {Cmd::SET, "00", kNak},
        {Cmd::SET, "", kNak},
        {Cmd::SET, "0a0", kNak},
        {Cmd::SVRON, "", kAck},
        {Cmd::SVROFF, "", kAck},
        {Cmd::SVROF, "", kAck},
        {Cmd::RST, "", kAck},
        {Cmd::STR, "0042000", kAck},
        {Cmd::STR, "004", kAck},   // the address alone commits the slot as it is
        {Cmd::CHP, "004", kNak},   // no value
        {Cmd::STR, "0145", kNak},  // slot not in use
        {Cmd::STR, "7005", kNak},  // no such slot
        {Cmd::CHP, "1015", kAck},
        {Cmd::VER, "1", kNak},  // takes no data
        {Cmd::SVRON, "X", kNak},
        {"XYZ", "", kNak},  // not a command
        {Cmd::MDM, "01", Data("MDM0")},
        {Cmd::MDM, "0015", Data("MDM0&0000")},
        {Cmd::MDM, "99", kNak},            // no such item
        {Cmd::MDM, "0", kNak},             // half a code
        {Cmd::MDM, "000102030405", kNak},  // six items
        {Cmd::TAT, "", kNak},              // nothing started to poll
        {Cmd::TAT, "05", kNak},
        {Cmd::ETC, "13", kAck},
        {Cmd::ETC, "99", kNak},
        {Cmd::JOG, "x", kNak},
        {Cmd::TMN, "08", kNak},
        {"MOX", "", kNak},  // a command this drive does not serve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + std::string(c.data));
        DriveSim sim;
        EXPECT_EQ(Ask(sim, c.command, c.data), c.reply);
    }
}

TEST(DriveSimTest, DataRepliesAreFramedAsTheClientReadsThem) {
    DriveSim sim;
    // 01 'R' "VERV1.20" ':' sums to 0x291: checksum digit '1'.
    EXPECT_EQ(Ask(sim, Cmd::VER), std::string("\x02\x01RVERV1.20:1\x03"));

    std::string type = Ask(sim, Cmd::TYP);
    EXPECT_TRUE(Frame::ChecksumMatches(type));
    // A reply frame starts with STX, station and marker, so bytes 3 to 5 echo the mnemonic, as in
    // "\x02\x01RVER..." above.
    EXPECT_EQ(type.substr(3, 3), Cmd::TYP);
    EXPECT_EQ(ReadMotorName(*ReplyValue(type)).text, "NQV 50W");
}

TEST(DriveSimTest, ConfiguredIdentityAndMarkerAppearInReplies) {
    // The marker option replaces 'R' in data replies, and mode "S" shows as the velocity LED in
    // status.
    DriveSim sim({.version = "V2.05", .motorCode = "RS10", .mode = "S", .marker = '#'});
    EXPECT_EQ(Ask(sim, Cmd::VER), Frame::BuildReply('#', "VERV2.05"));
    EXPECT_EQ(ReadMotorName(*ReplyValue(Ask(sim, Cmd::TYP))).text, "PJLS 1.0KW");
    EXPECT_TRUE(Status(sim).leds.velocity);
}

// Each value would corrupt replies or is out of range. ':' is the separator before the checksum,
// ETX would end a frame early, 'E' is the error-frame marker, and "CTS" is refused as a mode.
// Alarm 100 and slot "019" are outside what the drive has.
TEST(DriveSimTest, RejectsConfigurationThatWouldBreakReplies) {
    EXPECT_THROW(DriveSim({.version = "V1:20"}), std::invalid_argument);
    EXPECT_THROW(DriveSim({.motorCode = std::string("-_\x03") + "5"}), std::invalid_argument);
    EXPECT_THROW(DriveSim({.marker = 'E'}), std::invalid_argument);
    EXPECT_THROW(DriveSim({.mode = "CTS"}), std::invalid_argument);
    DriveSim sim;
    EXPECT_THROW(sim.SetAlarm(100), std::out_of_range);
    EXPECT_THROW(sim.SetSlot("019", "1"), std::invalid_argument);
}

TEST(DriveSimTest, WrittenParametersReadBack) {
    DriveSim sim;
    // In "2013000" the first three digits are the address 201 and the rest is the value 3000.
    EXPECT_EQ(Ask(sim, Cmd::STR, "2013000"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "201"), Data("SET3000"));
    // CHP stores too, and the stored text keeps its sign and decimal point.
    EXPECT_EQ(Ask(sim, Cmd::CHP, "004-150.5"), kAck);
    EXPECT_EQ(*sim.Slot("004"), "-150.5");
    // A letter right after STR belongs to the data, not to the mnemonic.
    EXPECT_EQ(Ask(sim, Cmd::STR, "000A"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "000"), Data("SETA"));
}

TEST(DriveSimTest, RefusesStoresToChosenAddressesWithNak) {
    // A refused address answers NAK to both CHP and STR and keeps its value; other addresses and
    // reads of it are unaffected.
    DriveSim sim({.refusedStores = {"004"}});
    EXPECT_EQ(Ask(sim, Cmd::CHP, "0042000"), kNak);
    EXPECT_EQ(Ask(sim, Cmd::STR, "0042000"), kNak);
    EXPECT_EQ(*sim.Slot("004"), "100");
    EXPECT_EQ(Ask(sim, Cmd::CHP, "0052000"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "004"), Data("SET100"));  // reads still work
}

TEST(DriveSimTest, AcknowledgesWritesToKeptAddressesButKeepsItsOwnValue) {
    // A kept address acknowledges writes but always reads back the configured value; address 005
    // is not kept and stores normally.
    DriveSim sim({.keptValues = {{"004", "120"}}});
    EXPECT_EQ(Ask(sim, Cmd::CHP, "004250"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "004"), Data("SET120"));
    EXPECT_EQ(Ask(sim, Cmd::STR, "004300"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "004"), Data("SET120"));
    EXPECT_EQ(Ask(sim, Cmd::CHP, "005250"), kAck);
    EXPECT_EQ(Ask(sim, Cmd::SET, "005"), Data("SET250"));
}

// While the servo runs, STR is answered GS and not applied, but CHP still changes the slot. After
// SVROFF, STR works again.
TEST(DriveSimTest, RefusesStoreWithGsWhileServoRunsButTakesBlockDownload) {
    DriveSim sim;
    ASSERT_EQ(Ask(sim, Cmd::SVRON), kAck);
    EXPECT_TRUE(sim.ServoOn());
    EXPECT_EQ(Status(sim).wordKind, StatusReply::Word::Run);

    EXPECT_EQ(Ask(sim, Cmd::STR, "0042000"), kGs);
    EXPECT_EQ(*sim.Slot("004"), "100");
    EXPECT_EQ(Ask(sim, Cmd::CHP, "0042000"), kAck);
    EXPECT_EQ(*sim.Slot("004"), "2000");

    ASSERT_EQ(Ask(sim, Cmd::SVROFF), kAck);
    EXPECT_EQ(Ask(sim, Cmd::STR, "004300"), kAck);
    EXPECT_EQ(Status(sim).word, "RDY");
}

// While the alarm is set, SET, STR, CHP and SVRON answer an error frame carrying the alarm code
// and change nothing. Alive checks, servo off and VER still answer normally, and RST clears the
// alarm.
TEST(DriveSimTest, AlarmAnswersErrorRepliesUntilReset) {
    DriveSim sim;
    Ask(sim, Cmd::SVRON);
    sim.SetAlarm(21);
    EXPECT_FALSE(sim.ServoOn()) << "an alarm trips the servo";

    StatusReply status = Status(sim);
    EXPECT_EQ(status.wordKind, StatusReply::Word::Alarm);
    EXPECT_EQ(AlarmNames[status.code], "Instant Overload");

    for (auto [command, data] :
         {std::pair{Cmd::SET, "000"}, {Cmd::STR, "0045"}, {Cmd::CHP, "0045"}, {Cmd::SVRON, ""}}) {
        SCOPED_TRACE(command);
        std::string reply = Ask(sim, command, data);
        EXPECT_EQ(reply, ErrorFrame("21"));
        EXPECT_TRUE(Frame::ChecksumMatches(reply));
        // The two characters after STX, station and 'E' are the alarm code.
        EXPECT_EQ(ReadCode(reply.substr(3, 2)), 21);
    }
    EXPECT_EQ(*sim.Slot("004"), "100");
    for (std::string_view command : {Cmd::LIV, Cmd::LIVE, Cmd::SVROFF, Cmd::SVROF}) {
        EXPECT_EQ(Ask(sim, command), kAck) << command;
    }
    EXPECT_EQ(Ask(sim, Cmd::VER), Data("VERV1.20"));
    EXPECT_EQ(Ask(sim, "XYZ"), kNak) << "an unknown command is still unknown";

    EXPECT_EQ(Ask(sim, Cmd::RST), kAck);
    EXPECT_EQ(sim.Alarm(), 0);
    EXPECT_EQ(Ask(sim, Cmd::SET, "000"), Data("SET1"));
    EXPECT_EQ(Status(sim).word, "RDY");
}

// A warning, speed match, TG-on and mode "CS" all show in the status reply, but unlike an alarm
// they leave commands answered.
TEST(DriveSimTest, StatusShowsWarningsAndFlagsWithoutBlockingCommands) {
    DriveSim sim;
    sim.SetWarning(10);
    sim.SetSpeedMatch(true);
    sim.SetTgOn(true);
    sim.SetMode("CS");
    Ask(sim, Cmd::SVRON);

    StatusReply status = Status(sim);
    EXPECT_EQ(status.wordKind, StatusReply::Word::Warning);
    EXPECT_EQ(WarningNames[status.code], "Over speed command warning");
    EXPECT_TRUE(status.speedMatch);
    EXPECT_TRUE(status.tgOn);
    EXPECT_TRUE(status.leds.velocity && status.leds.contact);
    EXPECT_EQ(Ask(sim, Cmd::SET, "000"), Data("SET1"));

    sim.SetWarning(0);
    EXPECT_EQ(Status(sim).word, "RUN");
}

TEST(DriveSimTest, ReassemblesRequestsSplitAnywhere) {
    DriveSim sim;
    const std::string request = Req(Cmd::SET, "004");
    // No byte but the last completes the frame, so nothing may be answered before it.
    for (std::size_t i = 0; i + 1 < request.size(); ++i) {
        EXPECT_TRUE(sim.Feed(request.substr(i, 1)).empty()) << "answered after byte " << i;
    }
    EXPECT_EQ(sim.Feed(request.substr(request.size() - 1)),
              std::vector<std::string>{Data("SET100")});
    EXPECT_EQ(sim.Requests().back(), request);
}

TEST(DriveSimTest, AnswersConcatenatedRequestsInOrder) {
    DriveSim sim;
    // The requests are handled in order, so STR meets the servo that SVRON just turned on and gets
    // GS.
    const std::string bytes = Req(Cmd::SVRON) + Req(Cmd::STR, "0045") + Req(Cmd::VER);
    EXPECT_EQ(sim.Feed(bytes), (std::vector<std::string>{kAck, kGs, Data("VERV1.20")}));
    EXPECT_EQ(sim.Requests().size(), 3u);
}

TEST(DriveSimTest, SkipsNoiseAndRestartsAtANewStx) {
    DriveSim sim;
    // The first five bytes of a SET request, never finished. The noise and stray ACK byte before
    // them are skipped, and the STX of LIV abandons the half frame, so only LIV is logged.
    const std::string half = Req(Cmd::SET, "000").substr(0, 5);
    EXPECT_EQ(sim.Feed("noise\x06" + half + Req(Cmd::LIV)), std::vector<std::string>{kAck});
    ASSERT_EQ(sim.Requests().size(), 1u);
    EXPECT_EQ(sim.Requests().front(), Req(Cmd::LIV));
}

TEST(DriveSimTest, AnswersAFrameThatNeverEndsWithNakAndRecovers) {
    DriveSim sim;
    // STX, station and '#' followed by more than kMaxFrame bytes without ETX: the drive answers
    // NAK once and then parses the next frame normally.
    std::string endless = {Frame::STX, Frame::Station, '#'};
    endless += std::string(RequestStream::kMaxFrame + 10, 'A');
    EXPECT_EQ(sim.Feed(endless), std::vector<std::string>{kNak});
    EXPECT_EQ(sim.Feed(Req(Cmd::LIV)), std::vector<std::string>{kAck});
}

TEST(DriveSimTest, BadChecksumIsRefusedAndNotActedOn) {
    DriveSim sim;
    std::string request = Req(Cmd::SVRON);
    // The checksum digit sits just before ETX; swapping it between '0' and '1' always changes it.
    // The servo stays off, so a refused frame is not acted on.
    request[request.size() - 2] = request[request.size() - 2] == '0' ? '1' : '0';
    EXPECT_EQ(sim.Feed(request), std::vector<std::string>{kNak});
    EXPECT_FALSE(sim.ServoOn());

    std::string lowerCase = Req(Cmd::VER);  // checksum digit 'B'
    // A lower-case hex digit is refused even when its value matches the checksum.
    lowerCase[lowerCase.size() - 2] = 'b';
    EXPECT_EQ(sim.Feed(lowerCase), std::vector<std::string>{kNak});
}

TEST(DriveSimTest, MalformedFramesGetNakAndOtherStationsSilence) {
    DriveSim sim;
    std::string noHash = Req(Cmd::LIV);
    // Byte 2 must be '#' in a request, so any other byte there gets NAK.
    noHash[2] = '$';
    std::string otherStation = {Frame::STX, 0x07, '#', 'L', 'I', 'V', ':'};
    otherStation += Frame::FrameChecksum(otherStation, Frame::Direction::Sending) + Frame::ETX;
    const std::string tooShort = {Frame::STX, Frame::Station, '#', ':', '3', Frame::ETX};
    EXPECT_EQ(sim.Feed(noHash), std::vector<std::string>{kNak});
    EXPECT_EQ(sim.Feed(tooShort), std::vector<std::string>{kNak});
    EXPECT_TRUE(sim.Feed(otherStation).empty());
    // The frame for another station gets no answer at all, yet all three frames still enter the
    // request log.
    EXPECT_EQ(sim.Requests().size(), 3u) << "every frame is logged, answered or not";
}

// SVROFF must be matched whole rather than as SVROF, and LIV with data "E" sends the same bytes as
// LIVE.
TEST(DriveSimTest, LongerMnemonicsAreNotMistakenForShorterOnes) {
    DriveSim sim;
    Ask(sim, Cmd::SVRON);
    EXPECT_EQ(Ask(sim, Cmd::SVROFF), kAck);
    EXPECT_FALSE(sim.ServoOn());
    EXPECT_EQ(Ask(sim, Cmd::LIV, "E"), kAck) << "LIV + E is the frame of LIVE";
}

TEST(DriveSimTest, RequestLogKeepsTheMostRecentFrames) {
    DriveSim sim;
    // The log holds kRequestLogLimit frames and drops the oldest, so the last VER is still at the
    // back.
    for (std::size_t i = 0; i < DriveSim::kRequestLogLimit + 5; ++i) sim.Feed(Req(Cmd::LIV));
    sim.Feed(Req(Cmd::VER));
    EXPECT_EQ(sim.Requests().size(), DriveSim::kRequestLogLimit);
    EXPECT_EQ(sim.Requests().back(), Req(Cmd::VER));
}

}  // namespace
