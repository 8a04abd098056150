/*
 * Steps drive procedures that need several exchanges, one timer tick per call. ProgressPoll
 * follows a TAT or ETC procedure, polling again until the reply reads TOK or a tick limit passes.
 * JogSpeedRead reads the jog speed with SET 201, and ManualOffset sends offset steps and refreshes
 * the offset read-out. All of them work only through IMonitorLink, reading its last reply with
 * ReadValue and sending only when LinkFree reports the line idle. A result comes back once, with
 * nullopt meaning keep ticking, and the tick counters are reset to 0 on success or give-up so the
 * next run starts clean.
 */
#include "monitoring/Operations.h"

#include <charconv>
#include <cstdlib>

#include "protocol/Comm.h"
#include "protocol/Commands.h"

namespace {

constexpr std::string_view kBusy = "BSY", kDone = "TOK";

std::optional<double> ReadReal(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Only a string read to its end counts: "1.5" gives 1.5, while "1.5x" and "" give nullopt.
    if (text.empty() || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace

void ProgressPoll::Start(Kind kind) {
    kind_ = kind;
    // Start must come before the first Tick: it picks which procedure the ticks follow and clears
    // the counter and the pending inertia read.
    ProgressTicks = 0;
    InertiaReadPending = false;
}

std::optional<ProgressResult> ProgressPoll::Tick(IMonitorLink& link) {
    return kind_ == Kind::Tat ? TickTat(link) : TickEtc(link);
}

std::optional<ProgressResult> ProgressPoll::TickTat(IMonitorLink& link) {
    if (link.LinkFree() && link.PendingCommand() == Cmd::TAT) {
        std::string& state = link.ReadValue();
        // An empty or BSY reply means the procedure still runs: TAT is polled again and the old
        // reply is cleared, so the next tick sees only the new one.
        if (state.empty() || state == kBusy) {
            link.Poll(Cmd::TAT, AwaitData);
            link.ReadValue().clear();
        } else if (state == kDone) {
            // Only auto tuning continues after TOK: it sends SET 004 and waits for that reply
            // before reporting.
            if (link.PendingData() != ProcedureCode::AutoTuning) {
                ProgressTicks = 0;
                return ProgressResult{true, OperationText::TuningOk, {}};
            }
            link.Send(Cmd::SET, "004", AwaitData);
            InertiaReadPending = true;
        }
    }
    // The limit counts every tick, with or without a reply, so a silent link also ends in
    // TuningError.
    if (++ProgressTicks > kTatTickLimit) {
        ProgressTicks = 0;
        InertiaReadPending = false;
        return ProgressResult{false, OperationText::TuningError, {}};
    }
    if (InertiaReadPending && link.LinkFree()) {
        InertiaReadPending = false;
        ProgressTicks = 0;
        // The SET 004 reply is handed over as the third field.
        return ProgressResult{true, OperationText::TuningOk, link.ReadValue()};
    }
    return std::nullopt;
}

std::optional<ProgressResult> ProgressPoll::TickEtc(IMonitorLink& link) {
    const std::string code = link.PendingData();
    if (link.LinkFree() && link.PendingCommand() == Cmd::ETC) {
        const std::string& state = link.ReadValue();
        if (state.empty() || state == kBusy) {
            link.Poll(Cmd::ETC, AwaitData);
            link.ReadValue().clear();
        } else if (state == kDone) {
            ProgressTicks = 0;
            // The code chooses the success text: any code that is neither gain backup nor
            // parameter init reports ResetOk.
            const char* text = code == ProcedureCode::GainBackup     ? OperationText::BackUpOk
                               : code == ProcedureCode::InitUserPara ? OperationText::InitOk
                                                                     : OperationText::ResetOk;
            return ProgressResult{true, text, {}};
        }
    }
    // The tick limit depends on the procedure's code.
    if (++ProgressTicks > EtcTickLimit(code)) {
        ProgressTicks = 0;
        return ProgressResult{false, OperationText::EtcError, {}};
    }
    return std::nullopt;
}

std::optional<JogSpeedRead::Result> JogSpeedRead::Tick(IMonitorLink& link) {
    if (SpeedReadTicks == 0) {
        // Another exchange still on the line: the read waits its turn instead of
        // counting ticks in which it could not have been answered.
        if (!link.LinkFree()) return std::nullopt;
        link.ReadValue().clear();
        link.Send(Cmd::SET, "201", AwaitData);
        SpeedReadTicks = 1;
        return std::nullopt;
    }
    // While the request is on the line the engine's time-out and resends
    // decide; a loaded machine must not make the read give up on a reply that
    // is still coming.
    if (!link.LinkFree()) return std::nullopt;
    if (!link.ReadValue().empty()) {
        SpeedReadTicks = 0;
        const std::string& text = link.ReadValue();
        int speed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
        // A value that is no whole number is a failed read, like a missing one.
        if (error != std::errc() || end != text.data() + text.size()) return Result{};
        return Result{speed};
    }
    // With the line free and no reply, the read gives up after kGiveUpTicks ticks and returns an
    // empty Result.
    if (++SpeedReadTicks > kGiveUpTicks) {
        SpeedReadTicks = 0;
        return Result{};
    }
    return std::nullopt;
}

std::string_view JogData(int jogCommand) {
    switch (jogCommand) {
        case JogStop:
            return "0";
        case JogForward:
            return "+";
        case JogReverse:
            return "-";
        default:
            // Any other command gives an empty view.
            return {};
    }
}

std::optional<double> ManualOffset::Tick(IMonitorLink& link, bool speed, bool torque) {
    // OffsetMode 0 is idle, 1 refreshes the read-out, 2 to 4 step or save, and any other value
    // escapes.
    if (!link.LinkFree() || OffsetMode == 0) return std::nullopt;
    if (OffsetMode == 1) {
        std::optional<double> shown;
        std::string& value = link.ReadValue();
        // An empty reply shows nothing and is replaced by "0"; a reply that does not parse also
        // shows nothing.
        if (value.empty())
            value = "0";
        else
            shown = ReadReal(value);
        // Speed is requested with MDM 00 and torque with 03; with neither selected, nothing is
        // sent.
        if (speed)
            link.Send(Cmd::MDM, "00", AwaitData);
        else if (torque)
            link.Send(Cmd::MDM, "03", AwaitData);
        return shown;
    }
    // down, up, save: speed codes 02/01/03, torque codes 05/04/06; escape 07.
    static constexpr std::string_view kSpeed[] = {"02", "01", "03"};
    static constexpr std::string_view kTorque[] = {"05", "04", "06"};
    std::string_view code = "07";
    if (OffsetMode >= 2 && OffsetMode <= 4) {
        // With neither speed nor torque selected, nothing is sent and the mode stays as it is.
        if (!speed && !torque) return std::nullopt;
        // The mode picks the table entry, e.g. OffsetMode 3 with torque gives "04".
        code = (speed ? kSpeed : kTorque)[OffsetMode - 2];
    }
    link.Send(Cmd::TMN, code, AwaitAck);
    // After a step the mode falls back to 1, so the next tick refreshes the read-out.
    OffsetMode = 1;
    return std::nullopt;
}
