/*
 * Tests the serial-port layer in two parts: PortSettings, for its defaults, the choice lists, the
 * effective baud rate and the mapping between a named flow-control choice and the four line
 * settings in both directions; and TComPort, run against a real pseudo-terminal whose far end
 * stands where the drive would be. Each ComPortTest opens a new pty and port, records every
 * OnRxChar notification as the announced count with the bytes PortRead gave inside the handler,
 * and counts LinkLost signals. LinkLossTest adds QSerialPort's own read notifier and an error
 * probe, to tell a read that finds nothing from a real loss of the line. EnsureApplication must
 * run before any port is used.
 */
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ComPort.h"
#include "platform/PortMessages.h"
#include "sim/Pty.h"
#include "tests/platform/LinkLossProbe.h"

namespace {

using Rts = PortSettings::Rts;

// The first line of a port error: the fixed text with the number.
std::string FirstLine(const char* message) {
    // With no newline, find gives npos and substr(0, npos) keeps the whole text; "A\nB" gives "A".
    const std::string text = message;
    return text.substr(0, text.find('\n'));
}

// ---------------------------------------------------------------- PortSettings

TEST(PortSettingsTest, DefaultsOpenCom1At9600EightNoneOneWithoutFlowControl) {
    // FlowControl is derived from the line fields, so "None" follows from RTS inactive with every
    // flow flag false.
    const PortSettings s;
    EXPECT_EQ(s.Port, "COM1");
    EXPECT_EQ(s.EffectiveBaudRate(), 9600);
    EXPECT_EQ(s.DataBits, "8");
    EXPECT_EQ(s.StopBits, "1");
    EXPECT_EQ(s.Parity, "None");
    EXPECT_EQ(s.RtsMode, Rts::Inactive);
    EXPECT_FALSE(s.DtrActive || s.CtsOutFlow || s.DsrOutFlow || s.XonXoffIn || s.XonXoffOut);
    EXPECT_EQ(s.XonChar, 17);
    EXPECT_EQ(s.XoffChar, 19);
    EXPECT_EQ(s.FlowControl(), "None");
}

TEST(PortSettingsTest, ListsOfferTheDialogChoices) {
    EXPECT_EQ(PortSettings::BaudRates(),
              QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                           "38400", "56000", "57600", "115200", "128000", "256000", "Custom"}));
    EXPECT_EQ(PortSettings::DataBitsList(), QStringList({"5", "6", "7", "8"}));
    EXPECT_EQ(PortSettings::StopBitsList(), QStringList({"1", "1.5", "2"}));
    EXPECT_EQ(PortSettings::Parities(), QStringList({"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(PortSettings::FlowControls(),
              QStringList({"Hardware", "Software", "None", "Custom"}));
}

// CustomBaudRate is read only when BaudRate is "Custom": the stored 250000 is ignored while the
// rate is "115200".
TEST(PortSettingsTest, EffectiveBaudRateUsesTheCustomRateOnlyForCustom) {
    PortSettings s;
    s.CustomBaudRate = 250000;
    s.BaudRate = "115200";
    EXPECT_EQ(s.EffectiveBaudRate(), 115200);
    s.BaudRate = "Custom";
    EXPECT_EQ(s.EffectiveBaudRate(), 250000);
}

// The four settings ApplyFlowControl writes and FlowControl reads; DTR and DSR are left out
// because neither touches them.
struct Lines {
    Rts rts;
    bool cts, xonIn, xonOut;
};

// Starts from the defaults, so every field besides these four keeps its default value.
PortSettings WithLines(Lines l) {
    PortSettings s;
    s.RtsMode = l.rts;
    s.CtsOutFlow = l.cts;
    s.XonXoffIn = l.xonIn;
    s.XonXoffOut = l.xonOut;
    return s;
}

struct FlowCase {
    const char* choice;
    Lines expected;  // from a start of RTS active, CTS on, XON/XOFF in only
};

// GoogleTest calls PrintTo to show a parameter in test output; without it the struct would be
// printed as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << '"' << c.choice << '"';
}

