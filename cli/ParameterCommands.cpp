// info, get and set: the drive's identity and single parameters.

#include <optional>
#include <string>
#include <vector>

#include "cli/CliFormat.h"
#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "compare/ValueMatch.h"
#include "parameters/Catalogue.h"
#include "parameters/TrimBlanks.h"
#include "protocol/Commands.h"
#include "protocol/StatusReply.h"

namespace {

// What the monitoring window would show of TYP, VER and STS.
class IdentityReceiver : public IMonitorWindow {
  public:
    // Only the three Show calls that carry identity keep anything; every other window call is
    // ignored, and no manual offset is ever reported.
    void SetLinkControls(bool) override {}
    void StopOnAbort() override {}
    void StopPollTimer() override {}
    void AcknowledgeAlarm() override {}
    bool ManualOffsetActive() const override { return false; }
    void ShowMonitorValues() override {}
    void ReadMonitorStream() override {}
    void ShowMotorName(const std::string& name) override { motor = name; }
    void ShowVersion(const std::string& text) override { version = text; }
    void ShowDriveStatus(const StatusReply& reply) override { status = reply; }

    // Filled while InfoCommand's exchanges run; status stays empty when no status reply reached
    // the receiver.
    std::string motor, version;
    std::optional<StatusReply> status;
};

std::string ModeText(const StatusReply& status) {
    // Only a Lit mode gives text. The lit LEDs are joined by '+', so position and torque lit give
    // "position+torque". An empty result makes InfoCommand leave out the mode line.
    if (status.mode != StatusReply::Mode::Lit) return {};
    std::string modes;
    const auto add = [&modes](bool lit, const char* name) {
        if (!lit) return;
        modes += modes.empty() ? "" : "+";
        modes += name;
    };
    add(status.leds.position, "position");
    add(status.leds.velocity, "velocity");
    add(status.leds.torque, "torque");
    add(status.leds.contact, "contact");
    return modes;
}

std::string StatusText(const StatusReply& status) {
    std::string text = status.word;
    // The status word, then two blanks and its name when StatusText has one for it.
    if (const auto name = status.StatusText()) text += "  " + *name;
    return text;
}

// "P0.04", "p0.04" or the address "004".
const ParameterDef* ParameterNamed(const std::string& name) {
    // Each definition is tried against its display number, its address, and the display number
    // with a lowercase first letter; the first definition that matches is returned. Any other
    // spelling, such as added blanks, finds nothing.
    for (const ParameterDef& def : AllParameters()) {
        const int group = GroupOf(def.code), number = NumberOf(def.code);
        std::string shown = DisplayNumber(group, number);
        if (name == shown || name == ParameterAddress(group, number)) return &def;
        shown[0] = 'p';
        if (name == shown) return &def;
    }
    return nullptr;
}

const ParameterDef* NamedOrSaid(CliContext& context, const std::string& name) {
    const ParameterDef* def = ParameterNamed(name);
    // The failure is reported here but null is still returned; callers turn it into Exit::Usage.
    if (!def) context.FileFailed("unknown parameter '" + name + "' (P0.00 to P6.18, as listed)");
    return def;
}

std::string Address(const ParameterDef& def) {
    return ParameterAddress(GroupOf(def.code), NumberOf(def.code));
}

std::string Shown(const ParameterDef& def) {
    return DisplayNumber(GroupOf(def.code), NumberOf(def.code));
}

}  // namespace

int InfoCommand(CliContext& context) {
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    IdentityReceiver receiver;
    // The local receiver is hooked in only for these three exchanges and unhooked before any
    // return, so MonitorRef never outlives it.
    drive->Comm().MonitorRef = &receiver;
    // The && chain stops at the first exchange that fails, so later commands are not sent.
    const bool answered = drive->Exchange(Cmd::TYP, "").ok && drive->Exchange(Cmd::VER, "").ok &&
                          drive->Exchange(Cmd::STS, "").ok;
    drive->Comm().MonitorRef = nullptr;
    if (!answered) return context.DriveFailed();
    context.out << CliFormat::InfoLine("motor", receiver.motor) << '\n'
                << CliFormat::InfoLine("firmware", receiver.version) << '\n';
    if (receiver.status) {
        context.out << CliFormat::InfoLine("status", StatusText(*receiver.status)) << '\n';
        const std::string mode = ModeText(*receiver.status);
        if (!mode.empty()) context.out << CliFormat::InfoLine("mode", mode) << '\n';
    }
    return Exit::Done;
}

int GetCommand(CliContext& context) {
    // Expects at least one operand.
    const ParameterDef* def = NamedOrSaid(context, context.options.operands[0]);
    if (!def) return Exit::Usage;
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    // The value is read with SET and the bare address; the reply value is printed as it came.
    const DriveRunner::Answer answer = drive->Exchange(Cmd::SET, Address(*def));
    if (!answer.ok) return context.DriveFailed();
    context.out << answer.value << '\n';
    return Exit::Done;
}

// The editor's single write (STR), then a read of the same address.
int SetCommand(CliContext& context) {
    const ParameterDef* def = NamedOrSaid(context, context.options.operands[0]);
    if (!def) return Exit::Usage;
    // The value is trimmed of blanks first, so an all-blank value counts as missing.
    const std::string value(TrimBlanks(context.options.operands[1]));
    if (value.empty()) return context.FileFailed("set needs a value");
    // The range is checked before the drive is asked for, so a value outside the range is refused
    // without any drive traffic.
    if (OutOfRange(*def, value))
        return context.FileFailed(Shown(*def) + ": " + value + " is outside the range " +
                                  FormatValue(def->minimum) + " to " + FormatValue(def->maximum));
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    // The STR payload is the address followed directly by the value: address "004" and value "10"
    // give "00410".
    if (!drive->Exchange(Cmd::STR, Address(*def) + value).ok) return context.DriveFailed();
    const DriveRunner::Answer held = drive->Exchange(Cmd::SET, Address(*def));
    if (!held.ok) return context.DriveFailed();
    // SameValue decides, so a read-back that differs only in form can still count as the same; a
    // real mismatch goes to stderr with Exit::Differences.
    if (!SameValue(*def, held.value, value)) {
        context.err << "vrx5-cli: " << Shown(*def) << ": written " << value << ", the drive holds "
                    << held.value << '\n';
        return Exit::Differences;
    }
    return Exit::Done;
}

// One CSV header line, then one row per catalogue parameter in catalogue order.
void ListParameters(std::ostream& out) {
    const std::vector<std::string> header{"parameter", "name",    "unit",
                                          "minimum",   "maximum", "default"};
    out << CliFormat::CsvLine(header) << '\n';
    for (const ParameterDef& def : AllParameters()) {
        // A choice (a dialog of named values) has no range to give.
        const bool numeric = IsNumeric(def.editKind);
        const std::vector<std::string> row{DisplayNumber(GroupOf(def.code), NumberOf(def.code)),
                                           def.name,
                                           def.unit,
                                           numeric ? FormatValue(def.minimum) : "",
                                           numeric ? FormatValue(def.maximum) : "",
                                           def.defaultValue};
        out << CliFormat::CsvLine(row) << '\n';
    }
}
