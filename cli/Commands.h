#pragma once
// The commands of vrx5-cli and what they share: the options, the output
// streams, the drive (opened when a command first needs it) and the exit
// status each command ends with.

#include <memory>
#include <ostream>
#include <string>

#include "cli/CliOptions.h"

class DriveRunner;
class StoreSet;
class QString;

namespace Exit {
inline constexpr int Done = 0;         // done, or equal
inline constexpr int Differences = 1;  // compare found differences; a read-back did not match
inline constexpr int Usage = 2;        // usage or file error
inline constexpr int Drive = 3;        // the port or the drive failed
inline constexpr int Stopped = 4;      // a download stopped by Ctrl-C or SIGTERM
}  // namespace Exit

class CliContext {
  public:
    CliContext(const CliOptions& options, std::ostream& out, std::ostream& err);
    ~CliContext();

    const CliOptions& options;
    std::ostream& out;
    std::ostream& err;

    // The drive on line, opened with the stored settings and the options'
    // overrides; nullptr after saying why it could not be opened.
    DriveRunner* Drive();
    // Prints why the drive failed and gives the exit status for it.
    int DriveFailed();
    // Prints `message` and gives the exit status of a usage or file error.
    int FileFailed(const std::string& message);
    // The progress bar is drawn.
    bool ShowProgress() const;
    // Reads the drive's whole set with the store's block read; false after DriveFailed().
    bool ReadDriveSet(StoreSet& set, const char* label);
    // Loads a parameter file; false after saying why.
    bool LoadFile(const std::string& path, StoreSet& set);

  private:
    std::unique_ptr<DriveRunner> drive_;
};

// The system's name for a file path given on the command line.
QString PathArgument(const std::string& path);

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err);

int InfoCommand(CliContext& context);
int GetCommand(CliContext& context);
int SetCommand(CliContext& context);
int ReadCommand(CliContext& context);
int WriteCommand(CliContext& context);
int CompareCommand(CliContext& context);
int AlarmsCommand(CliContext& context);
int MonitorCommand(CliContext& context);
int DownloadCommand(CliContext& context);
int ListCommand(CliContext& context);

// The CSV of `list parameters` and `list items`, header first.
void ListParameters(std::ostream& out);
void ListMonitorItems(std::ostream& out);
