// The facts gathered about a port, the latency timer of USB adapters, and the
// quiet watch for a lost port to come back.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/ComPort.h"
#include "platform/PortDiagnosis.h"
#include "platform/PortWatch.h"
#include "sim/Pty.h"

namespace {

// Creates one QCoreApplication for the whole program on the first call; argc and argv are static
// because the application keeps referring to them after this returns, and a later call finds the
// instance and does nothing.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "port_diagnosis_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The slave path of a pseudo-terminal as a QString.
QString PathOf(const RawPty& pty) {
    return QString::fromStdString(pty.slavePath);
}

// Builds a fake sysfs tree in a temporary directory with
// bus/usb-serial/devices/ttyUSB7/latency_timer holding "16\n". The timer must be found by bare
// name or by /dev path, and no value must be given for a USB name without the file, for a ttyS
// name or for a pseudo-terminal.
TEST(LatencyTimerTest, ReadsTheAdaptersTimerAndNothingForOtherPorts) {
    QTemporaryDir sys;
    const QString dir = sys.filePath("bus/usb-serial/devices/ttyUSB7");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile timer(dir + "/latency_timer");
    ASSERT_TRUE(timer.open(QIODevice::WriteOnly));
    timer.write("16\n");
    timer.close();

    EXPECT_EQ(LatencyTimerMs("ttyUSB7", sys.path()), 16);
    EXPECT_EQ(LatencyTimerMs("/dev/ttyUSB7", sys.path()), 16);
    EXPECT_EQ(LatencyTimerMs("ttyUSB8", sys.path()), std::nullopt);  // a driver without one
    EXPECT_EQ(LatencyTimerMs("ttyS0", sys.path()), std::nullopt);
    const RawPty pty = OpenRawPty();
    EXPECT_EQ(LatencyTimerMs(PathOf(pty), sys.path()), std::nullopt);
}

// Points a symlink in a temporary directory at a pseudo-terminal's slave. The facts must keep the
// name as given but report the resolved node, its kind and the node's owning group, which is
// checked through stat and getgrgid; the settings text is what a default PortSettings describes.
TEST(PortFactsTest, FollowASymlinkToTheNodeAndItsGroup) {
    EnsureApplication();
    const RawPty pty = OpenRawPty();
    QTemporaryDir dir;
    const QString link = dir.filePath("drive");
    PlaceLink(link.toStdString(), pty.slavePath);
    PortSettings settings;
    settings.Port = link;
    const PortFacts facts = GatherPortFacts(settings);
    EXPECT_EQ(facts.port, link.toStdString());
    EXPECT_EQ(facts.device, pty.slavePath);
    EXPECT_EQ(facts.kind, PortKind::PseudoTerminal);
    struct stat node {};
    ASSERT_EQ(::stat(pty.slavePath.c_str(), &node), 0);
    EXPECT_EQ(facts.group, ::getgrgid(node.st_gid)->gr_name);
    EXPECT_FALSE(facts.user.empty());
    EXPECT_EQ(facts.settings,
              "9600 baud, 8 data bits, parity None, 1 stop bits, flow control None");
}

// Each test starts with the link on the first pseudo-terminal and the watch already watching it,
// using the device IdentifyDevice saw then. Members initialize in declaration order, so dir exists
// before link is built from it, and watch exists before the spy connects to Back.
class PortWatchTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        PointAt(first);
        watch.Watch(link, IdentifyDevice(link));
    }
    void PointAt(const RawPty& pty) { PlaceLink(link.toStdString(), pty.slavePath); }

    QTemporaryDir dir;
    QString link = dir.filePath("drive");
    RawPty first = OpenRawPty();
    PortWatch watch;
    QSignalSpy back{&watch, &PortWatch::Back};
};

// Back comes only after a Check has seen the link gone and then present again; it carries the link
// name and ends the watching, so a further Check emits nothing.
TEST_F(PortWatchTest, SaysOnceThatThePortCameBackAfterItWasGone) {
    watch.Check();
    EXPECT_EQ(back.count(), 0) << "the node that failed is not back";
    ASSERT_EQ(::unlink(link.toLocal8Bit().constData()), 0);
    watch.Check();
    EXPECT_EQ(back.count(), 0);
    PointAt(first);  // the same node again, after it was seen gone: a replug
    watch.Check();
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.at(0).at(0).toString(), link);
    EXPECT_FALSE(watch.Watching());
    watch.Check();
    EXPECT_EQ(back.count(), 1);
}

// A different node under the same name counts as back on the first Check, with no Check ever
// seeing it gone.
TEST_F(PortWatchTest, ANewNodeUnderTheNameIsBackEvenIfTheGapWasMissed) {
    const RawPty second = OpenRawPty();
    PointAt(second);
    watch.Check();
    EXPECT_EQ(back.count(), 1);
}

// The watch's own timer must notice the new node within ten intervals.
TEST_F(PortWatchTest, LooksByItselfUntilStopped) {
    EXPECT_TRUE(watch.Watching());
    const RawPty second = OpenRawPty();
    PointAt(second);
    ASSERT_TRUE(back.wait(10 * PortWatch::kIntervalMs));  // no Check() by the test
    EXPECT_EQ(back.at(0).at(0).toString(), link);
    EXPECT_FALSE(watch.Watching());
}

// After Stop, even a changed node produces no Back.
TEST_F(PortWatchTest, StoppedWatchSaysNothing) {
    watch.Stop();
    EXPECT_FALSE(watch.Watching());
    const RawPty second = OpenRawPty();
    PointAt(second);
    watch.Check();
    EXPECT_EQ(back.count(), 0);
}

}  // namespace
