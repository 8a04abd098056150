// vrx5-cli as a script runs it: the real program, with no display, against
// the stand-in drive on a pseudo-terminal; exit status, output and what the
// drive holds afterwards.

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "parameters/Catalogue.h"
#include "platform/PortSettingsStore.h"
#include "sim/Pty.h"
#include "sim/PtyDrive.h"

namespace {

// Upper bound for a CLI run or a polled condition; Run kills a process that outlives it.
constexpr int kPatienceMs = 120000;

struct CliResult {
    // -1 marks a process that did not exit normally, including one killed after its patience ran
    // out.
    int exit = -1;
    QString out, err;
};

QProcessEnvironment Headless(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the display variables the child cannot reach a display, and XDG_CONFIG_HOME points
    // its stored settings into the test folder.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("XDG_CONFIG_HOME", configHome);
    return env;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, which the polling checks take as nothing
    // written yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The file's 140 values, line ends removed.
QList<QByteArray> Values(const QByteArray& content) {
    // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the empty last piece is dropped and each
    // trailing "\r" is chopped, giving "a" and "b".
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

std::string SlotOf(PtyDrive& drive, const char* address) {
    std::string value;
    // An unused slot reads as the empty string, the same as an empty line in a file.
    drive.WithSim([&](DriveSim& sim) { value = sim.Slot(address).value_or(""); });
    return value;
}

// The drive-sim program with `args`; its pty is the first line it prints.
class DriveSimProgram {
  public:
    explicit DriveSimProgram(const QStringList& args) {
        process_.start(VRX5_DRIVE_SIM_PATH, args);
        // Port stays empty if the program does not start or print within 10 s; tests check for
        // that before using it.
        if (process_.waitForStarted(10000) && process_.waitForReadyRead(10000))
            port_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~DriveSimProgram() {
        // Asked to stop first, and killed if it has not finished within 5 s.
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    const QString& Port() const { return port_; }

  private:
    QProcess process_;
    QString port_;
};

}  // namespace

class CliE2ETest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The port the program has stored is the stand-in's.
    void StorePort(const std::string& port) {
        // Written through the settings store the CLI reads; initTestCase and Headless point both
        // processes at the same folder.
        PortSettings stored;
        stored.Port = QString::fromStdString(port);
        StorePortSettings(stored);
    }

    CliResult Run(const QStringList& args, int patienceMs = kPatienceMs) {
        QProcess process;
        process.setProcessEnvironment(Headless(dir_.path()));
        process.setWorkingDirectory(dir_.path());
        process.start(VRX5_CLI_PATH, args);
        CliResult result;
        // A killed process has a crash exit status, so result.exit then reads -1.
        if (!process.waitForFinished(patienceMs)) {
            process.kill();
            process.waitForFinished();
        }
        result.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set in this process as well, so StorePortSettings writes where the child programs look.
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }

    void readEditWriteCompareRoundTrip() {
        PtyDrive drive;
        StorePort(drive.SlavePath());
        const QString file = Path("set.pf");

        CliResult read = Run({"read", file});
        QCOMPARE(read.exit, 0);
        QCOMPARE(read.err, QString());  // not a terminal: no progress bar
        const QByteArray content = ReadAll(file);
        // 140 values, each line ending in CRLF: 7 groups of 20 slots.
        QCOMPARE(content.count("\r\n"), 140);
        QList<QByteArray> values = Values(content);
        QCOMPARE(values.size(), 140);
        for (int n = 0; n < 140; ++n) {
            // n maps to a slot address: n = 42 gives group 2, number 2, address "202"; n = 7 gives
            // "007".
            const int group = n / 20, number = n % 20;
            const std::string address =
                std::to_string(group) + (number < 10 ? "0" : "") + std::to_string(number);
            // Number 19 of each group is expected empty in the file, whatever the drive holds
            // there.
            QCOMPARE(values[n].toStdString(), number == 19 ? "" : SlotOf(drive, address.c_str()));
        }

        // Index 20 is group 1, number 0; index 42 is group 2, number 2.
        values[20] = "50";   // P1.00
        values[42] = "300";  // P2.02
        WriteAll(file, values.join("\r\n") + "\r\n");
        CliResult write = Run({"write", file});
        QCOMPARE(write.exit, 0);
        QVERIFY2(write.out.contains("values written and read back equal"), qPrintable(write.out));
        QCOMPARE(SlotOf(drive, "100"), std::string("50"));
        QCOMPARE(SlotOf(drive, "202"), std::string("300"));

        CliResult same = Run({"compare", file});
        QCOMPARE(same.exit, 0);
        // A file equal to the drive prints nothing and exits 0; any difference exits 1.
        QCOMPARE(same.out, QString());

        values[20] = "60";
        values[42] = "310";
        WriteAll(file, values.join("\r\n") + "\r\n");
        CliResult differ = Run({"compare", file});
        QCOMPARE(differ.exit, 1);
        // One line per differing parameter, with the drive's value before the file's.
        QCOMPARE(differ.out, QString("P1.00  drive 50  file 60\nP2.02  drive 300  file 310\n"));
        CliResult csv = Run({"compare", "--csv", file});
        QCOMPARE(csv.exit, 1);
        QCOMPARE(csv.out, QString("parameter,drive,file\nP1.00,50,60\nP2.02,300,310\n"));

        // Only what differs goes; the file is then what the drive holds.
        drive.WithSim([](DriveSim& sim) { sim.ClearRequests(); });
        CliResult only = Run({"write", "--only-different", file});
        QCOMPARE(only.exit, 0);
        // Counts request frames containing CHP; after the earlier write, only the two changed
        // values differ, so exactly two are expected.
        int chp = 0;
        drive.WithSim([&](DriveSim& sim) {
            for (const std::string& request : sim.Requests())
                chp += request.find("CHP") != request.npos;
        });
        QCOMPARE(chp, 2);
        // After the write the drive matches the file again.
        QCOMPARE(Run({"compare", file}).exit, 0);
    }

    void fileAgainstFileAndDefaults() {
        const QString a = Path("a.pf"), b = Path("b.pf");
        QByteArray lines;
        // Every line is empty except index 20, which holds 5.
        for (int n = 0; n < 140; ++n) lines += (n == 20 ? "5" : "") + QByteArray("\r\n");
        WriteAll(a, lines);
        QByteArray other = lines;
        other.replace(0, 0, "x");  // Pr-0.00 holds a value in b only
        WriteAll(b, other);
        // A port that does not exist: comparing two files needs no drive.
        CliResult files = Run({"compare", a, b, "--port", "/nonexistent"});
        QCOMPARE(files.exit, 1);
        // Index 0 is P0.00, filled only in b, so it is listed first.
        QVERIFY2(files.out.startsWith("P0.00  file2 x  file (none)\n"), qPrintable(files.out));
        CliResult defaults = Run({"compare", "--defaults", a, "--port", "/nonexistent"});
        QCOMPARE(defaults.exit, 1);
        QVERIFY(!defaults.out.contains("P1.00"));  // 5 is the default
        // A missing input file is a usage error, exit 2.
        QCOMPARE(Run({"compare", Path("missing.pf"), "--port", "/nonexistent"}).exit, 2);
    }

    void readReplacesAFileOnlyWhenComplete() {
        PtyDrive drive;
        const QString file = Path("kept.pf");
        WriteAll(file, "old\r\n");
        // A silent drive never answers, so the read times out with exit 3, and the old file must
        // be left as it was.
        drive.WithSim([](DriveSim& sim) { sim.SetFailure(FailureMode::Silent); });
        // Port given on the command line instead of from the stored settings.
        CliResult read = Run({"--port", QString::fromStdString(drive.SlavePath()), "read", file});
        QCOMPARE(read.exit, 3);
        QVERIFY2(read.err.contains("Communication time out error !!!"), qPrintable(read.err));
        QCOMPARE(ReadAll(file), QByteArray("old\r\n"));
        QVERIFY(!QFile::exists(file + ".pf"));  // the name as given, no extension added
    }

    void aDriveKeepingAnotherValueFailsTheWrite() {
        // Started with --keep 100=7, so the test expects slot 100 to read back 7 whatever is
        // written.
        DriveSimProgram drive({"--keep", "100=7"});
        QVERIFY(!drive.Port().isEmpty());
        StorePort(drive.Port().toStdString());
        const QString file = Path("keep.pf");
        QCOMPARE(Run({"read", file}).exit, 0);
        QList<QByteArray> values = Values(ReadAll(file));
        // Index 20 is P1.00, which is slot 100.
        values[20] = "50";
        WriteAll(file, values.join("\r\n") + "\r\n");
        CliResult write = Run({"write", file});
        QCOMPARE(write.exit, 1);
        // The write names the slot address, while set names the parameter; both report the written
        // value and the held value.
        QVERIFY2(write.err.contains("100 = 50: written, the drive holds 7"), qPrintable(write.err));
        CliResult set = Run({"set", "P1.00", "60"});
        QCOMPARE(set.exit, 1);
        QVERIFY2(set.err.contains("P1.00: written 60, the drive holds 7"), qPrintable(set.err));
    }

    void setGetAndTheirErrors() {
        PtyDrive drive;
        StorePort(drive.SlavePath());
        QCOMPARE(Run({"set", "P2.02", "450"}).exit, 0);
        QCOMPARE(SlotOf(drive, "202"), std::string("450"));
        // The parameter name is accepted in lower case too.
        CliResult get = Run({"get", "p2.02"});
        QCOMPARE(get.exit, 0);
        QCOMPARE(get.out, QString("450\n"));
        CliResult range = Run({"set", "P1.00", "501"});
        // Out-of-range values are refused with exit 2, as are unknown names and a missing
        // argument.
        QCOMPARE(range.exit, 2);
        QVERIFY2(range.err.contains("outside the range 0 to 500"), qPrintable(range.err));
        QCOMPARE(Run({"get", "P9.99"}).exit, 2);
        QCOMPARE(Run({"get"}).exit, 2);

        drive.WithSim([](DriveSim& sim) { sim.SetFailure(FailureMode::Silent); });
        CliResult silent = Run({"get", "P2.02"});
        QCOMPARE(silent.exit, 3);
        QVERIFY2(silent.err.contains("Communication time out error !!!"), qPrintable(silent.err));
        // The timeout message names the port that was used.
        QVERIFY(silent.err.contains(QString::fromStdString(drive.SlavePath())));
        // Item 00 for one second with no answers: the receive count is 0 and the exit status is 3.
        CliResult unanswered = Run({"monitor", "00", "--seconds", "1"});
        QCOMPARE(unanswered.exit, 3);
        QVERIFY2(unanswered.err.contains("received 0"), qPrintable(unanswered.err));
        QVERIFY(unanswered.err.contains("Communication time out error !!!"));
    }

    void aMissingPortIsNamed() {
        CliResult info = Run({"--port", "/dev/no-such-port", "info"});
        // An unopenable port is a communication error, exit 3, and the path appears in the
        // message.
        QCOMPARE(info.exit, 3);
        QVERIFY2(info.err.contains("Unable to open com port"), qPrintable(info.err));
        QVERIFY2(info.err.contains("/dev/no-such-port"), qPrintable(info.err));
    }

    void infoAndAlarms() {
        PtyDrive drive;
        // Alarm 21 is expected as the first history entry shown below.
        drive.WithSim([](DriveSim& sim) {
            sim.SetAlarm(21);
            sim.SetAlarm(0);
        });
        StorePort(drive.SlavePath());
        CliResult info = Run({"info"});
        QCOMPARE(info.exit, 0);
        // Motor and firmware come from the drive's defaults; the status text itself is not
        // checked.
        QVERIFY2(info.out.startsWith("motor     NQV 50W\nfirmware  V1.20\nstatus    "),
                 qPrintable(info.out));

        CliResult alarms = Run({"alarms"});
        QCOMPARE(alarms.exit, 0);
        QVERIFY2(alarms.out.startsWith("1  21  Instant Overload\n"), qPrintable(alarms.out));
        // Eight history lines in all.
        QCOMPARE(alarms.out.count('\n'), 8);

        CliResult cleared = Run({"alarms", "--clear"});
        QCOMPARE(cleared.exit, 0);
        QVERIFY(cleared.err.contains(QString::fromUtf8("Error data가 삭제 되었습니다..")));
        // After clearing, all eight entries read None, and an ETC09 request must have been sent.
        QCOMPARE(cleared.out.count("None"), 8);
        bool clearSent = false;
        drive.WithSim([&](DriveSim& sim) {
            for (const std::string& request : sim.Requests())
                clearSent = clearSent || request.find("ETC09") != request.npos;
        });
        QVERIFY(clearSent);
    }

    void anUninitialisedHistoryIsAnError() {
        DriveSim::Config config;
        // Alarm memory reported as not initialised: nothing goes to stdout, the drive's message
        // goes to stderr, and the exit status is 3.
        config.alarmMemoryInitialised = false;
        PtyDrive drive{DriveSim(config)};
        CliResult alarms = Run({"--port", QString::fromStdString(drive.SlavePath()), "alarms"});
        QCOMPARE(alarms.exit, 3);
        QCOMPARE(alarms.out, QString());
        QVERIFY2(alarms.err.contains("Memory area not Initializing!!!"), qPrintable(alarms.err));
    }

    void monitorStreamEndsCleanlyOnSigint() {
        PtyDrive drive;
        const QString csv = Path("stream.csv");
        QProcess process;
        process.setProcessEnvironment(Headless(dir_.path()));
        // Two named items streamed every 10 ms into the CSV.
        process.start(VRX5_CLI_PATH,
                      {"--port", QString::fromStdString(drive.SlavePath()), "monitor", "속도피드백",
                       "토크명령", "--period", "10", "--csv", csv});
        QVERIFY(process.waitForStarted());
        // Several seconds of samples (100 a second) before the interrupt.
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(csv).count('\n') > 500, kPatienceMs);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        // SIGINT must end the program normally with status 0, not by the signal itself.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray content = ReadAll(csv);
        // The last row is complete, ending in a newline.
        QVERIFY(content.endsWith('\n'));
        QList<QByteArray> rows = content.split('\n');
        // Drops the empty piece after the final newline.
        rows.removeLast();
        QCOMPARE(rows[0], QString("time,속도피드백 [RPM],토크명령 [%]").toUtf8());
        for (int i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].count(','), 2);
            // Time advances by the 10 ms period: row 3 reads 0.020.
            QCOMPARE(rows[i].left(rows[i].indexOf(',')),
                     QByteArray::number((i - 1) * 0.01, 'f', 3));
        }
        const QString counts = QString::fromUtf8(process.readAllStandardError());
        // The sent, received and lost counts are printed on stderr at the end.
        QVERIFY2(counts.contains(QRegularExpression("sent \\d+  received \\d+  lost \\d+")),
                 qPrintable(counts));
    }

