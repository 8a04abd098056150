// monitor ITEM...: monitoring values as CSV rows with a time column, polled
// with MDM, or sampled by the drive (MOR) at --period; ended by --seconds,
// Ctrl-C or SIGTERM with every whole row written and the counts said.

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliFormat.h"
#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "cli/MonitorPlan.h"
#include "cli/StopSignals.h"
#include "monitoring/MonitorItems.h"
#include "monitoring/MonitorStream.h"
#include "protocol/Commands.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls go out this often; the link's own pace may make them slower.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// One monitor run: the engine's monitoring window while the stream runs.
class MonitorRun : public IMonitorWindow {
  public:
    MonitorRun(DriveRunner& drive, std::vector<MonitorItem> items, std::optional<int> periodMs,
               std::ostream& rows, std::ostream& err)
        : drive_(drive),
          comm_(drive.Comm()),
          items_(std::move(items)),
          periodMs_(periodMs),
          rows_(rows),
          err_(err),
          start_(Clock::now()) {}

    bool Start();
    // Called after every event: takes what arrived, sends what is due.
    void Step();
    void End();
    // The link failed: nothing more will come.
    bool LinkFailed() const { return failed_; }
    // The link failed, or the drive never answered a poll.
    bool Failed() const { return failed_ || (!periodMs_ && sent_ > 0 && received_ == 0); }
    std::string Counts() const;

    // The engine's calls while the stream runs.
    void SetLinkControls(bool) override {}
    void StopOnAbort() override {}
    void StopPollTimer() override {}
    void AcknowledgeAlarm() override {}
    bool ManualOffsetActive() const override { return false; }
    void ShowMonitorValues() override {}
    void ShowMotorName(const std::string&) override {}
    void ShowVersion(const std::string&) override {}
    void ShowDriveStatus(const StatusReply&) override {}
    void ReadMonitorStream() override;

  private:
    void StepPolled();
    void TakePollAnswer();
    void StepStream();
    void Lost();

    DriveRunner& drive_;
    TComm& comm_;
    std::vector<MonitorItem> items_;
    std::optional<int> periodMs_;
    std::ostream& rows_;
    std::ostream& err_;
    Clock::time_point start_;
    Clock::time_point nextPoll_{};
    bool awaiting_ = false;
    bool failed_ = false;
    bool ending_ = false;
    bool reported_ = false;
    long long sent_ = 0, received_ = 0, lost_ = 0;
    StreamRing ring_;
    long long streamIndex_ = 0;
    Clock::time_point lastStreamRequest_{};
};

bool MonitorRun::Start() {
    rows_ << MonitorCsvHeader(items_) << '\n' << std::flush;
    if (!periodMs_) {
        nextPoll_ = Clock::now();
        return true;
    }
    const std::vector<std::string> codes = ItemCodes(items_);
    ring_.Reset(static_cast<int>(codes.size()));
    comm_.GraphTimeSelect = *periodMs_;
    comm_.PollDelayMs = StreamPollDelayMs(*periodMs_);
    comm_.MonitorRef = this;
    comm_.AbandonExchange();
    comm_.ContinuationKind = 2;
    drive_.ClearTexts();
    start_ = lastStreamRequest_ = Clock::now();
    comm_.Request(Cmd::MOR, StreamRequestData(*periodMs_, codes));
    return !comm_.LastSendFailed;
}

void MonitorRun::Step() {
    if (periodMs_)
        StepStream();
    else
        StepPolled();
}

void MonitorRun::StepPolled() {
    if (awaiting_ && drive_.LinkFree()) TakePollAnswer();
    if (awaiting_ || !drive_.LinkFree() || Clock::now() < nextPoll_) return;
    nextPoll_ = std::max(nextPoll_ + kPollInterval, Clock::now());
    drive_.ClearTexts();
    comm_.CommError = 0;
    comm_.TransferOk = 1;
    comm_.ReadData.Data.clear();
    comm_.Request(Cmd::MDM, MonitorRequestData(ItemCodes(items_), false));
    if (comm_.LastSendFailed) {
        failed_ = true;
        return;
    }
    ++sent_;
    awaiting_ = true;
}

void MonitorRun::TakePollAnswer() {
    awaiting_ = false;
    if (comm_.LinkState != ReplyDone || comm_.CommError != 0) {
        Lost();
        return;
    }
    try {
        rows_ << PolledRow(Seconds(Clock::now() - start_), comm_.ReadData.Data, items_.size())
              << '\n'
              << std::flush;
        ++received_;
    } catch (const std::exception&) {
        Lost();
    }
}

// A poll without a usable answer: counted, and the reason said once.
void MonitorRun::Lost() {
    ++lost_;
    const std::string why = drive_.ExchangeFailure();
    if (reported_ || why.empty()) return;
    reported_ = true;
    err_ << "vrx5-cli: " << why << '\n';
}