class ApplyFlowControlTest : public testing::TestWithParam<FlowCase> {};

TEST_P(ApplyFlowControlTest, SetsTheFourLinesAndLeavesDtrAndDsrAlone) {
    // RTS active is in no named choice, so a choice that changes nothing shows up as this exact
    // mixture left in place.
    const Lines start{Rts::Active, true, true, false};
    PortSettings s = WithLines(start);
    s.DtrActive = true;
    s.DsrOutFlow = true;
    s.ApplyFlowControl(GetParam().choice);
    const Lines e = GetParam().expected;
    EXPECT_EQ(s.RtsMode, e.rts);
    EXPECT_EQ(s.CtsOutFlow, e.cts);
    EXPECT_EQ(s.XonXoffIn, e.xonIn);
    EXPECT_EQ(s.XonXoffOut, e.xonOut);
    EXPECT_TRUE(s.DtrActive);
    EXPECT_TRUE(s.DsrOutFlow);
}

// "Custom", "RTS/CTS" and the empty string all leave the four lines as they were; only the three
// named choices set them.
INSTANTIATE_TEST_SUITE_P(Choices, ApplyFlowControlTest,
                         testing::Values(FlowCase{"Hardware", {Rts::Handshake, true, false, false}},
                                         FlowCase{"Software", {Rts::Inactive, false, true, true}},
                                         FlowCase{"None", {Rts::Inactive, false, false, false}},
                                         FlowCase{"Custom", {Rts::Active, true, true, false}},
                                         FlowCase{"RTS/CTS", {Rts::Active, true, true, false}},
                                         FlowCase{"", {Rts::Active, true, true, false}}));

TEST(PortSettingsTest, EachNamedChoiceReadsBackAsItself) {
    for (const char* choice : {"Hardware", "Software", "None"}) {
        // Starts from a mixture named Custom, so each read-back comes from ApplyFlowControl and
        // not from the start.
        PortSettings s = WithLines({Rts::Handshake, false, true, false});
        s.ApplyFlowControl(choice);
        EXPECT_EQ(s.FlowControl(), choice);
    }
}

struct DeriveCase {
    Lines lines;
    const char* flow;
};

void PrintTo(const DeriveCase& c, std::ostream* os) {
    *os << c.flow;
}

class FlowControlDerivationTest : public testing::TestWithParam<DeriveCase> {};

TEST_P(FlowControlDerivationTest, NamesTheLineSettings) {
    EXPECT_EQ(WithLines(GetParam().lines).FlowControl(), GetParam().flow);
}

// In this table only the three exact combinations carry a name; each partial or extra setting,
// such as RTS handshake without CTS, reads back as "Custom".
INSTANTIATE_TEST_SUITE_P(
    Mixtures, FlowControlDerivationTest,
    testing::Values(DeriveCase{{Rts::Handshake, true, false, false}, "Hardware"},
                    DeriveCase{{Rts::Inactive, false, true, true}, "Software"},
                    DeriveCase{{Rts::Inactive, false, false, false}, "None"},
                    DeriveCase{{Rts::Handshake, true, true, true}, "Custom"},
                    DeriveCase{{Rts::Handshake, false, false, false}, "Custom"},
                    DeriveCase{{Rts::Inactive, true, false, false}, "Custom"},
                    DeriveCase{{Rts::Active, false, false, false}, "Custom"},
                    DeriveCase{{Rts::Active, false, true, true}, "Custom"},
                    DeriveCase{{Rts::Inactive, false, true, false}, "Custom"},
                    DeriveCase{{Rts::Inactive, false, false, true}, "Custom"}));

// ---------------------------------------------------------------- TComPort over a pty