    void monitorPollEndsCleanlyOnSigterm() {
        PtyDrive drive;
        const QString csv = Path("polled.csv");
        QProcess process;
        process.setProcessEnvironment(Headless(dir_.path()));
        process.start(VRX5_CLI_PATH, {"--port", QString::fromStdString(drive.SlavePath()),
                                      "monitor", "00", "--csv", csv});
        QVERIFY(process.waitForStarted());
        // More than five lines means the header and at least five rows.
        QTRY_VERIFY_WITH_TIMEOUT(ReadAll(csv).count('\n') > 5, kPatienceMs);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray content = ReadAll(csv);
        QVERIFY(content.endsWith('\n'));
        // Rows without the header; every polled request must have been answered, so lost is 0.
        const int rows = static_cast<int>(content.count('\n')) - 1;
        QVERIFY2(QString::fromUtf8(process.readAllStandardError())
                     .contains(QString("sent %1  received %1  lost 0").arg(rows)),
                 content.constData());
    }

    void monitorPollsForItsSeconds() {
        PtyDrive drive;
        CliResult polled = Run({"--port", QString::fromStdString(drive.SlavePath()), "monitor",
                                "DC-link전압", "00", "--seconds", "1"});
        QCOMPARE(polled.exit, 0);
        QList<QString> rows = polled.out.split('\n');
        // The output ends in a newline, so the last piece is empty.
        QCOMPARE(rows.takeLast(), QString());
        // Item 00 appears in the header by its name and unit.
        QCOMPARE(rows[0], QString("time,DC-link전압 [V],속도피드백 [RPM]"));
        QVERIFY(rows.size() > 3);
        for (int i = 1; i < rows.size(); ++i) QCOMPARE(rows[i].count(','), 2);
        // The received count equals the number of data rows.
        QVERIFY2(polled.err.contains(QString("received %1").arg(rows.size() - 1)),
                 qPrintable(polled.err));
    }