void MonitorRun::ReadMonitorStream() {
    ring_.Write(comm_.ReadData.Data);
    if (comm_.ReadData.Data.size() < kShortStreamReply) drive_.PauseMs(comm_.PollDelayMs);
    lastStreamRequest_ = Clock::now();
    comm_.Request(Cmd::MOR, {});
}

void MonitorRun::StepStream() {
    const double step = *periodMs_ / 1000.0;
    const bool written = ring_.HasSamples();
    while (ring_.HasSamples()) {
        const StreamSample sample = ring_.Take();
        std::vector<std::string> fields{CliFormat::SecondsText(streamIndex_++ * step)};
        fields.insert(fields.end(), sample.begin(), sample.begin() + ring_.Channels());
        rows_ << CliFormat::CsvLine(fields) << '\n';
    }
    if (written) rows_ << std::flush;
    // The engine gave the stream up (time-out, error reply): nothing more comes.
    if (comm_.ContinuationKind != 2 && !ending_) failed_ = true;
}

// The answer in flight is waited for, so its samples count and the line is
// quiet for whoever opens the port next.
void MonitorRun::End() {
    drive_.ClearStop();
    if (periodMs_) {
        ending_ = true;
        comm_.ContinuationKind = 0;
        comm_.GraphTimeSelect = 0;
        drive_.RunUntil([this] { return drive_.LinkFree(); });
        if (comm_.LinkState == ReplyDone && comm_.CommError == 0) ring_.Write(comm_.ReadData.Data);
        comm_.MonitorRef = nullptr;
        StepStream();
    } else if (awaiting_) {
        drive_.RunUntil([this] { return drive_.LinkFree(); });
        TakePollAnswer();
    }
    rows_ << std::flush;
}

// Streamed, the drive sends a sample every period from the start request on
// (up to the last request it answered); what did not arrive of those was lost.
std::string MonitorRun::Counts() const {
    if (!periodMs_) return CliFormat::SampleCounts(sent_, received_, sent_ - received_);
    const long long received = ring_.Written();
    const long long sent =
        std::max(received, static_cast<long long>(std::floor(Seconds(lastStreamRequest_ - start_) *
                                                             1000.0 / *periodMs_)));
    return CliFormat::SampleCounts(sent, received, sent - received);
}

}  // namespace

int MonitorCommand(CliContext& context) {
    const CliOptions& options = context.options;
    std::vector<MonitorItem> items;
    try {
        items = ResolveMonitorItems(options.operands, options.periodMs.has_value());
    } catch (const UsageError& error) {
        return context.FileFailed(error.what());
    }
    std::ofstream file;
    if (!options.csvFile.empty()) {
        file.open(QFile::encodeName(PathArgument(options.csvFile)).toStdString(),
                  std::ios::binary | std::ios::trunc);
        if (!file) return context.FileFailed(options.csvFile + ": cannot be written");
    }
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    MonitorRun run(*drive, std::move(items), options.periodMs, file.is_open() ? file : context.out,
                   context.err);
    StopSignals stopSignals([drive] { drive->RequestStop(); });
    if (!run.Start()) return context.DriveFailed();
    const auto deadline =
        options.seconds
            ? std::optional(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(*options.seconds)))
            : std::nullopt;
    drive->RunUntil([&] {
        run.Step();
        return run.LinkFailed() || (deadline && Clock::now() >= *deadline);
    });
    run.End();
    context.err << run.Counts() << '\n';
    if (file.is_open()) {
        file.close();
        if (!file) return context.FileFailed(options.csvFile + ": cannot be written");
    }
    if (run.Failed() || !drive->Failure().empty()) return context.DriveFailed();
    return Exit::Done;
}

// Every item once, in the order of the codes; "stream" says whether the drive
// can sample it (monitor --period).
void ListMonitorItems(std::ostream& out) {
    const std::vector<std::string> header{"code", "item", "unit", "stream"};
    out << CliFormat::CsvLine(header) << '\n';
    std::vector<MonitorItem> items;
    for (const auto table : {GraphItemTable(), NormalItemTable()})
        for (const MonitorItem& item : table)
            if (!item.code.empty() &&
                std::ranges::find(items, item.code, &MonitorItem::code) == items.end())
                items.push_back(item);
    std::ranges::sort(items, {}, &MonitorItem::code);
    for (const MonitorItem& item : items) {
        const bool streamed = std::ranges::find(GraphItemTable(), item.code, &MonitorItem::code) !=
                              GraphItemTable().end();
        const std::vector<std::string> row{std::string(item.code), std::string(item.text),
                                           std::string(item.unit), streamed ? "yes" : "no"};
        out << CliFormat::CsvLine(row) << '\n';
    }
}
