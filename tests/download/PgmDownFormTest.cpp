// The download window in the program: the real main window, port and engine
// on a pseudo-terminal whose far end the test reads, so every check is of the
// bytes on the wire, the texts shown and the states of the buttons.

#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/Main.h"
#include "app/TaskWindows.h"
#include "download/PgmDownForm.h"
#include "platform/ComPort.h"
#include "protocol/Frame.h"
#include "sim/Pty.h"
#include "tests/support/AppTestSupport.h"
#include "widgets/LedBar.h"
#include "widgets/MessageService.h"

namespace {

// Upper bound for every wait in this file; each wait returns as soon as its condition holds, so
// the bound costs time only when a check is about to fail.
constexpr int kPatienceMs = 30000;

// A short data line that the files in this test put first; a restarted download must begin with it
// again.
const std::string kLine1 = ":0300300002337A1E\r\n";
// The 45-byte data line that long files repeat: one colon, 42 hex digits and CR LF. The size
// checks below count in these units.
const std::string kLine2 = ":10010000214601360121470136007EFE09D2190140\r\n";
const std::string kBadLine = ":10010000214601360121470136007EFE09D2190141\r\n";
// Nothing after this record is expected on the wire, even when the file goes on.
const std::string kEnd = ":00000001FF\r\n";

// Returns `count` copies of kLine2. For example, Lines(3000) is 135000 bytes, so the download is
// still running while a test stops it, closes the window or hangs up.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kLine2;
    return text;
}

// The drive's end of the line: a thread keeps reading, so the program's writes never back up.
class FarEnd {
  public:
    // Members initialise in declaration order, so the pty, mutex and buffer all exist before
    // reader_ starts a thread that uses them.
    FarEnd() : pty_(OpenRawPty()), reader_([this](std::stop_token stop) { Read(stop); }) {}
    // Asks the loop to stop and waits for it, so the thread cannot touch pty_ or received_ after
    // they are destroyed.
    ~FarEnd() {
        reader_.request_stop();
        reader_.join();
    }
    QString Path() const { return QString::fromStdString(pty_.slavePath); }
    // Returns a copy taken under the lock, so callers never see a half-finished append.
    std::string Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }
    // Lets SentSoFar put bytes back ahead of anything read since the last Clear.
    void Prepend(const std::string& bytes) {
        std::lock_guard lock(mutex_);
        received_.insert(0, bytes);
    }
    // Holds the lock so a concurrent Hangup cannot close the descriptor during the write. A short
    // write is recorded as a test failure.
    void Write(const std::string& bytes) {
        std::lock_guard lock(mutex_);
        QCOMPARE_EQ(::write(pty_.master.Get(), bytes.data(), bytes.size()),
                    static_cast<ssize_t>(bytes.size()));
    }
    // Closing the master drops the line, as a pulled cable would. The reader sees the invalid
    // descriptor and exits.
    void Hangup() {
        std::lock_guard lock(mutex_);
        pty_.master.Reset();
    }

  private:
    // The lock is released during the 10 ms poll so Write, Received and Clear are not held up.
    // Validity is checked again after relocking because Hangup may have run in the gap. A read
    // that returns zero or less appends nothing.
    void Read(std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::unique_lock lock(mutex_);
            if (!pty_.master.Valid()) return;
            pollfd fd{pty_.master.Get(), POLLIN, 0};
            lock.unlock();
            ::poll(&fd, 1, 10);
            lock.lock();
            if (!pty_.master.Valid()) return;
            char buffer[4096];
            const ssize_t n = ::read(pty_.master.Get(), buffer, sizeof buffer);
            if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Shared by the reader thread and the test thread, always under mutex_.
    RawPty pty_;
    mutable std::mutex mutex_;
    std::string received_;
    std::jthread reader_;
};

// Binary mode keeps every CR LF exactly as given. The temporary stream is flushed and closed at
// the end of its statement, before the path is returned.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::string& text) {
    const QString path = dir.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
}

// The program on line with the far end, and its download window opened as the menu would.
struct Rig {
    // The window is built with CreateChildWindow instead of OpenChildWindow. OpenChildWindow runs
    // the window modally and returns only once it closes (see the last test), so this route gives
    // a shown, non-blocking window. ST_LEDClick opens the port on the pty set just before it.
    Rig() {
        RegisterTaskWindows(*main);
        SetPortName(*main, line.Path());
        main->ST_LEDClick();
        window = qobject_cast<TForm_PgmDown*>(main->CreateChildWindow(ChildWindow::ProgramDown));
        window->setParent(main.get(), Qt::Dialog);
        window->show();
    }