    // A real program as Intel HEX: `binary` through objcopy.
    void MakeHex(const char* binary, const QString& hex) {
        QProcess objcopy;
        // Wraps any file's bytes as Intel HEX; the download must reproduce those bytes exactly.
        objcopy.start("objcopy", {"-I", "binary", "-O", "ihex", binary, hex});
        QVERIFY2(objcopy.waitForFinished(60000) && objcopy.exitCode() == 0,
                 "objcopy comes with the Debian package binutils");
    }

    void downloadSendsTheBinary() {
        const QString hex = Path("program.hex"), image = Path("image.bin");
        // An installed binary serves as a large, real image.
        const char* binary = "/usr/bin/chgrp";
        MakeHex(binary, hex);

        // The drive program writes what it receives into image.
        DriveSimProgram sim({"--download-image", image});
        const QString port = sim.Port();
        QVERIFY(!port.isEmpty());

        // A missing file and a malformed record are both usage errors, exit 2.
        QCOMPARE(Run({"--port", port, "download", Path("missing.hex"), "--yes"}).exit, 2);
        WriteAll(Path("bad.hex"), ":10000000\n");
        QCOMPARE(Run({"--port", port, "download", Path("bad.hex"), "--yes"}).exit, 2);

        // Patience raised to 300 s for the whole transfer.
        CliResult download = Run({"--port", port, "download", hex, "--yes"}, 300000);
        QCOMPARE(download.exit, 0);
        QCOMPARE(download.out, QString("Down load complete !!!!\n"));
        // The image may be complete slightly after the CLI exits, so its size is polled for up to
        // 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(image).size(), ReadAll(binary).size(), 20000);
        QVERIFY(ReadAll(image) == ReadAll(binary));
    }