void EnsureApplication() {
    // Static, because QCoreApplication keeps using argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "com_port_tests";
    static char* argv[] = {name, nullptr};
    // Created once for the process and never deleted, so every later test finds the instance.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The far end of a pseudo-terminal, standing where the drive would be.
class FarEnd {
  public:
    // The port under test opens this slave device; the test itself reads and writes the master.
    QString SlavePath() const { return QString::fromStdString(pty_.slavePath); }
    void Write(const std::string& bytes) {
        // A short or failed write stops the test here.
        ASSERT_EQ(::write(pty_.master.Get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Everything that arrives until `count` bytes are there or the time is up.
    std::string Read(std::size_t count, int timeoutMs = 2000) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Stops when at least count bytes arrived or the deadline passed; callers compare the
        // result, so a shortfall shows as a mismatch.
        while (got.size() < count && std::chrono::steady_clock::now() < until) {
            pollfd p{pty_.master.Get(), POLLIN, 0};
            // Polling in 20 ms steps keeps the deadline checked; a timeout or error only goes
            // round again.
            if (::poll(&p, 1, 20) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(pty_.master.Get(), chunk, sizeof chunk);
            if (n > 0) got.append(chunk, std::size_t(n));
        }
        return got;
    }
    // The far end goes away: the line is lost for whoever holds the device.
    void Close() {
        pty_.master.Reset();
        pty_.slave.Reset();
    }

  private:
    // Each FarEnd opens its own pty when constructed, so every test and every extra FarEnd gets a
    // fresh device.
    RawPty pty_ = OpenRawPty();
};

// One receive notification: the count announced and the bytes PortRead gave.
struct Notification {
    int count;
    std::string bytes;
};

class ComPortTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        // Reads the announced bytes at once, inside the notification, as the program's receive
        // handler does.
        QObject::connect(&port, &TComPort::OnRxChar, [this](int count) {
            std::string bytes;
            port.PortRead(bytes, count);
            notifications.push_back({count, bytes});
        });
        QObject::connect(&port, &TComPort::LinkLost, [this](const QString&) { ++linkLost; });
    }

    // Port is always replaced by the pty path; the other fields stay at the caller's values or the
    // defaults.
    void OpenOn(const FarEnd& pty, PortSettings settings = {}) {
        settings.Port = pty.SlavePath();
        port.SetSettings(settings);
        port.Open();
    }
    // The QSerialPort that TComPort keeps as a child, dereferenced unchecked, used to inspect what
    // Open applied.
    QSerialPort& Serial() { return *port.findChild<QSerialPort*>(); }
    std::string Received() const {
        std::string all;
        for (const auto& n : notifications) all += n.bytes;
        return all;
    }
    bool WaitForReceived(std::size_t count) {
        // qWaitFor turns the event loop for up to 3 s, which notifications need in order to be
        // delivered.
        return QTest::qWaitFor([&] { return Received().size() >= count; }, 3000);
    }

    FarEnd pty;
    TComPort port;
    std::vector<Notification> notifications;
    int linkLost = 0;
};

TEST_F(ComPortTest, FrameGoesOutWholeAndTheReplyIsAnnounced) {
    OpenOn(pty);
    ASSERT_TRUE(port.Connected());
    const std::string frame = "\x02\x01#SET000:A\x03";
    port.PortWrite(frame);
    EXPECT_EQ(pty.Read(frame.size()), frame);

    pty.Write("\x02\x01 SET12:B\x03");
    // The reply is 11 bytes: STX, SOH, a space, "SET12:B" and ETX.
    ASSERT_TRUE(WaitForReceived(11));
    EXPECT_EQ(Received(), "\x02\x01 SET12:B\x03");
    EXPECT_EQ(notifications.front().count, int(notifications.front().bytes.size()));
}

TEST_F(ComPortTest, EachBurstRaisesItsOwnNotificationReadingWhatWaits) {
    OpenOn(pty);
    // Each burst is written only after the previous one was announced, so the bursts cannot merge
    // into one read.
    for (const std::string burst : {"AB", "CDE", "F"}) {
        const std::size_t before = notifications.size();
        pty.Write(burst);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() > before; }, 3000));
        EXPECT_EQ(notifications.back().bytes, burst);
        EXPECT_EQ(notifications.back().count, int(burst.size()));
    }
}