    // Looks the button up by object name; returns null if no such child exists.
    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
    LedBar* Bar() const { return window->findChild<LedBar*>("iLedBar1"); }
    // Status panel 1 holds the message text; panel 0 holds the percentage and panel 2 the time.
    QString Status() const { return window->StatusText(1); }

    // File chosen, Down Mode confirmed and acknowledged: START is ready.
    void Prepare(const std::string& text) {
        window->OpenDownloadFile(WriteFile(dir, "program.hex", text));
        boxes.SetAnswer(QMessageBox::Yes);
        window->Btn_DownModeClick();
        QTRY_COMPARE_WITH_TIMEOUT(line.Received(), Frame::BuildRequest("ETC", "14"), kPatienceMs);
        line.Write(std::string(1, Frame::ACK));
        QTRY_COMPARE_WITH_TIMEOUT(main->Engine().LinkState, std::uint8_t(Idle), kPatienceMs);
        line.Clear();
        boxes.Clear();
    }

    // Keeps processing events while it waits, and returns false on timeout.
    bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPatienceMs); }

    // A download of `text` under way: started, and its first lines on the wire.
    bool StartDownloading(const std::string& text) {
        Prepare(text);
        Button("Btn_Start")->click();
        // Three whole data lines, 3 × 45 = 135 bytes, prove the download is writing.
        return WaitFor([&] { return line.Received().size() >= 3 * kLine2.size(); });
    }

    // Handles everything already queued on the main thread (the download's
    // handed-over writes, a lost line's message) before it returns.
    bool DrainEvents() {
        // Posted events run in order, so this lambda runs only after everything queued before it.
        bool ran = false;
        QMetaObject::invokeMethod(
            main.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
        return WaitFor([&] { return ran; });
    }

    // What the far end had received up to now: a mark written after every
    // write already queued must come back before the answer is given, and is
    // taken off the line again. Empty with a failure when it does not come.
    std::string SentSoFar() {
        // The mark goes through the same port after the queue is drained. Its arrival therefore
        // means every earlier write has arrived too. For example, if "AB#mark#" was received, the
        // call returns "AB" and the line is left holding "AB", so a second call compares the same
        // bytes.
        static const std::string kMark = "#mark#";
        if (!DrainEvents()) return "<events not handled>";
        main->ComPort->PortWrite(kMark);
        if (!WaitFor([&] { return line.Received().ends_with(kMark); }))
            return "<no mark: " + line.Received() + ">";
        std::string sent = line.Received();
        sent.resize(sent.size() - kMark.size());
        line.Clear();
        line.Prepend(sent);
        return sent;
    }

    // Declaration order matters. The settings scratch exists before main is built. main is
    // destroyed first, taking the window and port with it while the pty and the message capture
    // still exist.
    ScratchSettings scratch;
    QTemporaryDir dir;
    MessageCapture boxes{QMessageBox::Yes};
    FarEnd line;
    std::unique_ptr<TMainForm> main = std::make_unique<TMainForm>(TMainForm::Options{false});
    TForm_PgmDown* window = nullptr;
};

}  // namespace

// Each slot builds its own Rig, so no port, window or settings state carries over between slots.
class PgmDownFormTest : public QObject {
    Q_OBJECT
  private slots:
    // Hangul tooltips and messages are compared below, so the font check runs before the first
    // slot.
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void startsWaitingForAFileWithStartDisabled() {
        Rig rig;
        QCOMPARE(rig.window->windowTitle(), QString("Program Download"));
        QCOMPARE(rig.window->size(), QSize(480, 269));
        QCOMPARE(rig.Status(), QString("Please file select!!"));
        QVERIFY(!rig.Button("Btn_Start")->isEnabled());
        QCOMPARE(rig.Button("Btn_FileSelect")->toolTip(),
                 QString("프로그램을 파일에서 불러 옵니다"));
        QCOMPARE(rig.Button("Btn_Exit")->toolTip(), QString("종료 합니다."));
    }