    // Ctrl-C is the window's STOP: the line under way goes whole, no other
    // follows, and the lines sent are named.
    void downloadStopsOnSigintAfterAWholeLine() {
        const QString hex = Path("long.hex");
        MakeHex("/usr/bin/chgrp", hex);
        PtyDrive drive;
        auto records = [&drive] {
            std::size_t n = 0;
            drive.WithSim([&n](DriveSim& sim) { n = sim.LastDownload().records; });
            return n;
        };
        QProcess process;
        process.setProcessEnvironment(Headless(dir_.path()));
        process.start(VRX5_CLI_PATH, {"--port", QString::fromStdString(drive.SlavePath()),
                                      "download", hex, "--yes"});
        QVERIFY(process.waitForStarted());
        // Waits for at least 20 records at the drive, so the interrupt lands partway through the
        // transfer.
        QTRY_VERIFY_WITH_TIMEOUT(records() >= 20, kPatienceMs);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Exit 4 marks a download stopped before completion.
        QCOMPARE(process.exitCode(), 4);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QRegularExpressionMatch said =
            QRegularExpression(
                "vrx5-cli: Stop down loading: (\\d+) lines sent, download not "
                "complete\n$")
                .match(err);
        QVERIFY2(said.hasMatch(), qPrintable(err));
        const std::size_t sent = said.captured(1).toULong();
        // Every line said sent reached the drive whole, and no more came.
        QTRY_COMPARE_WITH_TIMEOUT(records(), sent, kPatienceMs);
        drive.WithSim([](DriveSim& sim) {
            // The drive is left in download mode, with no end record and no bad lines.
            QVERIFY(sim.Downloading());
            QVERIFY(!sim.LastDownload().ended);
            QVERIFY(sim.LastDownload().bad.empty());
        });
    }