TEST_F(ComPortTest, BurstLargerThanTheInputBufferArrivesWholeInBufferSizedReads) {
    OpenOn(pty);
    std::string burst;
    // 3000 bytes cycling a to z; at least three notifications are expected, so the burst cannot
    // come in one read.
    for (int i = 0; i < 3000; ++i) burst += char('a' + i % 26);
    pty.Write(burst);
    ASSERT_TRUE(WaitForReceived(burst.size()));
    EXPECT_EQ(Received(), burst);
    EXPECT_GE(notifications.size(), 3u);
    for (const auto& n : notifications) {
        EXPECT_LE(n.count, TComPort::kBufferSize);
        EXPECT_EQ(n.count, int(n.bytes.size()));
    }
}

// A reply already waiting when a request is written must reach the handler
// after PortWrite returns, when the caller has set up what it expects.
TEST_F(ComPortTest, BytesArrivingDuringAWriteAreAnnouncedAfterIt) {
    OpenOn(pty);
    // The reply is waiting before the request is written; no notification may run while PortWrite
    // is still inside.
    pty.Write("\x06");
    port.PortWrite("\x02\x01#VER:B\x03");
    EXPECT_TRUE(notifications.empty());
    ASSERT_TRUE(WaitForReceived(1));
    EXPECT_EQ(Received(), "\x06");
}

TEST_F(ComPortTest, PortReadTakesAtMostCountAndReplacesTheBuffer) {
    // Drops the recording handler so the bytes stay in the port for the PortRead calls below.
    QObject::disconnect(&port, &TComPort::OnRxChar, nullptr, nullptr);
    OpenOn(pty);
    int announced = 0;
    QObject::connect(&port, &TComPort::OnRxChar, [&](int count) { announced = count; });
    pty.Write("12345");
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced >= 5; }, 3000));
    std::string buffer = "old";
    // PortRead replaces the buffer: "old" is gone, two bytes are taken, then the other three, then
    // nothing with an empty buffer.
    EXPECT_EQ(port.PortRead(buffer, 2), 2);
    EXPECT_EQ(buffer, "12");
    EXPECT_EQ(port.PortRead(buffer, 10), 3);
    EXPECT_EQ(buffer, "345");
    EXPECT_EQ(port.PortRead(buffer, 10), 0);
    EXPECT_EQ(buffer, "");
}

// A pseudo-terminal keeps 8 data bits and no parity (other choices are refused, below).
struct ConfigCase {
    const char *baud, *stopBits, *flow;
    int custom;
    qint32 expectedBaud;
    QSerialPort::StopBits expectedStop;
    QSerialPort::FlowControl expectedFlow;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.baud << ' ' << c.stopBits << ' ' << c.flow;
}

// Combines the fixture with a parameter, so each case gets its own pty and port.
class ComPortConfigTest : public ComPortTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(ComPortConfigTest, OpenAppliesTheSettings) {
    const ConfigCase c = GetParam();
    PortSettings s;
    s.BaudRate = c.baud;
    s.CustomBaudRate = c.custom;
    s.StopBits = c.stopBits;
    // The flow choices "None", "Hardware" and "Software" map to QSerialPort's three flow-control
    // modes.
    s.ApplyFlowControl(c.flow);
    OpenOn(pty, s);
    EXPECT_EQ(Serial().baudRate(), c.expectedBaud);
    EXPECT_EQ(Serial().dataBits(), QSerialPort::Data8);
    EXPECT_EQ(Serial().parity(), QSerialPort::NoParity);
    EXPECT_EQ(Serial().stopBits(), c.expectedStop);
    EXPECT_EQ(Serial().flowControl(), c.expectedFlow);
    EXPECT_EQ(Serial().readBufferSize(), TComPort::kBufferSize);
}

// In the third case the custom rate 9600 is ignored because BaudRate is not "Custom", so the line
// runs at 115200.
INSTANTIATE_TEST_SUITE_P(
    Settings, ComPortConfigTest,
    testing::Values(ConfigCase{"9600", "1", "None", 9600, 9600, QSerialPort::OneStop,
                               QSerialPort::NoFlowControl},
                    ConfigCase{"Custom", "2", "Hardware", 250000, 250000, QSerialPort::TwoStop,
                               QSerialPort::HardwareControl},
                    ConfigCase{"115200", "1", "Software", 9600, 115200, QSerialPort::OneStop,
                               QSerialPort::SoftwareControl}));

