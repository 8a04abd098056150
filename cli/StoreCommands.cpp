// read, write and compare: whole parameter sets between drive and files.

#include <QString>
#include <algorithm>
#include <vector>

#include "cli/CliFormat.h"
#include "cli/Commands.h"
#include "cli/DriveRunner.h"
#include "cli/Progress.h"
#include "compare/CompareTexts.h"
#include "compare/Comparison.h"
#include "compare/WriteBack.h"
#include "compare/WriteBackResult.h"
#include "platform/ThreadTimers.h"
#include "store/ParameterFile.h"
#include "store/StoreTransfer.h"

namespace {

// The store's pacing: a tick every 5 ms, a command only while the link is free.
constexpr int kPaceChannel = 1;
constexpr int kPaceMs = 5;

// Every value of the file, in the order the store's write sends them.
std::vector<WriteValue> EveryValue(const StoreSet& set) {
    // n walks the groups kSlots values at a time; StoreSet slots count from 1 and addresses from
    // 0. For example, n = kSlots + 2 gives group 1, slot 3 and ParameterAddress(1, 2). Empty
    // values are skipped.
    std::vector<WriteValue> values;
    for (int n = 0; n < StoreSet::kValues; ++n) {
        const int group = n / StoreSet::kSlots, slot = n % StoreSet::kSlots + 1;
        const ValueText& value = set.At(group, slot);
        if (!value.empty()) values.push_back({ParameterAddress(group, slot - 1), value});
    }
    return values;
}

// The write's outcome: a drive that did not take a value failed (3); one that
// took them all but holds another value somewhere differs (1).
int WriteBackExit(const WriteBack& write) {
    // The checks go in order: a verified write is done, and a closed port, a cancel or an unacked
    // store is a drive failure. After that, any item not acked, or read back as neither Equal nor
    // Differs, fails too. Only a write that passes all of these differs.
    if (write.Verified()) return Exit::Done;
    if (write.PortClosed() || write.Cancelled() || write.StoreOutcome() != WriteBack::Sent::Acked)
        return Exit::Drive;
    for (const WriteBack::Item& item : write.Items()) {
        const bool held = item.readBack == WriteBack::ReadBack::Equal ||
                          item.readBack == WriteBack::ReadBack::Differs;
        if (item.sent != WriteBack::Sent::Acked || !held) return Exit::Drive;
    }
    return Exit::Differences;
}

// Only the values that go, and Pr-0.00 as the final store must send it.
StoreSet OnlyThese(const std::vector<WriteValue>& values, const ValueText& storeValue) {
    StoreSet set;
    // This undoes EveryValue's addressing: the first character is the group digit and the rest is
    // the number, plus 1 for the slot, so "004" goes to group 0, slot 5.
    for (const WriteValue& value : values)
        set.Set(value.address[0] - '0', std::stoi(value.address.substr(1)) + 1, value.value);
    // Set last, so the store value replaces any value the list held for that address.
    set.Set(0, 1, storeValue);
    return set;
}

int VerifiedWrite(CliContext& context, std::vector<WriteValue> values, ValueText storeValue) {
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    WriteBack write(drive->Comm());
    TiThreadTimers pace;
    pace.SetInterval(kPaceChannel, kPaceMs);
    pace.SetOnTimer(kPaceChannel, [&write](TiThreadTimers*) { write.Tick(); });
    Progress progress(context.err, context.ShowProgress(), "writing");
    // Texts are cleared before Start, and pacing starts only after Start, so the first tick finds
    // the write already begun.
    drive->ClearTexts();
    write.Start(std::move(values), std::move(storeValue));
    pace.SetEnabled(kPaceChannel, true);
    const bool ran = drive->RunUntil([&] {
        progress.Show(write.Progress() * 100.0);
        return !write.Running();
    });
    pace.SetEnabled(kPaceChannel, false);
    // A loop that ended before the write did cancels it, so WriteBackExit sees Cancelled and
    // reports a drive failure.
    if (!ran) write.Cancel();
    progress.Finish();
    const int exit = WriteBackExit(write);
    // The result lines go to stdout only when every value was verified, and to stderr otherwise.
    std::ostream& stream = exit == Exit::Done ? context.out : context.err;
    for (const std::string& line : WriteBackResultLines(write)) stream << line << '\n';
    if (exit == Exit::Drive) return context.DriveFailed();
    return exit;
}

// The store's own write, unverified: stops at the first command the drive did not take.
int PacedWrite(CliContext& context, StoreSet& set) {
    DriveRunner* drive = context.Drive();
    if (!drive) return Exit::Drive;
    TComm& comm = drive->Comm();
    StoreTransfer transfer(comm, set);
    TiThreadTimers pace;
    pace.SetInterval(kPaceChannel, kPaceMs);
    pace.SetOnTimer(kPaceChannel, [&transfer](TiThreadTimers*) { transfer.WriteTick(); });
    Progress progress(context.err, context.ShowProgress(), "writing");
    drive->ClearTexts();
    // These are reset so that values left by earlier exchanges neither show as progress nor count
    // as an error.
    comm.CommError = 0;
    comm.TransferProgress = 0;
    transfer.StartWrite(context.options.AxisLabel());
    pace.SetEnabled(kPaceChannel, true);
    drive->RunUntil([&] {
        progress.Show(comm.TransferProgress);
        // A TransferOk of 0 ends the write at once. Success later needs TransferOk to be exactly 1
        // and no failure text.
        if (comm.TransferOk == 0) transfer.StopWrite();
        return !transfer.Writing();
    });
    pace.SetEnabled(kPaceChannel, false);
    progress.Finish();
    if (comm.TransferOk != 1 || !drive->Failure().empty()) return context.DriveFailed();
    return Exit::Done;
}

}  // namespace

