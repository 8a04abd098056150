// A fixed set of chaos seeds, stepped and in real time, and the shrunk cases
// of what the driver found.

#include <QTest>

#include "parameters/Catalogue.h"
#include "platform/PortMessages.h"
#include "protocol/Comm.h"
#include "tests/chaos/ChaosRun.h"
#include "tests/chaos/ChaosTexts.h"
#include "tests/support/RequireHangulFont.h"

namespace {

constexpr int kStepsPerSeed = 400;
constexpr uint kSeeds = 24;
// Real time: a seed takes about as long as its steps wait and its transfers
// last; seed 28's 60 steps (faults of four kinds, the cable pulled, a store
// read, edits, monitoring and trigger captures) some 35 s.
constexpr int kPtyStepsPerSeed = 60;
constexpr uint kPtySeed = 28;

// Fails with the seed, the steps up to the failure and a shrunk test case.
void ExpectClean(const Steps& steps, std::uint32_t seed = 0) {
    const RunResult result = RunSteps(steps);
    if (result.failure.empty()) return;
    const Steps shortest =
        Shrink(Steps(steps.begin(), steps.begin() + result.failedStep + 1), result.failure, 60);
    const std::string text = Report(seed, steps, result) + "shortest failing list:\n" +
                             AsTestCase("seed" + std::to_string(seed), shortest, result.failure);
    QFAIL(text.c_str());
}

// A real-time run is not shrunk here (each run takes its real time): the steps
// up to the failure are the evidence, and vrx5-chaos --pty --replay shrinks.
void ExpectCleanInRealTime(const Steps& steps, std::uint32_t seed) {
    const RunResult result = RunSteps(steps, WorldKind::Pty);
    if (result.failure.empty()) return;
    const Steps failing(steps.begin(), steps.begin() + result.failedStep + 1);
    const std::string text = Report(seed, steps, result, WorldKind::Pty) +
                             AsTestCase("seed" + std::to_string(seed), failing, result.failure);
    QFAIL(text.c_str());
}

}  // namespace

class ChaosTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { REQUIRE_HANGUL_FONT(); }

    void fixedSeeds_data() {
        QTest::addColumn<uint>("seed");
        for (uint seed = 1; seed <= kSeeds; ++seed)
            QTest::newRow(qPrintable(QString("seed_%1").arg(seed))) << seed;
    }
    void fixedSeeds() {
        QFETCH(uint, seed);
        ExpectClean(GenerateSteps(seed, kStepsPerSeed), seed);
    }

    // Real time against the drive on a pseudo-terminal: what only the
    // program's own timers, pauses and serial port show.
    void ptySeed() { ExpectCleanInRealTime(GenerateSteps(kPtySeed, kPtyStepsPerSeed), kPtySeed); }

    // The real-time world's cable: pulled, the program is told once that the
    // line is gone; plugged back, the same drive answers on the same name.
    void ptyCablePulledAndPluggedBack() {
        const Steps steps = {
            {StepKind::OnLineLed}, {StepKind::OpenWindow, 1}, {StepKind::StoreRead},
            {StepKind::PullCable}, {StepKind::Wait, 20},      {StepKind::PlugCable},
            {StepKind::OnLineLed}, {StepKind::StoreRead},
        };
        // A store read asks for every slot: the second one goes over the
        // plugged-back line. On a loaded machine the pty may be starved long
        // enough for a read to time out (the status panel says so); every run
        // must tell the lost line once, and one run of a few must read whole.
        RunResult result;
        for (int run = 0; run < Tries(WorldKind::Pty); ++run) {
            result = RunSteps(steps, WorldKind::Pty);
            QVERIFY2(result.failure.empty(), result.failure.c_str());
            QCOMPARE(result.boxes.size(), 1u);
            // The port's name is PORT in a result.
            const std::string& told = result.boxes.begin()->first;
            QVERIFY2(told == LinkLostMessage("PORT", ChaosLine::Unplugged) ||
                         told == LinkText::SendFailed,
                     told.c_str());
            if (result.requests >= 2 * kSlotCount) break;
        }
        QVERIFY2(result.requests >= 2 * kSlotCount, qPrintable(QString::number(result.requests)));
    }

    // A replay is only worth something if it is the same run.
    void sameSeedSameRun() {
        const Steps steps = GenerateSteps(5, kStepsPerSeed);
        QCOMPARE(GenerateSteps(5, kStepsPerSeed), steps);
        const RunResult first = RunSteps(steps);
        const RunResult again = RunSteps(steps);
        QVERIFY(first.requests > 100);
        QCOMPARE(again.requests, first.requests);
        QCOMPARE(again.ticks, first.ticks);
        QCOMPARE(again.boxes, first.boxes);
        QCOMPARE(again.failure, first.failure);
    }

    // What the driver found, each shrunk to its shortest failing list.
    void foundCases_data() {
        QTest::addColumn<Steps>("steps");
        // A store read that the drive's alarm ended closed its progress window
        // without a word: the trigger window's start-up exchange cleared the
        // alarm code before the main window's status tick could name it.
        QTest::newRow("alarm ends a store read") << Steps{
            {StepKind::OnLineLed, 0, 0, 0},   {StepKind::OpenWindow, 2, 0, 0},
            {StepKind::Wait, 15, 0, 0},       {StepKind::OpenWindow, 1, 0, 0},
            {StepKind::DriveAlarm, 31, 0, 0}, {StepKind::OnLineLed, 0, 0, 0},
            {StepKind::OnLineLed, 0, 0, 0},   {StepKind::MonitorTime, 13, 0, 0},
            {StepKind::OpenWindow, 3, 0, 0},  {StepKind::StoreRead, 0, 0, 0},
        };
        // An edit the drive's alarm refused stayed in the editor as if stored.
        QTest::newRow("alarm refuses an edit") << Steps{
            {StepKind::OnLineLed, 0, 0, 0},     {StepKind::OpenWindow, 0, 0, 0},
            {StepKind::EditorRead, 0, 0, 0},    {StepKind::DriveAlarm, 51, 0, 0},
            {StepKind::EditorGroup, 2, 0, 0},   {StepKind::OpenWindow, 2, 0, 0},
            {StepKind::EditorEdit, 7, 2768, 0},
        };
        // A drive that stalled while a read was resent, then answered every
        // copy and one of them twice: the owed answers were counted in one
        // short and the next read's replies each landed one slot late.
        QTest::newRow("copy answered twice while draining") << Steps{
            {StepKind::OnLineLed, 0, 0, 0},     {StepKind::OpenWindow, 1, 0, 0},
            {StepKind::OpenWindow, 2, 0, 0},    {StepKind::Fault, 13, 1, 0},
            {StepKind::OpenWindow, 0, 0, 0},    {StepKind::Wait, 595, 0, 0},
            {StepKind::MonitorSwitch, 0, 0, 0}, {StepKind::Fault, 13, 1, 0},
            {StepKind::Wait, 130, 0, 0},        {StepKind::Fault, 11, 1, 3669},
            {StepKind::StoreRead, 0, 0, 0},     {StepKind::Fault, 12, 0, 0},
            {StepKind::StoreRead, 0, 0, 0},     {StepKind::EditorRead, 0, 0, 0},
            {StepKind::EditorRead, 0, 0, 0},
        };
        // Monitoring switched off while its request was held back after a
        // resend, with the engine's tick stopped by the window as it once was:
        // the held request never went out and the link stayed busy for good.
        // Found within 35 s of random running on the code before the fix.
        QTest::newRow("monitoring off while a request is held") << Steps{
            {StepKind::OnLineLed, 0, 0, 0},     {StepKind::OpenWindow, 1, 0, 0},
            {StepKind::OnLineLed, 0, 0, 0},     {StepKind::OnLineLed, 0, 0, 0},
            {StepKind::OpenWindow, 2, 0, 0},    {StepKind::PullCable, 0, 0, 0},
            {StepKind::StoreSave, 1, 0, 0},     {StepKind::PlugCable, 0, 0, 0},
            {StepKind::OnLineLed, 0, 0, 0},     {StepKind::MonitorSwitch, 0, 0, 0},
            {StepKind::Wait, 16, 0, 0},         {StepKind::MonitorSwitch, 0, 0, 0},
            {StepKind::Fault, 13, 1, 0},        {StepKind::Wait, 6, 0, 0},
            {StepKind::MonitorSwitch, 0, 0, 0},
        };
        // A start-up sequence begun by an earlier step and ending within the
        // page switch, which began one of its own: one each, not two for one
        // action (as a first version of the rule counted them).
        QTest::newRow("a start-up ending within the next action") << Steps{
            {StepKind::OnLineLed, 0, 0, 0},  {StepKind::OpenWindow, 1, 0, 0},
            {StepKind::OpenWindow, 2, 0, 0}, {StepKind::PullCable, 0, 0, 0},
            {StepKind::StoreLoad, 1, 0, 0},  {StepKind::PlugCable, 0, 0, 0},
            {StepKind::OnLineLed, 0, 0, 0},  {StepKind::MonitorSwitch, 0, 0, 0},
            {StepKind::Fault, 11, 1, 692},   {StepKind::AlarmAck, 0, 0, 0},
            {StepKind::StoreRead, 0, 0, 0},  {StepKind::MonitorPage, 0, 0, 0},
        };
    }
    void foundCases() {
        QFETCH(Steps, steps);
        ExpectClean(steps);
    }
};

QTEST_MAIN(ChaosTest)
#include "ChaosTest.moc"