    void selectFileAsksWithTheDialogAndShowsTheFullPath() {
        Rig rig;
        const QString path = WriteFile(rig.dir, "a.hex", kLine1 + kEnd);
        QString title, filters;
        // Replaces the file dialog and records the title and filters it was asked for.
        rig.window->SetFileChooser([&](QWidget*, const QString& t, const QString& f) {
            title = t;
            filters = f;
            return path;
        });
        rig.window->Btn_FileSelectClick();
        QCOMPARE(title, QString("Select File"));
        QCOMPARE(filters, QString("Hex files (*.hex);;All files (*.*)"));
        auto* label = rig.window->findChild<QLabel*>("Label_FileName");
        QCOMPARE(label->text(), QDir::toNativeSeparators(path));
        QCOMPARE(rig.Status(), QString("Please DOWN MODE button click!!!"));
        QVERIFY(!rig.Button("Btn_Start")->isEnabled());

        // A cancelled dialog keeps the file; one that cannot be read is an error and no file.
        rig.window->SetFileChooser(
            [](QWidget*, const QString&, const QString&) { return QString(); });
        rig.window->Btn_FileSelectClick();
        QCOMPARE(label->text(), QDir::toNativeSeparators(path));
        rig.window->SetFileChooser(
            [&](QWidget*, const QString&, const QString&) { return rig.dir.filePath("gone.hex"); });
        rig.window->Btn_FileSelectClick();
        QCOMPARE(rig.boxes.Texts(), QStringList{"File I/O error."});
        QVERIFY(label->text().isEmpty());
    }