TEST_F(ComPortTest, CustomLineMixtureRunsWithoutFlowControl) {
    PortSettings s;
    s.CtsOutFlow = true;  // CTS without RTS handshake is no named choice
    OpenOn(pty, s);
    // A Custom mixture still opens, running without flow control.
    EXPECT_EQ(Serial().flowControl(), QSerialPort::NoFlowControl);
}

TEST_F(ComPortTest, NewSettingsReconfigureAnOpenPortAtOnce) {
    OpenOn(pty);
    // Starts from the current settings, so only the fields changed below differ.
    PortSettings s = port.Settings();
    s.BaudRate = "115200";
    s.StopBits = "2";
    s.ApplyFlowControl("Software");
    port.SetSettings(s);
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(Serial().baudRate(), 115200);
    EXPECT_EQ(Serial().stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(Serial().flowControl(), QSerialPort::SoftwareControl);
}

TEST_F(ComPortTest, NewPortNameReopensOnTheNewDevice) {
    OpenOn(pty);
    FarEnd other;
    PortSettings s = port.Settings();
    s.Port = other.SlavePath();
    port.SetSettings(s);
    ASSERT_TRUE(port.Connected());
    port.PortWrite("moved");
    EXPECT_EQ(other.Read(5), "moved");
    // Nothing may reach the old device within 100 ms once the port moved.
    EXPECT_EQ(pty.Read(1, 100), "");
}

struct OpenFailure {
    const char* port;
    const char* message;  // the first line
    const char* named;    // how the second line names the port
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << '"' << c.port << '"';
}

class ComPortOpenFailureTest : public ComPortTest,
                               public testing::WithParamInterface<OpenFailure> {};

// Each open failure is a PortError whose first line holds the fixed text and a number, with a
// later line naming the port.
TEST_P(ComPortOpenFailureTest, ThrowsWithTheSystemErrorNumber) {
    PortSettings s;
    s.Port = GetParam().port;
    port.SetSettings(s);
    try {
        port.Open();
        FAIL() << "open succeeded";
    } catch (const PortError& e) {
        EXPECT_EQ(FirstLine(e.what()), GetParam().message);
        EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
    }
    EXPECT_FALSE(port.Connected());
}

// An empty name is reported as "none chosen"; a bare name also shows the /dev path it was tried
// as.
INSTANTIATE_TEST_SUITE_P(
    Ports, ComPortOpenFailureTest,
    testing::Values(
        OpenFailure{"", "Unable to open com port (win error code: 2)", "\nPort: none chosen\n"},
        OpenFailure{"/dev/vrx5-no-such-port", "Unable to open com port (win error code: 2)",
                    "\nPort: /dev/vrx5-no-such-port\n"},
        OpenFailure{"vrx5-no-such-port", "Unable to open com port (win error code: 2)",
                    "\nPort: vrx5-no-such-port (/dev/vrx5-no-such-port)\n"}));

struct RefusedCase {
    const char *baud, *dataBits, *parity;
    int custom;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.baud << '/' << c.custom << ' ' << c.dataBits << ' ' << c.parity;
}

class ComPortRefusedSettingTest : public ComPortTest,
                                  public testing::WithParamInterface<RefusedCase> {};

// A device that cannot run as asked must not be left running some other way.
TEST_P(ComPortRefusedSettingTest, FailsTheOpen) {
    PortSettings s;
    s.Port = pty.SlavePath();
    s.BaudRate = GetParam().baud;
    s.CustomBaudRate = GetParam().custom;
    s.DataBits = GetParam().dataBits;
    s.Parity = GetParam().parity;
    port.SetSettings(s);
    try {
        port.Open();
        FAIL() << "open succeeded";
    } catch (const PortError& e) {
        EXPECT_EQ(FirstLine(e.what()), "Unable to open com port (win error code: 22)");
        EXPECT_NE(std::string(e.what()).find("does not accept these settings"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(port.Connected());
}

// A custom rate of 0, seven data bits and even parity are each refused on a pty.
INSTANTIATE_TEST_SUITE_P(Pty, ComPortRefusedSettingTest,
                         testing::Values(RefusedCase{"Custom", "8", "None", 0},
                                         RefusedCase{"9600", "7", "None", 9600},
                                         RefusedCase{"9600", "8", "Even", 9600}));

// A refused change leaves the old settings both in use and stored.
TEST_F(ComPortTest, RefusedSettingOnAnOpenPortThrowsAndKeepsItOpen) {
    OpenOn(pty);
    PortSettings s = port.Settings();
    s.BaudRate = "19200";
    s.DataBits = "7";
    EXPECT_THROW(port.SetSettings(s), PortError);
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(port.Settings().DataBits, "8");  // what it still runs with, so that is what is stored
    EXPECT_EQ(port.Settings().BaudRate, "9600");
    EXPECT_EQ(Serial().baudRate(), 9600);
}

TEST_F(ComPortTest, PortIsOpenedExclusively) {
    OpenOn(pty);
    // A second port on the same device, with the same settings.
    TComPort second;
    second.SetSettings(port.Settings());
    try {
        second.Open();
        FAIL() << "second open succeeded";
    } catch (const PortError& e) {
        EXPECT_EQ(FirstLine(e.what()), "Unable to open com port (win error code: 16)");  // EBUSY
        EXPECT_NE(std::string(e.what()).find("Another program is using this port"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(second.Connected());
    // The first port still owns the line after the refused second open.
    port.PortWrite("still mine");
    EXPECT_EQ(pty.Read(10), "still mine");
}

// The port was never opened.
TEST_F(ComPortTest, WriteToAClosedPortThrows) {
    try {
        port.PortWrite("x");
        FAIL() << "write succeeded";
    } catch (const PortError& e) {
        EXPECT_STREQ(e.what(), "WriteFile function failed (win error code: 9)");
    }
}

TEST_F(ComPortTest, CloseStopsNotificationsAndDiscardsInput) {
    OpenOn(pty);
    port.Close();
    EXPECT_FALSE(port.Connected());
    // A second line that announces its bytes: once it has, the event loop has
    // handled what the first line had to announce by then.
    FarEnd other;
    TComPort probe;
    bool probed = false;
    QObject::connect(&probe, &TComPort::OnRxChar, [&](int) { probed = true; });
    PortSettings settings;
    settings.Port = other.SlavePath();
    probe.SetSettings(settings);
    probe.Open();
    // "late" goes to the closed line; "x" goes to the probe's line, whose notification marks that
    // the loop has run.
    pty.Write("late");
    other.Write("x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed; }, 10000));
    EXPECT_TRUE(notifications.empty());
    std::string buffer = "old";
    // Nothing from before or after Close is kept for reading.
    EXPECT_EQ(port.PortRead(buffer, 4), 0);
    EXPECT_EQ(buffer, "");
}

// A program's last lines, written and reported sent, reach the drive even
// when the port closes before the far end has read them.
TEST_F(ComPortTest, CloseLetsTheLineTakeWhatWasWritten) {
    OpenOn(pty);
    std::string written;
    // Each line is 43 bytes (":10", six digits, 32 zeros, CRLF); 187 lines give 8041 bytes, the
    // first count over 8000.
    for (int line = 0; written.size() < 8000; ++line)
        written += ":10" + std::to_string(100000 + line) + "00000000000000000000000000000000\r\n";
    port.PortWrite(written);
    port.Close();
    EXPECT_EQ(pty.Read(written.size()), written);
}

// The main thread keeps its event loop turning with qWaitFor before joining, since the write is
// carried out on the port's thread.
TEST_F(ComPortTest, WriteFromAnotherThreadRunsOnThePortsThread) {
    OpenOn(pty);
    std::atomic<bool> done = false;
    std::string failure;
    std::thread worker([&] {
        try {
            port.PortWrite(":10000000\r\n");
        } catch (const std::exception& e) {
            failure = e.what();
        }
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 3000));
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(pty.Read(11), ":10000000\r\n");

    port.Close();
    done = false;
    std::thread late([&] {
        try {
            port.PortWrite("x");
        } catch (const PortError& e) {
            failure = e.what();
        }
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 3000));
    late.join();
    // After Close, a write from another thread throws the same error text as one from the port's
    // own thread.
    EXPECT_EQ(failure, "WriteFile function failed (win error code: 9)");
}

// The port's thread is busy (here: blocked joining the writer, as a window
// stopping its download worker is): the writer gives up its queued write
// instead of waiting for ever, and nothing of it is sent.
TEST_F(ComPortTest, AQueuedWriteIsGivenUpWhenStoppedBeforeItBegan) {
    OpenOn(pty);
    std::stop_source stop;
    std::atomic<bool> queued = false;
    bool written = true;
    std::thread worker([&] {
        queued = true;
        written = port.PortWrite(":00000001FF\r\n", stop.get_token());
    });
    while (!queued) std::this_thread::yield();
    // Gives the writer time to queue its write and start waiting for the port's thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.request_stop();
    worker.join();  // the port's thread never ran the write meanwhile
    EXPECT_FALSE(written);
    QCoreApplication::sendPostedEvents();  // the queued write comes due now and is skipped
    port.PortWrite("after");
    // A later write still goes out, and the pty receives nothing ahead of "after", so no part of
    // the given-up frame was sent.
    EXPECT_EQ(pty.Read(5), "after");
}

// ---------------------------------------------------------------- losing the line

class LinkLossTest : public ComPortTest {
  protected:
    // A second LinkLost receiver keeps the message, so a failing check can show why the line was
    // dropped.
    void SetUp() override {
        ComPortTest::SetUp();
        QObject::connect(&port, &TComPort::LinkLost,
                         [this](const QString& message) { lostMessage = message.toStdString(); });
    }
    // The probe is attached after the open, so it counts only errors raised from then on.
    void CountErrors() { probe = std::make_unique<LinkLossProbe>(Serial()); }
    static bool LoopTurns(int ticks) { return LinkLossProbe::LoopTurns(ticks); }
    // QSerialPort's own watch on the device for bytes to read.
    QSocketNotifier* ReadNotifier() {
        // Returns the first notifier watching for reads, or null if there is none.
        for (QSocketNotifier* notifier : Serial().findChildren<QSocketNotifier*>())
            if (notifier->type() == QSocketNotifier::Read) return notifier;
        return nullptr;
    }
    // Waits until bytes the far end wrote can be read from the device.
    bool ReplyWaiting() {
        // Polls the device handle directly, outside Qt, so the waiting bytes stay unread.
        pollfd waiting{int(Serial().handle()), POLLIN, 0};
        return ::poll(&waiting, 1, 3000) == 1;
    }
    // The line counts as working when no LinkLost was posted, the port is connected, a new byte is
    // announced and a write reaches the far end.
    void ExpectTheLineStillWorks() {
        QCoreApplication::sendPostedEvents();  // a LinkLost would be posted
        EXPECT_EQ(linkLost, 0) << lostMessage;
        ASSERT_TRUE(port.Connected());
        pty.Write("\x15");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Received().find('\x15') != std::string::npos; }, 3000))
            << "reading stopped";
        port.PortWrite("x");
        EXPECT_EQ(pty.Read(1), "x");
    }

    std::unique_ptr<LinkLossProbe> probe;
    std::string lostMessage;
};

// Bytes that raised a read notification were taken by the time it is served
// (the wait of a write had read them): the read returns nothing, which
// QSerialPort reports as a read failure worded with whatever errno an
// earlier, unrelated call left behind. The line is still there.
class StaleReadTest : public LinkLossTest, public testing::WithParamInterface<int> {};

TEST_P(StaleReadTest, AReadThatFindsNothingIsNoLineLoss) {
    OpenOn(pty);
    QSocketNotifier* reader = ReadNotifier();
    ASSERT_NE(reader, nullptr);
    // errno is set just before the read attempt, so QSerialPort's read failure would be worded
    // with this leftover value; zero is tested as well.
    errno = GetParam();
    QEvent activation(QEvent::SockAct);
    // Sending the activation directly makes QSerialPort try a read while nothing is waiting.
    QCoreApplication::sendEvent(reader, &activation);
    ExpectTheLineStillWorks();
}

INSTANTIATE_TEST_SUITE_P(LeftOverErrno, StaleReadTest, testing::Values(ENOTTY, EAGAIN, EINTR, 0),
                         [](const auto& info) {
                             // Readable test names for each errno; zero is named "None".
                             switch (info.param) {
                                 case ENOTTY:
                                     return std::string("ENOTTY");
                                 case EAGAIN:
                                     return std::string("EAGAIN");
                                 case EINTR:
                                     return std::string("EINTR");
                                 default:
                                     return std::string("None");
                             }
                         });

// The race as the program meets it: a timer tick that writes (a resend) is
// served in the same turn of the event loop as the read notification of the
// reply, and before it.
TEST_F(LinkLossTest, AReplyTakenByTheWaitOfAWriteIsNoLineLoss) {
    OpenOn(pty);
    pty.Write("\x06");
    ASSERT_TRUE(ReplyWaiting());
    const std::string resend = "\x02\x01#VER:B\x03";
    // Queued, so the write runs from the event loop as a timer tick would; processEvents then
    // serves it ahead of the read notification for the waiting byte.
    QMetaObject::invokeMethod(
        &port, [&] { port.PortWrite(resend); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(pty.Read(resend.size()), resend);
    ASSERT_TRUE(WaitForReceived(1)) << lostMessage;
    EXPECT_EQ(Received().substr(0, 1), "\x06");
    ExpectTheLineStillWorks();
}

// A far end that closes leaves reads returning nothing; the reason given is
// what the device answers now, not an errno some earlier call left.
TEST_F(LinkLossTest, FarEndClosingIsReportedInTheDevicesOwnWords) {
    OpenOn(pty);
    // A leftover EAGAIN must not appear in the message; the expected text uses strerror(EIO), what
    // the device reports once the far end closed.
    errno = EAGAIN;
    pty.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return linkLost > 0; }, 3000));
    EXPECT_EQ(lostMessage, LinkLostMessage(port.Settings().Port.toStdString(), std::strerror(EIO)));
}

TEST_F(LinkLossTest, FarEndClosingDuringAPendingWriteClosesOnceWithoutSpinning) {
    OpenOn(pty);
    CountErrors();
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.Close();
    });
    // Far more than the pty holds, so the write is still pending when the far end goes.
    EXPECT_THROW(port.PortWrite(std::string(1 << 20, 'x')), PortError);
    unplug.join();
    EXPECT_FALSE(port.Connected());
    // The loss is signalled only after the write has thrown, from a later turn of the event loop.
    EXPECT_EQ(linkLost, 0) << "LinkLost must reach its receivers outside the write";

    // After ten turns exactly one LinkLost and at most three errors show that the port closed once
    // and did not keep retrying the device.
    EXPECT_TRUE(LoopTurns(10));
    EXPECT_EQ(linkLost, 1);
    EXPECT_LE(probe->linkErrors, 3);
    // The closed port refuses further writes.
    EXPECT_THROW(port.PortWrite("x"), PortError);
}

TEST_F(LinkLossTest, FarEndClosingWhileIdleClosesOnceAndEachOpenReportsItsOwnLoss) {
    OpenOn(pty);
    CountErrors();
    pty.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return linkLost > 0; }, 3000));
    EXPECT_TRUE(LoopTurns(10));
    EXPECT_EQ(linkLost, 1);
    EXPECT_LE(probe->linkErrors, 3);
    EXPECT_FALSE(port.Connected());

    // The same port object opens a new pty; its loss is counted again, bringing the total to two.
    FarEnd replugged;
    OpenOn(replugged);
    port.PortWrite("back");
    EXPECT_EQ(replugged.Read(4), "back");
    replugged.Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return linkLost > 1; }, 3000));
    EXPECT_TRUE(LoopTurns(10));
    EXPECT_EQ(linkLost, 2);
}

}  // namespace
