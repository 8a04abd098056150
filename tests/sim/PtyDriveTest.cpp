/*
 * Exercises PtyDrive, which serves a DriveSim on a pseudo-terminal, and the standalone drive-sim
 * program, both from the client side with plain POSIX calls. PortClient opens the slave, or a
 * symlink to it, in raw non-blocking mode and splits the incoming bytes into replies: one frame or
 * one control byte at a time. TempDir gives each symlink test its own folder. DriveSimProgram
 * spawns the built binary with its stdout on a pipe, reads the lines it prints and stops it with a
 * signal. The cases cover framing, pacing, receive runs, stalls, link lifetime, hang-ups and
 * moving a sim to a new drive.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "protocol/Commands.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"

// posix_spawn is handed this process's environment so the child inherits it.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A one-byte string holding the ACK control byte, the reply to requests that return no data.
const std::string kAck(1, Frame::ACK);

// A serial client made of plain POSIX calls, the way any program would open the port.
class PortClient {
  public:
    explicit PortClient(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path);
        // cfmakeraw turns off echo, line buffering and control-byte handling, so frames pass byte
        // for byte.
        termios settings{};
        ::tcgetattr(fd_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
    ~PortClient() { ::close(fd_); }

    void Send(std::string_view bytes) {
        // A short write fails the test, but the ASSERT returns only from Send, and the caller goes
        // on.
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The next reply: a frame up to its ETX or a single control byte; what
    // arrived by then when `timeout` passes first.
    std::string ReadReply(std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = Clock::now() + timeout;
        // Bytes left over from an earlier read may already hold a whole reply, such as the second
        // of two replies that arrived together.
        std::size_t end = ReplyEnd();
        while (end == 0 && WaitReadable(deadline)) {
            char buffer[256];
            ssize_t count = ::read(fd_, buffer, sizeof buffer);
            // EOF, an error or EAGAIN ends the wait, and whatever is pending is returned.
            if (count <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(count));
            end = ReplyEnd();
        }
        // On timeout the partial bytes are returned, possibly none. The stalled-drive test relies
        // on getting "" here.
        if (end == 0) end = pending_.size();
        std::string reply = pending_.substr(0, end);
        pending_.erase(0, end);
        return reply;
    }

    // True when the far end has gone: poll reports a hang-up or reads fail.
    bool SeesHangUp(std::chrono::milliseconds timeout = 3000ms) {
        pollfd fd{fd_, POLLIN, 0};
        // A timeout or a poll error counts as no hang-up.
        if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
        if (fd.revents & (POLLHUP | POLLERR)) return true;
        char byte;
        // POLLIN followed by a read of 0 or −1 means the line is gone. A byte read normally means
        // data, not a hang-up, and that byte is consumed.
        return ::read(fd_, &byte, 1) <= 0;
    }

  private:
    // Length of the first complete reply in pending_, 0 if there is none yet.
    std::size_t ReplyEnd() const {
        if (pending_.empty()) return 0;
        // Any first byte other than STX is a one-byte reply such as ACK or GS, and is taken alone.
        if (pending_.front() != Frame::STX) return 1;
        std::size_t etx = pending_.find(Frame::ETX);
        // A frame runs up to and including its ETX. For "STX…ETX ACK" this returns the ETX index +
        // 1 and leaves the ACK pending. Without an ETX it returns 0, so ReadReply keeps reading.
        return etx == std::string::npos ? 0 : etx + 1;
    }

    bool WaitReadable(Clock::time_point deadline) const {
        if (Clock::now() >= deadline) return false;
        // The time left is rounded down to milliseconds; the max with 1 keeps a sub-millisecond
        // remainder from becoming a zero-timeout poll.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{fd_, POLLIN, 0};
        // Only POLLIN counts, so a bare POLLHUP makes the wait give up.
        return ::poll(&fd, 1, static_cast<int>(std::max(left.count(), 1L))) > 0 &&
               (fd.revents & POLLIN);
    }

    int fd_;
    // Holds the bytes read but not yet returned, carried from one ReadReply call to the next.
    std::string pending_;
};

// A fresh directory for symlinks, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ptydrive-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates a directory under that unique name.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::string Req(std::string_view command, std::string_view data = "") {
    return Frame::BuildRequest(command, data);
}

TEST(PtyDriveTest, AnswersRequestsOnTheSlaveAndLogsThem) {
    PtyDrive drive;
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::VER));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "VERV1.20"));
    // Both requests go out in one write. The replies come back one per request: ACK for SVRON,
    // then GS for STR.
    port.Send(Req(Cmd::SVRON) + Req(Cmd::STR, "0045"));
    EXPECT_EQ(port.ReadReply(), kAck);
    EXPECT_EQ(port.ReadReply(), std::string(1, Frame::GS));

    // The log holds each request frame separately, even though they arrived in the same write.
    EXPECT_EQ(drive.RequestLog(),
              (std::vector<std::string>{Req(Cmd::VER), Req(Cmd::SVRON), Req(Cmd::STR, "0045")}));
    bool servoOn = false;
    drive.WithSim([&](DriveSim& sim) { servoOn = sim.ServoOn(); });
    EXPECT_TRUE(servoOn);
}

TEST(PtyDriveTest, StateSetThroughWithSimShowsOnTheWire) {
    PtyDrive drive;
    // The alarm is set before any client connects; SET is then answered with an E frame carrying
    // the alarm number.
    drive.WithSim([](DriveSim& sim) { sim.SetAlarm(21); });
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::SET, "000"));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('E', "21"));
}

TEST(PtyDriveTest, SplitReplyArrivesWhole) {
    PtyDrive drive;
    // In Split mode the reply leaves in pieces, and ReadReply's loop has to join them up to the
    // ETX.
    drive.WithSim([](DriveSim& sim) { sim.SetFailure({FailureMode::Split, 4}); });
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::TYP));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "TYP-_A5"));
}

TEST(PtyDriveTest, KeepsServingWhenAClientClosesAndAnotherOpens) {
    PtyDrive drive;
    {
        // Leaving this scope closes the first client; the drive must keep serving the slave
        // afterwards.
        PortClient first(drive.SlavePath());
        first.Send(Req(Cmd::LIV));
        EXPECT_EQ(first.ReadReply(), kAck);
    }
    PortClient second(drive.SlavePath());
    second.Send(Req(Cmd::LIVE));
    EXPECT_EQ(second.ReadReply(), kAck);
    // WaitForRequests counts the requests from both clients together.
    EXPECT_TRUE(drive.WaitForRequests(2, 1s));
}

// The line time itself is measured by bench_pty_roundtrip; here the pacing
// must keep every byte and the order of the replies.
TEST(PtyDriveTest, PacedRepliesArriveWholeAndInOrder) {
    // A low baud rate and a 50 ms turnaround slow every reply. The two requests written at once
    // must still get two whole replies, in order.
    PtyDrive drive(DriveSim(), {.baud = 1200, .turnaroundMs = 50});
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::VER) + Req(Cmd::TYP));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "VERV1.20"));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "TYP-_A5"));
}

// A receiver with a FIFO hands bytes on in runs: the reader sees whole runs
// (two, when it is slow) and the short rest at the end, never single bytes.
TEST(PtyDriveTest, ReceiveRunsReachTheReaderWhole) {
    PtyDrive drive(DriveSim(), {.baud = 1200, .receiveRun = 4});
    // The slave is opened blocking, because the test needs the size of each individual read; poll
    // limits each wait to 3 s.
    const int fd = ::open(drive.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    const std::string request = Req(Cmd::VER), expected = Frame::BuildReply('R', "VERV1.20");
    ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string reply;
    std::vector<std::size_t> reads;
    while (reply.size() < expected.size()) {
        pollfd readable{fd, POLLIN, 0};
        ASSERT_GT(::poll(&readable, 1, 3000), 0) << "after " << reply.size() << " bytes";
        char buffer[64];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        ASSERT_GT(count, 0);
        reply.append(buffer, static_cast<std::size_t>(count));
        reads.push_back(static_cast<std::size_t>(count));
    }
    ::close(fd);
    EXPECT_EQ(reply, expected);
    ASSERT_GE(reads.size(), 2u);
    // Every read but the last must be a multiple of 4 (one run or two). A 13-byte reply, for
    // example, could come as 4, 4, 4, 1 or as 8, 4, 1.
    for (std::size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_EQ(reads[i] % 4, 0u) << "read " << i;
}

TEST(PtyDriveTest, StalledDriveAnswersWhatCameMeanwhileInOrderAfterwards) {
    PtyDrive drive;
    // The first SET is answered. The second is received but held while the drive is frozen;
    // afterwards the held reply, the reply to the resend and the TYP reply arrive in that order.
    drive.WithSim([](DriveSim& sim) {
        sim.SetSlot("000", "11");
        sim.SetSlot("001", "22");
        // Long enough that a loaded machine still sees it frozen.
        sim.SetFailure({FailureMode::Stall, 2, 3000});
    });
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::SET, "000"));
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "SET11"));
    port.Send(Req(Cmd::SET, "001"));
    // Waiting until the drive has logged the second request makes the 100 ms of silence fall
    // inside the stall, not before the request arrives.
    ASSERT_TRUE(drive.WaitForRequests(2, 2s));
    EXPECT_EQ(port.ReadReply(100ms), "");  // nothing while the drive is frozen
    port.Send(Req(Cmd::SET, "001"));       // a resend
    port.Send(Req(Cmd::TYP));
    const std::string first = port.ReadReply();
    EXPECT_EQ(first, Frame::BuildReply('R', "SET22"));
    // The resend reads the same slot, so its reply is identical to the held one.
    EXPECT_EQ(port.ReadReply(), first);
    EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "TYP-_A5"));
}

TEST(PtyDriveTest, KeepsTheSymlinkWhileServing) {
    TempDir dir;
    const std::string link = dir / "drive";
    {
        // linkPath asks the drive to keep a symlink to its slave for as long as it lives.
        PtyDrive drive(DriveSim(), {.linkPath = link});
        EXPECT_EQ(drive.LinkPath(), link);
        EXPECT_EQ(std::filesystem::read_symlink(link), drive.SlavePath());
        PortClient port(link);
        port.Send(Req(Cmd::LIV));
        EXPECT_EQ(port.ReadReply(), kAck);
    }
    // symlink_status is used so that a leftover dangling link would still count as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(PtyDriveTest, ReplacesAStaleSymlinkButNeverAFile) {
    TempDir dir;
    const std::string stale = dir / "stale", file = dir / "file";
    // This link points nowhere; the drive may replace it.
    std::filesystem::create_symlink("/nonexistent", stale);
    {
        PtyDrive drive(DriveSim(), {.linkPath = stale});
        EXPECT_EQ(std::filesystem::read_symlink(stale), drive.SlavePath());
    }
    std::ofstream(file) << "keep me";
    // A regular file at the link path makes the constructor throw, and the file is left in place.
    EXPECT_THROW(PtyDrive(DriveSim(), {.linkPath = file}), std::system_error);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(PtyDriveTest, DisconnectHangsUpTheClient) {
    PtyDrive drive;
    PortClient port(drive.SlavePath());
    // Disconnecting from the drive side must reach the client as a hang-up or a failing read.
    drive.Disconnect();
    EXPECT_TRUE(drive.Disconnected());
    EXPECT_TRUE(port.SeesHangUp());
}

// The cable pulled and plugged back: the same drive, with what it was told,
// served again on a new line behind the same name.
TEST(PtyDriveTest, TakenSimServesAgainOnANewLine) {
    TempDir dir;
    const std::string link = dir / "drive";
    // Holding the drive in a unique_ptr lets it be destroyed and replaced while its sim is kept.
    auto drive = std::make_unique<PtyDrive>(DriveSim(), PtyDriveOptions{.linkPath = link});
    {
        PortClient port(link);
        port.Send(Req(Cmd::SVRON));
        EXPECT_EQ(port.ReadReply(), kAck);
        drive->Disconnect();
        EXPECT_TRUE(port.SeesHangUp());
    }
    // TakeSim moves the sim out, and the check below shows the link is removed with it.
    DriveSim sim = drive->TakeSim();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    drive = std::make_unique<PtyDrive>(std::move(sim), PtyDriveOptions{.linkPath = link});
    bool servoOn = false;
    drive->WithSim([&](DriveSim& served) { servoOn = served.ServoOn(); });
    EXPECT_TRUE(servoOn);
    PortClient port(link);
    port.Send(Req(Cmd::SVROFF));
    EXPECT_EQ(port.ReadReply(), kAck);
    // The new drive's log also holds the SVRON sent to the old one, so the log travels with the
    // sim.
    EXPECT_EQ(drive->RequestLog(), (std::vector<std::string>{Req(Cmd::SVRON), Req(Cmd::SVROFF)}));
}

TEST(PtyDriveTest, SimHangUpClosesTheLineAfterTheReply) {
    DriveSim sim;
    // In Disconnect mode, the first request's reply is sent and then the line is closed.
    sim.SetFailure({FailureMode::Disconnect, 1});
    PtyDrive drive(std::move(sim));
    PortClient port(drive.SlavePath());
    port.Send(Req(Cmd::LIV));
    EXPECT_EQ(port.ReadReply(), kAck);
    EXPECT_TRUE(port.SeesHangUp());
    EXPECT_TRUE(drive.Disconnected());
}

// --- the drive-sim program ----------------------------------------------------

class DriveSimProgram {
  public:
    explicit DriveSimProgram(std::vector<std::string> args) {
        // The read end out[0] stays with the parent; the write end out[1] becomes the child's
        // stdout.
        int out[2];
        if (::pipe(out) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The child's stderr goes to /dev/null, so its diagnostics stay out of the test output.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // argv points into `args`, which lives until the constructor returns. posix_spawn does no
        // PATH search, so argv[0] must be a usable path.
        int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (error != 0) throw std::system_error(error, std::generic_category(), args[0]);
        stdout_ = ::fdopen(out[0], "r");
    }
    ~DriveSimProgram() {
        // Kills and reaps the child unless Stop has already done so by setting pid_ to −1.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_) ::fclose(stdout_);
    }

    std::string ReadLine() {
        char line[256];
        // EOF or an error yields "", which the tests read as "nothing printed". A line longer than
        // 255 characters comes back in pieces.
        if (!std::fgets(line, sizeof line, stdout_)) return {};
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // Sends `signal` and returns the exit status.
    int Stop(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
};

std::string DriveSimPath() {
    const char* configured = std::getenv("VRX5_DRIVE_SIM");
    // A non-empty VRX5_DRIVE_SIM overrides the build's BUILT_DRIVE_SIM path; an empty value counts
    // as unset.
    return configured != nullptr && *configured != '\0' ? configured : BUILT_DRIVE_SIM;
}

TEST(DriveSimProgramTest, PrintsTheSlaveServesItAndCleansUpOnSigterm) {
    const std::string program = DriveSimPath();
    TempDir dir;
    const std::string link = dir / "drive";
    DriveSimProgram sim({program, "--link", link, "--firmware", "V9.99", "--motor", "RS10"});

    // The program's first stdout line is the slave path, and the link must point at it.
    const std::string slave = sim.ReadLine();
    ASSERT_FALSE(slave.empty());
    EXPECT_EQ(std::filesystem::read_symlink(link), slave);
    {
        PortClient port(link);
        port.Send(Req(Cmd::VER));
        EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "VERV9.99"));
        port.Send(Req(Cmd::TYP));
        // The --firmware and --motor arguments show up in the VER and TYP replies.
        EXPECT_EQ(port.ReadReply(), Frame::BuildReply('R', "TYPRS10"));
    }
    int status = sim.Stop(SIGTERM);
    // SIGTERM must lead to a clean exit with status 0 and the link removed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(DriveSimProgramTest, RefusesAnUnknownFailureMode) {
    const std::string program = DriveSimPath();
    DriveSimProgram sim({program, "--failure", "sometimes"});
    // Refused before serving, the program closes stdout without printing a line.
    EXPECT_EQ(sim.ReadLine(), "") << "nothing served";
    int status = sim.Stop(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

}  // namespace
