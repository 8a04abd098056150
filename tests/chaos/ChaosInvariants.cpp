#include "tests/chaos/ChaosInvariants.h"

#include <QApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "alarms/ErrorDisplayForm.h"
#include "app/Main.h"
#include "monitoring/MonitoringFrm.h"
#include "parameters/Parameter.h"
#include "platform/ComPort.h"
#include "platform/PortMessages.h"
#include "protocol/Comm.h"
#include "store/StoreForm.h"
#include "tests/chaos/ChaosRun.h"
#include "tests/chaos/ChaosTexts.h"
#include "tests/chaos/ChaosWorld.h"
#include "trigger/TriggerForm.h"

namespace {

std::string Quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

bool IsLostLineText(const QString& text, const QString& port) {
    for (const char* reason : {ChaosLine::Unplugged, ChaosLine::FarEndClosed})
        if (text == QString::fromStdString(LinkLostMessage(port.toStdString(), reason)))
            return true;
    return false;
}

// Steps the user takes; the others are time passing and the drive's doing.
bool IsUserAction(const Step& step) {
    return step.kind != StepKind::Wait && step.kind != StepKind::Fault &&
           step.kind != StepKind::DriveAlarm;
}

// True for a request of `command` without data ("#LIV:" is not "#LIVE:").
bool Asks(const std::string& frame, const char* command) {
    return frame.find(std::string("#") + command + ":") != std::string::npos;
}

// The monitoring window's start-up sequences begun since frame `from`. Each
// asks LIV, then TYP once the drive is alive; the monitoring window is the only
// sender of TYP. A sequence begun before `from` and ending after it is not
// counted, nor is a resent copy of a frame.
int StartupsIn(const std::vector<std::string>& frames, std::size_t from) {
    int startups = 0;
    for (std::size_t i = from + 1; i < frames.size(); ++i) {
        if (!Asks(frames[i], "TYP") || frames[i - 1] == frames[i]) continue;
        std::size_t before = i - 1;
        while (before > from && frames[before - 1] == frames[before]) --before;
        if (Asks(frames[before], "LIV")) ++startups;
    }
    return startups;
}

// The bytes of a task window's object, [begin, end).
struct Span {
    std::uintptr_t begin;
    std::uintptr_t end;
    bool Holds(const void* p) const {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return at >= begin && at < end;
    }
};

template <typename Window>
void AddSpan(QWidget* widget, std::vector<Span>& spans) {
    if (auto* window = qobject_cast<Window*>(widget)) {
        const auto begin = reinterpret_cast<std::uintptr_t>(window);
        spans.push_back({begin, begin + sizeof(Window)});
    }
}

// Every task window still alive, closed ones waiting to be deleted included.
std::vector<Span> LiveWindows() {
    std::vector<Span> spans;
    for (QWidget* widget : QApplication::allWidgets()) {
        AddSpan<TParameterFrm>(widget, spans);
        AddSpan<TFormStore>(widget, spans);
        AddSpan<TFrm_Monitoring>(widget, spans);
        AddSpan<TFrmTrigger>(widget, spans);
        AddSpan<TForm_ErrorDisplay>(widget, spans);
    }
    return spans;
}

}  // namespace

void Invariants::Check() {
    CheckBoxes();
    CheckStuck();
    CheckRate();
}

void Invariants::StepStarts(const Step& step) {
    if (step.kind == StepKind::PullCable && world_.Main().ComPort->Connected()) lossUntold_ = true;
    // Going off or on line by hand ends what a pull left to say.
    if (step.kind == StepKind::OnLineLed) lossUntold_ = false;
    if (!IsUserAction(step)) return;
    CheckStartups();
    actionFrames_ = world_.HeardFrames().size();
    lastAction_ = step;
}

void Invariants::StepDone(const Step& /*step*/) {
    CheckStartups();
    CheckWindowRefs();
}

void Invariants::CheckBoxes() {
    const auto& boxes = world_.Boxes().Boxes();
    for (; seenBoxes_ < boxes.size(); ++seenBoxes_) {
        const QString& text = boxes[static_cast<qsizetype>(seenBoxes_)].text;
        if (!IsProgramText(text, world_.Main().ComPort->Settings().Port))
            world_.Fail("a message box not of the program: " + Quoted(text));
        CheckLossToldOnce(text);
    }
}

// A line lost is told by its own message, once: not again, and not first as
// a port that cannot be opened.
void Invariants::CheckLossToldOnce(const QString& text) {
    if (IsLostLineText(text, world_.Main().ComPort->Settings().Port)) {
        if (!lossUntold_) world_.Fail("the lost line was told twice: " + Quoted(text));
        lossUntold_ = false;
    } else if (lossUntold_ && text == QString::fromUtf8(LinkText::PortClosed)) {
        world_.Fail("the lost line was told twice: " + Quoted(text) +
                    " before the lost line's own message");
    }
}

// Waiting is fine while something moves on the line or a box has said why.
// Off line nothing can move: the exchange cut off is ended on going on line.
void Invariants::CheckStuck() {
    const TComm& engine = world_.Main().Engine();
    const bool free = engine.LinkState == Idle || engine.LinkState == ReplyDone;
    const bool online = world_.Main().ComPort->Connected();
    const std::size_t boxes = world_.Boxes().Boxes().size();
    const long long activity = world_.LastLineActivityMs();
    if (free || !online || activity != seenActivity_ || boxes != boxesWhenQuiet_) {
        seenActivity_ = activity;
        boxesWhenQuiet_ = boxes;
        quietSince_ = world_.NowMs();
        return;
    }
    if (world_.NowMs() - quietSince_ > kStuckMs)
        world_.Fail("the link is stuck: LinkState " + std::to_string(engine.LinkState) + " for " +
                    std::to_string((world_.NowMs() - quietSince_) / 1000) +
                    " s with nothing on the line and no message");
}

void Invariants::CheckRate() {
    if (world_.RequestsThisSecond() > kMaxRequestsPerSecond)
        world_.Fail("a request loop: " + std::to_string(world_.RequestsThisSecond()) +
                    " requests in one second, at most " + std::to_string(kMaxRequestsPerSecond) +
                    " the timers allow");
}

void Invariants::CheckStartups() {
    const int startups = StartupsIn(world_.HeardFrames(), actionFrames_);
    if (startups > 1)
        world_.Fail("a start-up sequence ran " + std::to_string(startups) +
                    " times for one action (" + Describe(lastAction_) + ")");
}

// The engine hands replies to windows through raw pointers: each must be a
// window that is still there (or a part of one).
void Invariants::CheckWindowRefs() {
    const TComm& engine = world_.Main().Engine();
    const std::vector<Span> live = LiveWindows();
    const std::pair<const char*, const void*> refs[] = {
        {"EditorRef", engine.EditorRef},
        {"ReaderRef", engine.ReaderRef},
        {"MonitorRef", engine.MonitorRef},
        {"TriggerRef", engine.TriggerRef},
        {"AlarmHistoryRef", engine.AlarmHistoryRef}};
    for (const auto& [name, ref] : refs) {
        if (!ref) continue;
        bool alive = false;
        for (const Span& span : live) alive = alive || span.Holds(ref);
        if (!alive)
            world_.Fail(std::string("a window refers to a destroyed one: the engine's ") + name +
                        " points to no window still open");
    }
}
