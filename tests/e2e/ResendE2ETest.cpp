// The real application moves every parameter slot to or from a stand-in drive
// that stalls long enough for the engine to resend, or answers every request
// twice: the editor's READ, the store window's read and its PC->Servo write,
// each through the same table of failures. Whatever happens, no slot ends up
// holding another slot's value, and each failure ends as the table says:
// a stall well inside the engine's patience (five 50 ms ticks a copy, three
// resends) ends well, one far past it with the time-out message.

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/StatusFrm.h"
#include "parameters/Catalogue.h"
#include "parameters/Parameter.h"
#include "sim/PtyDrive.h"
#include "store/StoreForm.h"
#include "tests/support/AppSession.h"

namespace {

constexpr int kPatienceMs = 60000;
// The requests of a transfer that ends well: a read asks for every slot the
// catalogue uses; a write sends a CHP for each of those the drive stores, then STR.
constexpr int kReadRequests = 133, kWriteRequests = 85;

// Every used slot gets a value of its own, so a value in the wrong place shows.
void GiveEverySlotItsOwnValue(DriveSim& sim, const std::string& prefix) {
    for (const std::string& address : AllAddresses())
        if (sim.Slot(address)) sim.SetSlot(address, prefix + address);
}

std::string DriveSlot(PtyDrive& drive, const std::string& address) {
    std::optional<std::string> held;
    drive.WithSim([&](DriveSim& sim) { held = sim.Slot(address); });
    return held.value_or("");
}

// How a row must end.
enum class Outcome { Complete, TimeOut, PacketError };

// One failure of the drive, with the end it must lead to. The stalls lie at
// least 150 ms past the first time-out (so there is a resend) and at least
// 200 ms inside (or 500 ms past) the last, so a loaded machine does not
// change the outcome. `at` is the request the stall hits: 0 for the first,
// -1 for the middle and -2 for the last of the transfer.
struct FailureRow {
    const char* name;
    FailureMode mode;
    int at;
    int ms;
    Outcome outcome;
};

constexpr int kFirst = 0, kMiddle = -1, kLast = -2;

const FailureRow kFailures[] = {
    {"stall 400 ms at the first", FailureMode::Stall, kFirst, 400, Outcome::Complete},
    {"stall 400 ms in the middle", FailureMode::Stall, kMiddle, 400, Outcome::Complete},
    {"stall 450 ms at the last", FailureMode::Stall, kLast, 450, Outcome::Complete},
    {"stall 500 ms at the first", FailureMode::Stall, kFirst, 500, Outcome::Complete},
    {"stall 500 ms in the middle", FailureMode::Stall, kMiddle, 500, Outcome::Complete},
    {"stall 600 ms at the last", FailureMode::Stall, kLast, 600, Outcome::Complete},
    {"stall 600 ms in the middle", FailureMode::Stall, kMiddle, 600, Outcome::Complete},
    {"stall 1500 ms at the first", FailureMode::Stall, kFirst, 1500, Outcome::TimeOut},
    {"stall 1500 ms in the middle", FailureMode::Stall, kMiddle, 1500, Outcome::TimeOut},
    {"stall 1500 ms at the last", FailureMode::Stall, kLast, 1500, Outcome::TimeOut},
    {"answers twice", FailureMode::Twice, 0, 0, Outcome::PacketError},
};

// A transfer of one window, as the table's rows drive it.
struct Transfer {
    int requests = 0;  // the exchanges of a transfer that ends well
    // Opens the window and gets it ready (the failure is set after this).
    std::function<bool(AppSession&, PtyDrive&)> prepare;
    QString button;  // pressed once the failure is set
    // What the window holds for a slot (group, slot from 1).
    std::function<std::string(AppSession&, PtyDrive&, int, int)> value;
    // Whether the drive's side is checked for foreign values too (a write).
    bool drivesSideChanged = false;
    QString doneStatus;  // the status text after a transfer that ended well
    QString failBox;     // the message of one that failed, when it has one of its own
};

// Presses `button` and waits until the transfer is over; false when it hung.
bool PressAndWait(AppSession& s, QPushButton* button) {
    if (!button || !s.ClickThroughProgress(button, kPatienceMs)) return false;
    // The progress window may close just before the last reply comes.
    return QTest::qWaitFor([&s] { return s.Engine().ContinuationKind == 0; }, 10000) &&
           !s.Main().findChild<TFrm_Status*>();
}

template <typename W>
W* Window(AppSession& s) {
    return s.Main().findChild<W*>();
}

Transfer EditorRead() {
    Transfer t;
    t.requests = kReadRequests;
    t.prepare = [](AppSession& s, PtyDrive&) {
        return s.Open<TParameterFrm>("Parameter Set") != nullptr;
    };
    t.button = "Btn_ParameterRead";
    t.value = [](AppSession& s, PtyDrive&, int group, int slot) {
        return Window<TParameterFrm>(s)->ParameterValue(group, slot);
    };
    return t;
}

Transfer StoreRead() {
    Transfer t;
    t.requests = kReadRequests;
    t.prepare = [](AppSession& s, PtyDrive&) {
        return s.Open<TFormStore>("Store(Servo<->PC)") != nullptr;
    };
    t.button = "Btn_ReadStore";
    t.value = [](AppSession& s, PtyDrive&, int group, int slot) {
        return Window<TFormStore>(s)->StoreValues().At(group, slot);
    };
    return t;
}

// The store reads the drive unharmed, the drive's values are changed ("9"
// instead of "7"), and the write must put the read ones back.
Transfer StoreWrite() {
    Transfer t = StoreRead();
    t.requests = kWriteRequests;
    t.prepare = [](AppSession& s, PtyDrive& drive) {
        auto* store = s.Open<TFormStore>("Store(Servo<->PC)");
        if (!store || !PressAndWait(s, store->findChild<QPushButton*>("Btn_ReadStore")))
            return false;
        drive.WithSim([](DriveSim& sim) { GiveEverySlotItsOwnValue(sim, "9"); });
        s.Boxes().Clear();
        return true;
    };
    t.button = "Btn_PcToServoStore";
    t.drivesSideChanged = true;
    t.doneStatus = StoreText::Complete;
    t.failBox = StoreText::Fail;
    return t;
}

// "address=window/drive" for each slot where the two differ, or where either
// holds a value that is not its own ("7" or "9" followed by its address).
struct SlotCheck {
    QStringList differing, foreign;
};

SlotCheck CheckSlots(AppSession& s, PtyDrive& drive, const Transfer& t) {
    SlotCheck check;
    auto ownOrEmpty = [](const std::string& value, const std::string& address) {
        return value.empty() || value.substr(1) == address;
    };
    for (int group = 0; group < kGroupCount; ++group) {
        for (int number = 0; number < kSlotsPerGroup; ++number) {
            const std::string address = ParameterAddress(group, number);
            const std::string value = t.value(s, drive, group, number + 1);
            const std::string held = DriveSlot(drive, address);
            const QString text =
                QString("%1=%2/%3")
                    .arg(QString::fromStdString(address), QString::fromStdString(value),
                         QString::fromStdString(held));
            if (value != held) check.differing << text;
            if (!ownOrEmpty(value, address) || !ownOrEmpty(held, address)) check.foreign << text;
        }
    }
    return check;
}

// The request the row's stall hits, counted from 1 as the drive does.
int StallAt(const FailureRow& row, int requests) {
    if (row.at == kMiddle) return requests / 2;
    if (row.at == kLast) return requests;
    return 1;
}

Failure FailureOf(const FailureRow& row, int requests) {
    if (row.mode == FailureMode::Stall) return {row.mode, StallAt(row, requests), row.ms};
    return {row.mode, DefaultArgument(row.mode)};
}

QString StatusOf(Outcome outcome, const QString& done) {
    switch (outcome) {
        case Outcome::Complete:
            return done;
        case Outcome::TimeOut:
            return LinkText::Timeout;
        case Outcome::PacketError:
            return LinkText::PacketError;
    }
    return {};
}

void AddFailureRows() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(kFailures)); ++row)
        QTest::newRow(kFailures[row].name) << row;
}

}  // namespace