int ReadCommand(CliContext& context) {
    StoreSet set;
    // The drive's whole set is read first, then saved; a save error is prefixed by the path.
    if (!context.ReadDriveSet(set, "reading")) return Exit::Drive;
    const std::string& path = context.options.operands[0];
    const ParameterFile::Outcome saved = ParameterFile::Save(set, PathArgument(path));
    if (!saved.Ok()) return context.FileFailed(path + ": " + saved.error.toStdString());
    return Exit::Done;
}

int WriteCommand(CliContext& context) {
    StoreSet file;
    if (!context.LoadFile(context.options.operands[0], file)) return Exit::Usage;
    // A file without the value at group 0, slot 1 is refused before the drive is touched, because
    // every write path sends that value as the final store.
    if (file.At(0, 1).empty())
        return context.FileFailed(context.options.operands[0] + ": " + ParameterFile::NoDataText);
    // Without --only-different, --no-verify sends the file's own paced write and otherwise every
    // value is verified. With it, the drive is read and compared, and only the file's differing
    // values go.
    if (context.options.noVerify && !context.options.onlyDifferent)
        return PacedWrite(context, file);
    if (!context.options.onlyDifferent)
        return VerifiedWrite(context, EveryValue(file), file.At(0, 1));
    StoreSet held;
    if (!context.ReadDriveSet(held, "reading")) return Exit::Drive;
    const std::vector<CompareRow> rows = CompareSets(file, held);
    std::vector<WriteValue> values = ValuesToWrite(rows, Side::Left);
    // Nothing differing is success, with a note unless quiet.
    if (values.empty()) {
        if (!context.options.quiet) context.err << CompareText::NothingToWrite << '\n';
        return Exit::Done;
    }
    const ValueText storeValue = FinalStoreValue(rows, Side::Left);
    if (context.options.noVerify) {
        // The unverified partial write builds a set of just the differing values plus the store
        // value.
        StoreSet differing = OnlyThese(values, storeValue);
        return PacedWrite(context, differing);
    }
    return VerifiedWrite(context, std::move(values), storeValue);
}

// The drive, FILE2 or the defaults (left) against FILE (right).
int CompareCommand(CliContext& context) {
    const CliOptions& options = context.options;
    StoreSet left, right;
    std::string leftLabel = "drive", rightLabel = "file";
    // Left and right pick: with defaults and no operand, defaults against the drive; with defaults
    // and FILE, defaults against FILE. Without defaults, one operand gives the drive against FILE.
    // Two operands always give FILE2 against FILE, and FILE2 then replaces the defaults on the
    // left.
    if (options.defaults) {
        left = DefaultSet();
        leftLabel = "defaults";
        if (options.operands.empty()) rightLabel = "drive";
    }
    if (!options.operands.empty() && !context.LoadFile(options.operands[0], right))
        return Exit::Usage;
    if (options.operands.size() == 2) {
        if (!context.LoadFile(options.operands[1], left)) return Exit::Usage;
        leftLabel = "file2";
    }
    const bool readsDrive =
        options.defaults ? options.operands.empty() : options.operands.size() == 1;
    // The drive fills the right side when the defaults are on the left, and the left side
    // otherwise.
    if (readsDrive && !context.ReadDriveSet(options.defaults ? right : left, "reading"))
        return Exit::Drive;
    const std::vector<CompareRow> rows = CompareSets(left, right);
    // The CSV header is written even when no row differs.
    if (options.csv) context.out << CliFormat::CompareCsvHeader(leftLabel, rightLabel) << '\n';
    for (const CompareRow& row : rows) {
        if (!row.Differs()) continue;
        context.out << (options.csv ? CliFormat::CompareCsvLine(row)
                                    : CliFormat::CompareLine(row, leftLabel, rightLabel))
                    << '\n';
    }
    // The exit comes from the count of differing rows, not from what was printed.
    return CountDiffering(rows) == 0 ? Exit::Done : Exit::Differences;
}
