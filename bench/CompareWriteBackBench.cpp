// Times the compare window's write-back of five differing values (CHP each,
// the final STR, then a SET of each to read it back) in the real application
// against the stand-in drive on a pty pacing its bytes at 9600 and 115200
// baud, beside the wire time of those exchanges and of the full set's write.
//
// Usage: bench_compare_write_back [writes per rate, default 3] [drive turnaround ms, default 1]
//
// Columns: "done" is the click on "Write to drive" to the result message;
// "wire" the line time of the write-back's 11 exchanges at 10 bits a byte plus
// the drive's turnaround each; "full" the same for the store's write of every
// value (what the write-back saves); "/wire" done over wire.

#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchTools.h"
#include "compare/CompareForm.h"
#include "compare/CompareTexts.h"
#include "parameters/Catalogue.h"
#include "protocol/Frame.h"
#include "sim/PtyDrive.h"
#include "store/ParameterFile.h"
#include "tests/support/AppSession.h"

namespace {

using Bench::Clock;
using Bench::MsSince;

const std::vector<std::pair<std::string, std::string>> kChanged{
    {"004", "321"}, {"100", "77"}, {"101", "55"}, {"200", "1234"}, {"513", "24321"}};

struct LineBytes {
    std::size_t bytes = 0, exchanges = 0;
};

void Add(LineBytes& line, DriveSim& sim, const std::string& request) {
    line.bytes += request.size();
    for (const std::string& chunk : sim.Feed(request)) line.bytes += chunk.size();
    ++line.exchanges;
}

// What writing the five values, storing and reading them back puts on the line.
LineBytes BytesOfWriteBack() {
    DriveSim sim;
    LineBytes line;
    const std::string pr000 = sim.Slot("000").value_or("");
    for (const auto& [address, value] : kChanged)
        Add(line, sim, Frame::BuildRequest("CHP", address + value));
    Add(line, sim, Frame::BuildRequest("STR", "000" + pr000));
    for (const auto& [address, value] : kChanged)
        Add(line, sim, Frame::BuildRequest("SET", address));
    return line;
}

LineBytes BytesOfFullWrite() {
    DriveSim sim;
    LineBytes line;
    for (const std::string& address : AllAddresses())
        if (const auto value = sim.Slot(address))
            Add(line, sim, Frame::BuildRequest("CHP", address + *value));
    Add(line, sim, Frame::BuildRequest("STR", "000" + sim.Slot("000").value_or("")));
    return line;
}

double WireMs(const LineBytes& line, int baud, int turnaroundMs) {
    return line.bytes * 10'000.0 / baud + static_cast<double>(line.exchanges * turnaroundMs);
}

QString ChangedFile(const QTemporaryDir& dir) {
    DriveSim sim;
    StoreSet set;
    for (const std::string& address : AllAddresses())
        set.Set(address[0] - '0', std::stoi(address.substr(1)) + 1, sim.Slot(address).value_or(""));
    for (const auto& [address, value] : kChanged)
        set.Set(address[0] - '0', std::stoi(address.substr(1)) + 1, value);
    const QString path = dir.filePath("changed.pf");
    ParameterFile::Save(set, path);
    return path;
}

void Measure(int baud, int writes, int turnaroundMs, const QString& file) {
    PtyDrive drive(DriveSim(), PtyDriveOptions{.baud = baud, .turnaroundMs = turnaroundMs});
    AppSession s(drive, {.baud = baud, .answer = QMessageBox::Yes});
    auto* window = s.OpenOnLine<TFormCompare>("Parameter Compare");
    if (!window) return Bench::NotOnLine(baud);
    window->ChooseSource(Side::Left, SourceKind::Drive);
    window->ChooseSource(Side::Right, SourceKind::File, file);
    const DriveSim original;
    const double wire = WireMs(BytesOfWriteBack(), baud, turnaroundMs);
    const double full = WireMs(BytesOfFullWrite(), baud, turnaroundMs);
    for (int i = 0; i < writes; ++i) {
        drive.WithSim([&](DriveSim& sim) {
            for (const auto& [address, value] : kChanged)
                sim.SetSlot(address, original.Slot(address).value_or(""));
        });
        window->findChild<QPushButton*>("Btn_Compare")->click();
        s.Boxes().Clear();
        const Clock::time_point start = Clock::now();
        window->findChild<QPushButton*>("Btn_WriteToDrive")->click();
        const double doneMs = MsSince(start);
        const QStringList texts = s.Boxes().Texts();
        const bool verified =
            !texts.isEmpty() && texts.last() == QString("5") + CompareText::AllVerified;
        std::printf("%7d %9.1f %9.1f %9.1f %8.3f %s\n", baud, doneMs, wire, full, doneMs / wire,
                    verified ? "" : "NOT VERIFIED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Application application(argc, argv);
    const auto [writes, turnaroundMs] = Bench::ReadRuns(argc, argv);
    QTemporaryDir files;
    const QString file = ChangedFile(files);
    std::printf(
        "Write-back of %zu differing values with read-back (%zu exchanges, %zu bytes), "
        "drive turnaround %d ms\n",
        kChanged.size(), BytesOfWriteBack().exchanges, BytesOfWriteBack().bytes, turnaroundMs);
    std::printf("%7s %9s %9s %9s %8s\n", "baud", "done", "wire", "full", "/wire");
    for (int baud : {9600, 115200}) Measure(baud, writes, turnaroundMs, file);
    return 0;
}
