/*
 * Builds the compare window and its printed report against an in-process drive. Scene saves a
 * parameter file made from the drive's own slots with kFileChanges applied, then reads the drive's
 * type and firmware. Compared opens the compare window with the drive on the left and that file on
 * the right and runs the comparison; the report picture renders the window's report page as HTML.
 */
#include "app/ComparePicture.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <memory>

#include "app/InProcessDrive.h"
#include "app/Main.h"
#include "compare/CompareForm.h"
#include "protocol/Commands.h"
#include "store/ParameterFile.h"

namespace {

// The drive's own set with a number, a function-bit word, a motor code and a
// monitor selection changed, one value outside its range and one missing.
const std::pair<const char*, const char*> kFileChanges[] = {
    {"004", "321"}, {"005", "4320"}, {"001", "10A53"}, {"513", "24321"},
    {"100", "900"}, {"101", ""},     {"200", "7000"}};

struct Scene {
    explicit Scene(TMainForm& main) : comm(drive, main) {
        StoreSet set;
        // The first character of an address is its group digit and the rest its number plus one:
        // "513" becomes group 5, entry 14; a slot the drive lacks is stored empty.
        for (const std::string& address : AllAddresses())
            set.Set(address[0] - '0', std::stoi(address.substr(1)) + 1,
                    drive.Sim().Slot(address).value_or(""));
        // The changes overwrite the copied values; "101" is set to an empty value.
        for (const auto& [address, value] : kFileChanges)
            set.Set(address[0] - '0', std::stoi(std::string(address).substr(1)) + 1, value);
        ParameterFile::Save(set, files.filePath("machine-7.pf"));
        // What the monitoring window would have read: the drive's type and firmware.
        for (std::string_view command : {Cmd::TYP, Cmd::VER}) {
            // Each request is pumped at once, so its reply is handled before the next request goes
            // out.
            comm.Request(command, "");
            drive.Pump(comm);
        }
    }

    // Declared before comm, which is built on the drive as its port.
    InProcessDrive drive;
    QTemporaryDir files;
    TComm comm;
};

TFormCompare* Compared(TMainForm& main) {
    // Static: built on the first call with that call's main window and reused afterwards.
    static Scene scene(main);
    CompareServices services;
    // The compare window's status step hands the drive's pending replies to the engine.
    services.StatusForm_Active = [] { scene.drive.Pump(scene.comm); };
    services.ParameterDirectory = scene.files.path();
    auto* window = new TFormCompare(scene.comm, std::move(services));
    window->ChooseSource(Side::Left, SourceKind::Drive);
    window->ChooseSource(Side::Right, SourceKind::File, "machine-7.pf");
    window->Btn_CompareClick();
    return window;
}

}  // namespace

QWidget* CompareWindowPicture(TMainForm& main) {
    return Compared(main);
}

QWidget* CompareReportPicture(TMainForm& main) {
    // The window exists only long enough to produce its report; the unique_ptr deletes it on
    // return.
    const std::unique_ptr<TFormCompare> window(Compared(main));
    auto* page = new QTextBrowser;
    page->setHtml(QString::fromStdString(window->ReportPage()));
    page->resize(640, 860);
    return page;
}