class ResendE2ETest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void editorRead_data() { AddFailureRows(); }
    void editorRead() { Run(EditorRead()); }

    void storeRead_data() { AddFailureRows(); }
    void storeRead() { Run(StoreRead()); }

    void storeWrite_data() { AddFailureRows(); }
    void storeWrite() { Run(StoreWrite()); }

  private:
    // A loaded machine may starve the pty past the last time-out: a row that
    // must complete but ended in the time-out error, or whose window was made
    // ready by a read that did, is run again after a rest
    // (a bad spell of the host lasts seconds), up to five runs. What it checks
    // before the status holds in every run.
    void Run(const Transfer& t) {
        QFETCH(int, row);
        const FailureRow& failure = kFailures[row];
        constexpr int kRuns = 5;
        for (int run = 1; run <= kRuns; ++run) {
            bool starved = false;
            RunOnce(t, failure, run < kRuns, starved);
            if (QTest::currentTestFailed() || !starved) return;
            qInfo("run %d timed out: the machine starved the line; running again", run);
            QTest::qWait(1000);
        }
    }

    void RunOnce(const Transfer& t, const FailureRow& failure, bool mayRunAgain, bool& starved) {
        PtyDrive drive(DriveSim(), {.turnaroundMs = 2});
        drive.WithSim([](DriveSim& sim) { GiveEverySlotItsOwnValue(sim, "7"); });
        AppSession s(drive);
        QVERIFY(s.GoOnLine());
        QVERIFY2(t.prepare(s, drive), "the window could not be made ready");
        // The store's write starts from a read: one the machine starved (it
        // ends in a time-out, or in a packet error when a late answer meets
        // the next) left the store half full, and writing that back proves
        // nothing.
        if (mayRunAgain &&
            (s.Status() == LinkText::Timeout || s.Status() == LinkText::PacketError)) {
            starved = true;
            return;
        }
        drive.WithSim([&](DriveSim& sim) { sim.SetFailure(FailureOf(failure, t.requests)); });
        const std::size_t before = s.Requests().size();
        QWidget* window = s.Main().findChild<TParameterFrm*>();
        if (!window) window = s.Main().findChild<TFormStore*>();
        QVERIFY2(PressAndWait(s, window->findChild<QPushButton*>(t.button)), "the transfer hung");

        const SlotCheck check = CheckSlots(s, drive, t);
        QVERIFY2(check.foreign.isEmpty(),
                 qPrintable("another slot's value: " + check.foreign.join(", ")));
        QVERIFY2(s.Connected(),
                 qPrintable("the line was reported lost: " + s.Boxes().Texts().join(" / ")));
        // The same holds for the transfer itself: starved past the guard,
        // a late answer meets the next and ends it in a packet error.
        if (mayRunAgain && failure.outcome == Outcome::Complete &&
            (s.Status() == LinkText::Timeout || s.Status() == LinkText::PacketError)) {
            starved = true;
            return;
        }
        if (failure.outcome == Outcome::Complete || t.failBox.isEmpty()) {
            QCOMPARE(s.Status(), StatusOf(failure.outcome, t.doneStatus));
        } else {
            // A write goes on to its end after a failed exchange and then says
            // it failed; the status keeps the last error, whichever came last.
            QCOMPARE(s.Boxes().Texts(), QStringList{t.failBox});
            QVERIFY(s.Status() == LinkText::Timeout || s.Status() == LinkText::PacketError);
        }
        if (failure.outcome == Outcome::Complete) {
            QVERIFY2(check.differing.isEmpty(), qPrintable(check.differing.join(", ")));
            QCOMPARE(s.Engine().CommError, 0);
        }
        if (failure.outcome == Outcome::TimeOut) ReadAgainWhileTheLateAnswersCome(s, drive, t);
        if (failure.mode == FailureMode::Stall) {
            // The stalled drive logs the copies once it wakes up.
            const auto resent = [&s, before] {
                const std::vector<std::string> all = s.Requests();
                const std::vector<std::string> sent(all.begin() + std::ptrdiff_t(before),
                                                    all.end());
                return std::ranges::adjacent_find(sent) != sent.end();
            };
            QTRY_VERIFY2_WITH_TIMEOUT(resent(), "the stall caused no resend", 10000);
        }
    }

    // At once after a time-out the drive answers the copies late, in the
    // middle of the next transfer, and must not mislead it.
    void ReadAgainWhileTheLateAnswersCome(AppSession& s, PtyDrive& drive, const Transfer& t) {
        QWidget* window = s.Main().findChild<TParameterFrm*>();
        if (!window) window = s.Main().findChild<TFormStore*>();
        QVERIFY2(PressAndWait(s, window->findChild<QPushButton*>(t.button)),
                 "the second transfer hung");
        const SlotCheck again = CheckSlots(s, drive, t);
        QVERIFY2(again.foreign.isEmpty(),
                 qPrintable("another slot's value: " + again.foreign.join(", ")));
        // Late answers that come together with the next request's answer
        // cannot be told apart: that transfer may end with an error too, but
        // never with a value in the wrong place.
        QVERIFY2(again.differing.isEmpty() || s.Status() == LinkText::Timeout ||
                     s.Status() == LinkText::PacketError,
                 qPrintable(s.Status() + ": " + again.differing.join(", ")));
        QVERIFY2(s.Connected(),
                 qPrintable("the line was reported lost: " + s.Boxes().Texts().join(" / ")));
    }
};

QTEST_MAIN(ResendE2ETest)
#include "ResendE2ETest.moc"