    // A terminal on stderr gets the bar; --quiet and a pipe get nothing.
    void progressBarOnlyOnATerminal() {
        PtyDrive drive;
        for (const bool quiet : {false, true}) {
            // A fresh pseudo-terminal on each pass; its slave side becomes the child's stderr.
            RawPty terminal = OpenRawPty();
            QProcess process;
            process.setProcessEnvironment(Headless(dir_.path()));
            const int slave = terminal.slave.Get();
            // Runs in the child before exec, so only the child's stderr is redirected.
            process.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
            QStringList args{"--port", QString::fromStdString(drive.SlavePath()), "read",
                             Path("bar.pf")};
            if (quiet) args << "--quiet";
            process.start(VRX5_CLI_PATH, args);
            QVERIFY(process.waitForFinished(kPatienceMs));
            QCOMPARE(process.exitCode(), 0);
            QByteArray shown;
            char buffer[4096];
            // Collects everything the child wrote to the terminal.
            for (ssize_t n; (n = read(terminal.master.Get(), buffer, sizeof buffer)) > 0;)
                shown.append(buffer, n);
            if (quiet) {
                QCOMPARE(shown, QByteArray());
            } else {
                // The bar must reach its full width at 100 %.
                QVERIFY2(shown.contains("reading [##############################] 100 %"),
                         shown.constData());
            }
        }
    }

