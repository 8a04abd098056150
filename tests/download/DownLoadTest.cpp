// The download worker against a recording port and window: what it sends, in
// which order, with which pauses, and how it ends.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "download/DownLoad.h"

namespace {

using namespace std::chrono_literals;

const std::string kLine1 = ":0300300002337A1E\r\n";
const std::string kLine2 = ":10010000214601360121470136007EFE09D2190140\r\n";
const std::string kEnd = ":00000001FF\r\n";

// The port: records each line written; may fail or hold a write.
class RecordingPort : public TDownLoad::ILineWriter {
  public:
    // The "write" event is recorded before any failure or hold, so writes that fail or hang still
    // show up in events.
    bool WriteLine(const std::string& line, std::stop_token stop) override {
        std::unique_lock lock(mutex);
        events.push_back("write");
        // lines.size() + 1 is the 1-based number of this write among the successful ones, which is
        // the numbering failAt and holdAt use.
        if (failAt == lines.size() + 1) throw std::runtime_error("WriteFile function failed");
        // held is set and announced so the test can tell the write has begun to wait. The
        // predicate is never true, so only a stop request ends the wait.
        if (holdAt == lines.size() + 1) {
            held = true;
            changed.notify_all();
            // Like a write queued to a busy port thread: given up when stopped.
            changed.wait(lock, stop, [] { return false; });
            return false;
        }
        lines.push_back(line);
        changed.notify_all();
        return true;
    }

    std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::string> lines;
    std::vector<std::string> events;
    std::size_t failAt = 0, holdAt = 0;  // 1-based line numbers; 0 = never
    bool held = false;
};

class RecordingWindow : public TDownLoad::IObserver {
  public:
    // The worker reports a running total, so each entry is the number of bytes sent so far.
    void Progress(std::uint64_t bytes, std::uint64_t) override {
        std::lock_guard lock(mutex);
        progress.push_back(bytes);
    }
    void Finished(const TDownLoad::Outcome& outcome) override {
        std::lock_guard lock(mutex);
        finished = outcome;
        done.notify_all();
    }
    // Gives up and returns false after 30 seconds without a Finished report.
    bool WaitFinished() {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, 30s, [&] { return finished.has_value(); });
    }

    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::uint64_t> progress;
    std::optional<TDownLoad::Outcome> finished;
};

struct Rig {
    // size is the whole text's length; the outcome's byte count is checked against it.
    explicit Rig(std::string text) : file(text), size(text.size()) {}

    // Runs the worker on this thread, recording the pauses instead of taking them.
    TDownLoad::Outcome Run() {
        // The pause hook records its length instead of sleeping and returns true, meaning go on.
        // Execute runs on the calling thread with an empty stop token.
        TDownLoad worker(file, size, port, window,
                         [this](std::chrono::milliseconds pause, std::stop_token) {
                             port.events.push_back("pause " + std::to_string(pause.count()));
                             return true;
                         });
        return worker.Execute({});
    }

    std::istringstream file;
    std::uint64_t size;
    RecordingPort port;
    RecordingWindow window;
};

TEST(DownLoad, SendsEachLineAsItStandsUpToTheEndRecordAfterA2msPause) {
    // The file goes on after the end record; nothing past that record may be sent.
    Rig rig(kLine1 + kLine2 + kEnd + kLine1 + kLine2);
    const auto outcome = rig.Run();
    EXPECT_EQ(outcome.result, TDownLoad::Result::Complete);
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{kLine1, kLine2, kEnd}));
    // A 2 ms pause comes before every write, including the first one.
    EXPECT_EQ(rig.port.events, (std::vector<std::string>{"pause 2", "write", "pause 2", "write",
                                                         "pause 2", "write"}));
    const std::uint64_t sent = kLine1.size() + kLine2.size() + kEnd.size();
    EXPECT_EQ(rig.window.progress,
              (std::vector<std::uint64_t>{kLine1.size(), kLine1.size() + kLine2.size(), sent}));
    EXPECT_EQ(outcome.bytes, sent);
    EXPECT_EQ(outcome.lines, 3u);
}

