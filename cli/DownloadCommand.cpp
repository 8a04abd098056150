// download FILE.hex [--yes]: the HEX check, Down Mode (ETC 14) once the user
// agreed, then the file's lines with their pauses, progress and time left;
// Ctrl-C stops it as the window's STOP does.

#include <QFile>
#include <atomic>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "cli/Progress.h"
#include "cli/StopSignals.h"
#include "download/DownLoad.h"
#include "download/DownTexts.h"
#include "download/IntelHex.h"
#include "download/TimeLeft.h"
#include "platform/ComPort.h"
#include "protocol/Commands.h"

namespace {

// The worker's side: lines go to the port's thread (this one, running the
// event loop), reports are kept for the loop to pick up.
class DownloadLink : public TDownLoad::ILineWriter, public TDownLoad::IObserver {
  public:
    explicit DownloadLink(TComPort& port) : port_(port) {}

    bool WriteLine(const std::string& line, std::stop_token stop) override {
        const bool written = port_.PortWrite(line, stop);
        if (written) ++lines_;
        return written;
    }
    void Progress(std::uint64_t bytes, std::uint64_t) override { bytes_ = bytes; }
    void Finished(const TDownLoad::Outcome& outcome) override {
        std::lock_guard lock(mutex_);
        outcome_ = outcome;
    }

    std::uint64_t Bytes() const { return bytes_; }
    std::size_t Lines() const { return lines_; }
    std::optional<TDownLoad::Outcome> Outcome() const {
        std::lock_guard lock(mutex_);
        return outcome_;
    }

  private:
    TComPort& port_;
    std::atomic<std::uint64_t> bytes_ = 0;
    std::atomic<std::size_t> lines_ = 0;
    mutable std::mutex mutex_;
    std::optional<TDownLoad::Outcome> outcome_;
};

bool Confirmed(CliContext& context) {
    if (context.options.yes) return true;
    context.err << DownText::ConfirmDownMode << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Opens the file and checks it as Intel HEX; its size, or nothing after saying why.
std::optional<std::uint64_t> CheckedFile(CliContext& context, const std::string& path,
                                         std::ifstream& file) {
    file.open(QFile::encodeName(PathArgument(path)).toStdString(), std::ios::binary);
    if (!file) {
        context.FileFailed(path + ": " + DownText::FileIoError);
        return std::nullopt;
    }
    const IntelHex::CheckResult check = IntelHex::Check(file);
    if (file.bad() || !check.Ok()) {
        context.FileFailed(
            path + ": " +
            (file.bad() ? std::string(DownText::FileIoError) : IntelHex::Describe(check)));
        return std::nullopt;
    }
    file.clear();
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    file.seekg(0, std::ios::beg);
    return size;
}

// The worker's run with progress and time left. Ctrl-C or SIGTERM stops it
// within a line (a line begun is sent whole); `stoppedAfter` then holds the
// lines sent. Nothing when it did not end by itself.
std::optional<TDownLoad::Outcome> SendLines(CliContext& context, DriveRunner& drive,
                                            std::ifstream& file, std::uint64_t size,
                                            std::optional<std::size_t>& stoppedAfter) {
    DownloadLink link(drive.Port());
    Progress progress(context.err, context.ShowProgress(), "downloading");
    TimeLeft timeLeft(size, TimeLeft::Clock::now());
    drive.Port().SetReservedForDownload(true);
    TDownLoad worker(file, size, link, link);
    StopSignals stopSignals([&drive] { drive.RequestStop(); });
    worker.Start();
    const bool ran = drive.RunUntil([&] {
        timeLeft.Update(link.Bytes(), TimeLeft::Clock::now());
        progress.Show(timeLeft.Percent(), TimeLeft::DurationText(timeLeft.Remaining()));
        return link.Outcome().has_value();
    });
    if (!ran) worker.Stop();
    drive.Port().SetReservedForDownload(false);
    if (!ran && drive.StopRequested()) stoppedAfter = link.Lines();
    return link.Outcome();
}

int ReportOutcome(CliContext& context, const TDownLoad::Outcome& outcome, const std::string& path) {
    switch (outcome.result) {
        case TDownLoad::Result::Complete:
            if (!context.options.quiet) context.out << DownText::Complete << '\n';
            return Exit::Done;
        case TDownLoad::Result::WriteFailed:
            context.err << "vrx5-cli: "
                        << QString(DownText::WriteFailed)
                               .arg(QString::fromStdString(outcome.error))
                               .toStdString()
                        << '\n';
            return Exit::Drive;
        case TDownLoad::Result::NoEndRecord:
            return context.FileFailed(
                QString(DownText::NoEndRecord).arg(outcome.lines).toStdString());
        case TDownLoad::Result::ReadFailed:
        case TDownLoad::Result::Stopped:
            break;
    }
    return context.FileFailed(path + ": " + DownText::FileIoError);
}

}  // namespace

int DownloadCommand(CliContext& context) {
    const std::string& path = context.options.operands[0];
    std::ifstream file;
    const std::optional<std::uint64_t> size = CheckedFile(context, path, file);
    if (!size) return Exit::Usage;
    if (!Confirmed(context)) return context.FileFailed("nothing sent: Down Mode not confirmed");
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    if (!drive->Exchange(Cmd::ETC, "14").ok) return context.DriveFailed();
    std::optional<std::size_t> stoppedAfter;
    const std::optional<TDownLoad::Outcome> outcome =
        SendLines(context, *drive, file, *size, stoppedAfter);
    if (stoppedAfter) {
        context.err << "vrx5-cli: " << DownText::Stopped << ": " << *stoppedAfter
                    << " lines sent, download not complete\n";
        return Exit::Stopped;
    }
    if (!outcome) return context.DriveFailed();
    return ReportOutcome(context, *outcome, path);
}
