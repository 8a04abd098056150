// alarms [--clear]: the drive's last eight alarms, cleared first if asked.

#include <array>
#include <string>

#include "alarms/HistoryTexts.h"
#include "cli/CliFormat.h"
#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "protocol/Commands.h"

namespace {

// The rows the EHY decoder fills, as the window's table would hold them.
class HistoryRows : public IAlarmHistoryWindow {
  public:
    static constexpr int kRows = 8;

    void SetHistoryRow(int row, const std::string& code, const std::string& name) override {
        if (row >= 1 && row <= kRows) rows[static_cast<std::size_t>(row - 1)] = {code, name, true};
    }

    struct Row {
        std::string code, name;
        bool filled = false;
    };
    std::array<Row, kRows> rows;
};

}  // namespace

int AlarmsCommand(CliContext& context) {
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    if (context.options.clear) {
        if (!drive->Exchange(Cmd::ETC, "09").ok) return context.DriveFailed();
        if (!context.options.quiet) context.err << HistoryText::Cleared << '\n';
    }
    HistoryRows history;
    drive->Comm().AlarmHistoryRef = &history;
    const bool answered = drive->Exchange(Cmd::EHY, "*").ok;
    drive->Comm().AlarmHistoryRef = nullptr;
    // Rows before an uninitialised entry are the drive's; they are shown before the error.
    for (int row = 1; row <= HistoryRows::kRows; ++row) {
        const HistoryRows::Row& entry = history.rows[static_cast<std::size_t>(row - 1)];
        if (entry.filled) context.out << CliFormat::AlarmLine(row, entry.code, entry.name) << '\n';
    }
    return answered ? Exit::Done : context.DriveFailed();
}