TEST(DownLoad, LineEndsOtherThanCrLfAndALastLineWithoutOne) {
    Rig rig(":0300300002337A1E\n:00000001FF");
    EXPECT_EQ(rig.Run().result, TDownLoad::Result::Complete);
    // Lines are sent exactly as read, whether they end in LF alone or have no line end at all.
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{":0300300002337A1E\n", ":00000001FF"}));
}

TEST(DownLoad, AFileWithoutEndRecordStopsAtItsEnd) {
    Rig rig(kLine1 + kLine2);
    const auto outcome = rig.Run();
    EXPECT_EQ(outcome.result, TDownLoad::Result::NoEndRecord);
    EXPECT_EQ(rig.port.lines.size(), 2u);
    // With no end record, the whole file is still sent, so the byte count equals the file size.
    EXPECT_EQ(outcome.bytes, rig.size);
}

TEST(DownLoad, StopsAtTheFirstFailedWrite) {
    Rig rig(kLine1 + kLine2 + kLine1 + kEnd);
    rig.port.failAt = 2;
    const auto outcome = rig.Run();
    EXPECT_EQ(outcome.result, TDownLoad::Result::WriteFailed);
    EXPECT_EQ(outcome.error, "WriteFile function failed");
    EXPECT_EQ(outcome.lines, 1u);
    // The four events are pause, write, pause and the throwing write; its message becomes
    // outcome.error, and only the first line counts.
    EXPECT_EQ(rig.port.events.size(), 4u) << "no write after the failed one";
}

TEST(DownLoad, StopEndsAWaitingWriteAndReportsNothing) {
    Rig rig(kLine1 + kLine2 + kLine1 + kEnd);
    rig.port.holdAt = 2;
    TDownLoad worker(rig.file, rig.size, rig.port, rig.window);
    // Start runs the worker on its own thread, so the test can stop it while the second write
    // hangs.
    worker.Start();
    {
        std::unique_lock lock(rig.port.mutex);
        ASSERT_TRUE(rig.port.changed.wait_for(lock, 30s, [&] { return rig.port.held; }));
    }
    worker.Stop();
    EXPECT_EQ(rig.port.lines, (std::vector<std::string>{kLine1}));
    // A stopped worker does not report Finished.
    EXPECT_FALSE(rig.window.finished.has_value());
}

TEST(DownLoad, StopDuringThePauseSendsNoFurtherLine) {
    Rig rig(kLine1 + kEnd);
    std::stop_source stop;
    TDownLoad worker(rig.file, rig.size, rig.port, rig.window,
                     [&](std::chrono::milliseconds, std::stop_token) {
                         stop.request_stop();
                         return false;
                     });
    // The pause comes before the first write, so a stop during it leaves nothing written.
    EXPECT_EQ(worker.Execute(stop.get_token()).result, TDownLoad::Result::Stopped);
    EXPECT_TRUE(rig.port.lines.empty());
}

// On its own thread with the real pause (the line rate it allows is measured
// by bench_download): every line goes out once, in order, and the end is reported.
TEST(DownLoad, OnItsOwnThreadWithTheRealPause) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += kLine2;
    Rig rig(text + kEnd);
    // Without a pause hook, the worker takes the real pause.
    TDownLoad worker(rig.file, rig.size, rig.port, rig.window);
    worker.Start();
    ASSERT_TRUE(rig.window.WaitFinished());
    worker.Stop();
    EXPECT_EQ(rig.window.finished->result, TDownLoad::Result::Complete);
    std::vector<std::string> expected(20, kLine2);
    expected.push_back(kEnd);
    EXPECT_EQ(rig.port.lines, expected);
}

// The real pause waits until it is stopped, and then ends at once with false.
TEST(DownLoad, TheRealPauseEndsWhenStopped) {
    std::stop_source stop;
    std::atomic<bool> result = true;
    std::atomic<bool> returned = false;
    std::thread sleeper([&] {
        // Whether the stop comes before this wait or during it, the hour-long sleep must end and
        // return false.
        result = TDownLoad::SleepUnlessStopped(std::chrono::hours(1), stop.get_token());
        returned = true;
    });
    stop.request_stop();
    sleeper.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(result);
    // A zero-length sleep with a token that is never stopped returns true at once.
    EXPECT_TRUE(TDownLoad::SleepUnlessStopped(0ms, std::stop_source().get_token()));
}

}  // namespace