    void downModeSendsEtc14OnlyWhenConfirmed() {
        Rig rig;
        rig.window->OpenDownloadFile(WriteFile(rig.dir, "a.hex", kLine1 + kEnd));
        // A disabled button ignores the click, so nothing may be sent and no box may appear.
        rig.Button("Btn_Start")->click();  // disabled: nothing happens
        rig.boxes.SetAnswer(QMessageBox::No);
        rig.window->Btn_DownModeClick();
        QCOMPARE(rig.boxes.Boxes().size(), 1);
        QCOMPARE(rig.boxes.Boxes()[0].kind, MessageService::Kind::Information);
        QCOMPARE(rig.boxes.Boxes()[0].text, QString("실행 하시겠습니까 !!!"));
        QCOMPARE(rig.boxes.Boxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(rig.SentSoFar(), std::string());
        QVERIFY(!rig.Button("Btn_Start")->isEnabled());

        rig.boxes.SetAnswer(QMessageBox::Yes);
        rig.window->Btn_DownModeClick();
        // No ACK is written here, so the engine stays in AwaitAck. START is nonetheless enabled.
        QTRY_COMPARE_WITH_TIMEOUT(rig.line.Received(), Frame::BuildRequest("ETC", "14"),
                                  kPatienceMs);
        QCOMPARE(rig.main->Engine().LinkState, std::uint8_t(AwaitAck));
        QVERIFY(rig.Button("Btn_Start")->isEnabled());
        QCOMPARE(rig.Status(), QString("Please START button click!!!"));
    }

    void completeFileSendsEveryLineEndRecordLastAndNothingAfter() {
        Rig rig;
        const std::string sent = kLine1 + kLine2 + kLine2 + kEnd;
        // Two lines follow the end record; the wire must stop at kEnd.
        rig.Prepare(sent + kLine1 + kLine2);
        rig.Button("Btn_Start")->click();
        QCOMPARE(rig.Button("Btn_Start")->text(), QString("STOP"));
        QVERIFY(!rig.Button("Btn_FileSelect")->isEnabled());
        QVERIFY(!rig.Button("Btn_DownMode")->isEnabled());
        QVERIFY(!rig.Button("Btn_Exit")->isEnabled());
        QCOMPARE(rig.Status(), QString("Down loading!!!"));

        QVERIFY(rig.WaitFor([&] { return rig.Status() == "Down load complete !!!!"; }));
        QCOMPARE(rig.SentSoFar(), sent);
        QCOMPARE(rig.Bar()->Value(), 100.0);
        QCOMPARE(rig.window->StatusText(0), QString("100 %"));
        QCOMPARE(rig.window->StatusText(2), QString("0:00"));
        QCOMPARE(rig.Button("Btn_Start")->text(), QString("START"));
        QVERIFY(!rig.Button("Btn_Start")->isEnabled());
        QVERIFY(rig.Button("Btn_FileSelect")->isEnabled());
        QVERIFY(rig.Button("Btn_DownMode")->isEnabled());
        QVERIFY(rig.Button("Btn_Exit")->isEnabled());
        QVERIFY(rig.boxes.Boxes().isEmpty());
    }

    void stopThenStartSendsTheFirstLineAgain() {
        Rig rig;
        const std::string text = kLine1 + Lines(3000) + kEnd;
        rig.Prepare(text);
        rig.Button("Btn_Start")->click();
        // A frame of another window, and its resends, stay off the line meanwhile.
        TComm& engine = rig.main->Engine();
        // Puts a VER exchange in flight, as another window would, and leaves the engine waiting
        // for its reply so the engine resends it.
        engine.SendData.Command = "VER";
        engine.SendCommand("VER", "");
        engine.LinkState = AwaitData;
        QVERIFY(rig.WaitFor([&] { return engine.ResendCount >= 1; }));
        QVERIFY(rig.WaitFor([&] { return rig.line.Received().size() >= 3 * kLine2.size(); }));
        engine.AbortExchange();
        rig.Button("Btn_Start")->click();
        QVERIFY(!rig.window->Downloading());
        QCOMPARE(rig.Status(), QString("Stop down loading"));
        QCOMPARE(rig.Button("Btn_Start")->text(), QString("START"));
        QVERIFY(rig.Button("Btn_Start")->isEnabled());
        QVERIFY(rig.Button("Btn_FileSelect")->isEnabled());
        QVERIFY(rig.Button("Btn_Exit")->isEnabled());
        const std::string stopped = rig.SentSoFar();
        // Only a prefix of the file was sent, so neither the VER frame nor its resends got in
        // between the lines.
        QVERIFY(text.starts_with(stopped));
        QVERIFY(stopped.size() < text.size());
        QCOMPARE(rig.SentSoFar(), stopped);  // nothing after STOP

        rig.line.Clear();
        rig.Button("Btn_Start")->click();
        QVERIFY(rig.WaitFor([&] { return rig.line.Received().size() >= kLine1.size(); }));
        QVERIFY(rig.line.Received().starts_with(kLine1));
        // Stops the restarted download before the rig is torn down.
        rig.Button("Btn_Start")->click();
    }

    void aFileWithoutEndRecordStopsAtItsEnd() {
        Rig rig;
        const std::string text = kLine1 + kLine2;
        rig.Prepare(text);
        // The default Yes answer from Prepare confirms the one warning, so the download still
        // runs.
        rig.Button("Btn_Start")->click();  // the check finds the missing end record
        QCOMPARE(rig.boxes.Boxes().size(), 1);
        QVERIFY(rig.boxes.Boxes()[0].text.contains("no end record: the file ends after line 2"));
        QVERIFY(rig.WaitFor([&] { return !rig.window->Downloading(); }));
        // The far end's reader may still be taking the last line off the pty.
        QTRY_COMPARE_WITH_TIMEOUT(rig.line.Received(), text, kPatienceMs);
        QCOMPARE(rig.Status(), QString("No end record: 2 lines sent, download not complete"));
        // The bar reads full even though the download is reported as not complete.
        QCOMPARE(rig.Bar()->Value(), 100.0);
        QVERIFY(!rig.Button("Btn_Start")->isEnabled());
        QVERIFY(rig.Button("Btn_Exit")->isEnabled());
    }

    void aBadChecksumIsCaughtBeforeAnythingIsSent() {
        Rig rig;
        const std::string text = kLine1 + kBadLine + kEnd;
        rig.Prepare(text);
        // Answering No leaves nothing sent; the status shows the first problem found.
        rig.boxes.SetAnswer(QMessageBox::No);
        rig.Button("Btn_Start")->click();
        QCOMPARE(rig.boxes.Boxes().size(), 1);
        QCOMPARE(rig.boxes.Boxes()[0].kind, MessageService::Kind::Confirmation);
        QCOMPARE(rig.boxes.Boxes()[0].text,
                 QString("This file is not a valid Intel HEX file:\n"
                         "line 2: checksum is 41, should be 40\n\nSend it anyway?"));
        QCOMPARE(rig.Status(), QString("line 2: checksum is 41, should be 40"));
        QVERIFY(!rig.window->Downloading());
        QCOMPARE(rig.SentSoFar(), std::string());

        // Confirmed, it goes out exactly as it stands.
        rig.boxes.SetAnswer(QMessageBox::Yes);
        rig.Button("Btn_Start")->click();
        QVERIFY(rig.WaitFor([&] { return rig.Status() == "Down load complete !!!!"; }));
        QCOMPARE(rig.line.Received(), text);
    }

    // After the hangup, exactly one box is expected, from the main window. The download window
    // adds none, and its buttons return to their idle state.
    void aPulledCableEndsTheDownloadWithOneMessage() {
        Rig rig;
        QVERIFY(rig.StartDownloading(Lines(3000) + kEnd));
        rig.line.Hangup();
        QVERIFY(rig.WaitFor([&] { return !rig.window->Downloading(); }));
        QVERIFY(rig.Status().startsWith("Down load failed: "));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.main->ComPort->Connected(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.boxes.Boxes().isEmpty(), kPatienceMs);
        QVERIFY(rig.DrainEvents());
        // The main window's, for the lost line.
        QVERIFY2(rig.boxes.Boxes().size() == 1, qPrintable(rig.boxes.Texts().join(" | ")));
        QVERIFY(!rig.main->ComPort->Connected());
        QCOMPARE(rig.Button("Btn_Start")->text(), QString("START"));
        QVERIFY(rig.Button("Btn_Exit")->isEnabled());
        QVERIFY(rig.Button("Btn_FileSelect")->isEnabled());
    }

    void closingTheWindowOrTheProgramStopsTheDownload() {
        Rig rig;
        QVERIFY(rig.StartDownloading(Lines(3000) + kEnd));
        // Close stops the download at once; Downloading is checked with no wait in between.
        rig.window->close();
        QVERIFY(!rig.window->Downloading());
        const std::string sent = rig.SentSoFar();
        QVERIFY(Lines(3000).starts_with(sent));
        QCOMPARE(rig.SentSoFar(), sent);

        Rig program;
        QVERIFY(program.StartDownloading(Lines(3000) + kEnd));
        // Destroying main closes the port, so whatever reached the pty is final. Every byte sent
        // is a kLine2, so it must be a whole multiple of 45 bytes.
        program.main.reset();  // the download window and the port go with it
        // The port's descriptor is closed: nothing can follow what was sent,
        // and what was sent is whole lines of the file as far as it went.
        QTRY_VERIFY_WITH_TIMEOUT(program.line.Received().size() % kLine2.size() == 0, kPatienceMs);
        QVERIFY((Lines(3000) + kEnd).starts_with(program.line.Received()));
    }

    // Uses no Rig, because the first open has to happen with the port still closed.
    void programDownOpensModallyOnlyWhileThePortIsOpen() {
        ScratchSettings scratch;
        MessageCapture boxes;
        FarEnd line;
        TMainForm main(TMainForm::Options{false});
        RegisterTaskWindows(main);
        main.show();
        main.OpenChildWindow(ChildWindow::ProgramDown);
        QCOMPARE(boxes.Texts(), QStringList{"Please Com Port Open.."});
        QVERIFY(!main.findChild<TForm_PgmDown*>());

        SetPortName(main, line.Path());
        main.ST_LEDClick();
        QPoint seen;
        bool modal = false;
        // OpenChildWindow blocks in the window's own modal loop, so the checks run from a zero
        // timer that fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto* window = main.findChild<TForm_PgmDown*>();
            QVERIFY(window);
            modal = window->isModal() && window->isWindow();
            window->move(123, 77);
            seen = window->pos();
            window->findChild<QPushButton*>("Btn_Exit")->click();
        });
        main.OpenChildWindow(ChildWindow::ProgramDown);
        QVERIFY(modal);
        QVERIFY(!main.findChild<TForm_PgmDown*>());  // destroyed on close

        // Opening again must place the window where it was moved to before the exit.
        QPoint restored;
        QTimer::singleShot(0, [&] {
            auto* window = main.findChild<TForm_PgmDown*>();
            QVERIFY(window);
            restored = window->pos();
            window->close();
        });
        main.OpenChildWindow(ChildWindow::ProgramDown);
        QCOMPARE(restored, seen);
    }
};

// Creates the application and runs every private slot. The moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_MAIN(PgmDownFormTest)
#include "PgmDownFormTest.moc"