    void linksNoWidgets() {
        QProcess ldd;
        // ldd lists the shared libraries the CLI loads: Qt Core must be there, and neither Widgets
        // nor Gui.
        ldd.start("ldd", {VRX5_CLI_PATH});
        QVERIFY(ldd.waitForFinished(30000));
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        QVERIFY(libraries.contains("libQt6Core"));
        QVERIFY2(!libraries.contains("libQt6Widgets"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libQt6Gui"), qPrintable(libraries));
    }

    // The catalogue and the items off line, from the program's own tables.
    void listsParametersAndItems() {
        CliResult parameters = Run({"list", "parameters"});
        QCOMPARE(parameters.exit, 0);
        QStringList rows = parameters.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.takeFirst(), QString("parameter,name,unit,minimum,maximum,default"));
        // One row per catalogue parameter after the header.
        QCOMPARE(rows.size(), static_cast<int>(AllParameters().size()));
        QVERIFY2(rows.filter(QRegularExpression("^P1\\.00,시스템 게인,")).size() == 1,
                 qPrintable(rows.join('\n')));

        CliResult items = Run({"list", "items"});
        QCOMPARE(items.exit, 0);
        rows = items.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.takeFirst(), QString("code,item,unit,stream"));
        QVERIFY2(rows.contains("00,속도피드백,RPM,yes"), qPrintable(rows.join('\n')));
        // An unknown list kind is a usage error.
        QCOMPARE(Run({"list", "alarms"}).exit, 2);
    }

    // The completion asks the program for names; `_init_completion` and
    // `_filedir` are the bash-completion package's, stood in for here.
    void completionTakesNamesFromTheProgram() {
        // Defines the two helpers, sources the completion file passed as $1, then completes three
        // partial lines and prints each reply on a line of its own.
        const QString script = QStringLiteral(R"(
_init_completion() { words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; cur=${words[cword]}; prev=${words[cword-1]}; }
_filedir() { :; }
source "$1"
complete_line() { COMP_WORDS=($1); COMP_CWORD=$2; COMPREPLY=(); _vrx5_cli; echo "${COMPREPLY[*]}"; }
complete_line "vrx5-cli get P1.0" 2
complete_line "vrx5-cli monitor 0" 2
complete_line "vrx5-cli li" 1
)");
        QProcess bash;
        QProcessEnvironment env = Headless(dir_.path());
        // The CLI's own folder goes first on PATH, so the completion calls this build.
        env.insert("PATH", QFileInfo(VRX5_CLI_PATH).path() + ":" + env.value("PATH"));
        bash.setProcessEnvironment(env);
        bash.start("bash", {"-c", script, "bash", VRX5_COMPLETION_PATH});
        QVERIFY(bash.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(bash.readAllStandardOutput()).split('\n');
        QVERIFY2(lines.size() >= 3, qPrintable(bash.readAllStandardError()));
        QVERIFY2(lines[0].split(' ').contains("P1.00"), qPrintable(lines[0]));
        // The filter keeps names not starting with P1.0; it must find none.
        QVERIFY2(lines[0].split(' ').filter(QRegularExpression("^(?!P1\\.0)")).isEmpty(),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].split(' ').contains("00"), qPrintable(lines[1]));
        // "li" completes to exactly "list".
        QCOMPARE(lines[2], QString("list"));
    }

    void usageErrorsExitTwo() {
        // read without a file argument is a usage error.
        CliResult bad = Run({"read"});
        QCOMPARE(bad.exit, 2);
        QVERIFY(bad.err.contains("Try 'vrx5-cli --help'"));
        CliResult help = Run({"--help"});
        QCOMPARE(help.exit, 0);
        QVERIFY(help.out.startsWith("Usage: vrx5-cli"));
    }
};

QTEST_GUILESS_MAIN(CliE2ETest)
#include "CliE2ETest.moc"
