/*
 * Runs one command. RunCommand builds a CliContext and looks the command's name up in a fixed
 * table of handlers, and each handler uses the context for the work they share. The context opens
 * the drive on the first Drive() call, using the stored port settings with --port and --baud laid
 * over them, and keeps it until the context is destroyed after the command returns. Each failure
 * is printed to err after "vrx5-cli: " and gives an exit status: DriveFailed gives Exit::Drive and
 * FileFailed gives Exit::Usage.
 */
#include <QFile>
#include <QString>
#include <array>

#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "cli/Progress.h"
#include "platform/PortSettingsStore.h"
#include "store/ParameterFile.h"
#include "store/StoreTransfer.h"

namespace {

struct CommandEntry {
    std::string_view name;
    int (*run)(CliContext& context);
};

// Kept in the same order as the commands in the help text; a name not found here becomes a usage
// error in RunCommand.
constexpr std::array kCommandTable = {
    CommandEntry{"info", InfoCommand},         CommandEntry{"read", ReadCommand},
    CommandEntry{"write", WriteCommand},       CommandEntry{"compare", CompareCommand},
    CommandEntry{"get", GetCommand},           CommandEntry{"set", SetCommand},
    CommandEntry{"alarms", AlarmsCommand},     CommandEntry{"monitor", MonitorCommand},
    CommandEntry{"download", DownloadCommand}, CommandEntry{"list", ListCommand},
};

// The stored settings, then what the command line says. Settings that
// cannot be read leave the defaults, as the program's own start does.
PortSettings ChosenSettings(const CliOptions& options, std::ostream& err) {
    PortSettings settings;
    try {
        LoadPortSettings(settings);
    } catch (const PortError& error) {
        err << "vrx5-cli: " << error.what() << '\n';
    }
    // A stored port name that is empty falls back to the port held by a freshly constructed
    // PortSettings.
    if (settings.Port.isEmpty()) settings.Port = PortSettings().Port;
    if (options.port) settings.Port = QString::fromLocal8Bit(options.port->c_str());
    // A rate that BaudRates() lists is stored as its text. Any other rate, say 250000, is stored
    // as "Custom" with CustomBaudRate set to 250000.
    if (options.baud) {
        const QString rate = QString::number(*options.baud);
        if (PortSettings::BaudRates().contains(rate)) {
            settings.BaudRate = rate;
        } else {
            settings.BaudRate = "Custom";
            settings.CustomBaudRate = *options.baud;
        }
    }
    return settings;
}

}  // namespace

QString PathArgument(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

CliContext::CliContext(const CliOptions& options, std::ostream& out, std::ostream& err)
    : options(options), out(out), err(err) {}

CliContext::~CliContext() = default;

// A failed open is not cached, so a later call tries again and prints the reason again.
DriveRunner* CliContext::Drive() {
    if (drive_) return drive_.get();
    auto drive = std::make_unique<DriveRunner>(ChosenSettings(options, err));
    if (!drive->Open()) {
        err << "vrx5-cli: " << drive->Failure() << '\n';
        return nullptr;
    }
    drive_ = std::move(drive);
    return drive_.get();
}

int CliContext::DriveFailed() {
    // Reasons in order: the runner's link failure, then the failure judged from the last exchange,
    // then the time-out text. With no drive opened, the port is empty and the line reads
    // "vrx5-cli: : " followed by the reason.
    std::string why = drive_ ? drive_->Failure() : std::string();
    if (why.empty() && drive_) why = drive_->ExchangeFailure();
    if (why.empty()) why = LinkText::Timeout;
    QString port = drive_ ? drive_->Port().Settings().Port : QString();
    err << "vrx5-cli: " << port.toStdString() << ": " << why << '\n';
    return Exit::Drive;
}

int CliContext::FileFailed(const std::string& message) {
    err << "vrx5-cli: " << message << '\n';
    return Exit::Usage;
}

bool CliContext::ShowProgress() const {
    // Sending stderr to a file or pipe suppresses the bar as --quiet does.
    return !options.quiet && Progress::StderrIsTerminal();
}

bool CliContext::ReadDriveSet(StoreSet& set, const char* label) {
    DriveRunner* drive = Drive();
    if (!drive) return false;
    TComm& comm = drive->Comm();
    StoreTransfer transfer(comm, set);
    bool complete = false;
    transfer.ReadComplete = [&complete] { complete = true; };
    Progress progress(err, ShowProgress(), label);
    // Clears texts, errors and progress left over from earlier exchanges, so the bar starts at
    // zero and any failure belongs to this read.
    drive->ClearTexts();
    comm.CommError = 0;
    comm.TransferProgress = 0;
    if (!transfer.StartRead(options.AxisLabel())) {
        DriveFailed();
        return false;
    }
    // Ends when the transfer reports completion or the engine's continuation falls to 0; RunUntil
    // also stops early on a link failure or a stop request.
    drive->RunUntil([&] {
        progress.Show(comm.TransferProgress);
        return complete || comm.ContinuationKind == 0;
    });
    if (complete) {
        // Shown at 100 so the bar ends full; an incomplete read calls Finish instead and then
        // prints why.
        progress.Show(100.0);
        return true;
    }
    progress.Finish();
    DriveFailed();
    return false;
}

bool CliContext::LoadFile(const std::string& path, StoreSet& set) {
    const QString name = PathArgument(path);
    // Checked first so a missing file gets a plain message rather than the loader's error text.
    if (!QFile::exists(name)) {
        FileFailed(path + ": no such file");
        return false;
    }
    const ParameterFile::Outcome outcome = ParameterFile::Load(name, set);
    if (!outcome.Ok()) {
        FileFailed(path + ": " + outcome.error.toStdString());
        return false;
    }
    return true;
}

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliContext context(options, out, err);
    // Linear search over the ten entries; the first matching name runs.
    for (const CommandEntry& entry : kCommandTable)
        if (entry.name == options.command) return entry.run(context);
    return context.FileFailed("unknown command '" + options.command + "'");
}
