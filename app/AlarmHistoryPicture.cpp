/*
 * Builds a picture of the alarm-history window against a simulated drive. A static TrippedDrive
 * prepares a drive with earlier alarms and a final trip after a speed reversal. The form then
 * reads the history, two quantities are chosen and loaded, and timer 1 is fired by hand with the
 * drive's replies delivered after each tick.
 */
#include "app/AlarmHistoryPicture.h"

#include <QComboBox>

#include "alarms/ErrorDisplayForm.h"
#include "platform/ThreadTimers.h"
#include "protocol/Frame.h"
#include "sim/SimLink.h"

namespace {

// Engine hooks that show nothing; StartPause runs its continuation at once instead of waiting.
class QuietHooks : public IEngineHooks {
  public:
    void SetStatusText(const std::string&) override {}
    void SetCommLed(bool) override {}
    void SetTimeoutTimer(bool) override {}
    void ShowWarning(const std::string&) override {}
    void RestoreCursor() override {}
    void StartPause(int, std::function<void()> then) override { then(); }
};

// A drive that tripped twice before and then, braking hard from full speed,
// on regeneration overload.
struct TrippedDrive {
    // The last alarm is raised 0.03 after the reversal at 1.4.
    TrippedDrive() : sim(Settings(clock)) {
        sim.SetAlarm(21);
        sim.SetAlarm(0);
        sim.SetAlarm(40);
        sim.SetAlarm(0);
        At(1.0, [this] { sim.MotorModel().SetSpeedCommand(3000); });
        At(1.4, [this] { sim.MotorModel().SetSpeedCommand(-3000); });
        clock.Advance(0.03);
        sim.SetAlarm(23);
    }
    static DriveSim::Config Settings(ManualSimClock& clock) {
        DriveSim::Config config;
        config.clock = clock.Clock();
        return config;
    }
    // A change of the motor's command, noted by the drive with the next request.
    template <typename Change>
    void At(double time, Change change) {
        // Clock and motor model are moved to the given time before the change; the LIV request
        // then lets the drive take note of it.
        clock.now = time;
        sim.MotorModel().AdvanceTo(time);
        change();
        sim.Feed(Frame::BuildRequest("LIV", ""));
    }

    // Member order matters: the clock must exist before sim is built from it, and port and hooks
    // before comm.
    ManualSimClock clock;
    DriveSim sim;
    SimLink port{sim};
    QuietHooks hooks;
    TComm comm{port, hooks};
};

}  // namespace

QWidget* AlarmHistoryPicture() {
    // Static, so the drive and its state outlive each form built on it.
    static TrippedDrive drive;
    auto* form = new TForm_ErrorDisplay(drive.comm);
    form->Btn_ErrorHistoryLoadClick();
    // Hands the drive's pending replies to the engine, so the history is in the grid before data
    // is loaded.
    drive.port.Deliver(drive.comm);
    form->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(5);
    form->findChild<QComboBox*>("ComboBox2")->setCurrentIndex(4);
    form->Btn_ErrorLoadDClick();
    auto* timers = form->findChild<TiThreadTimers*>("ThreadTimers_Error");
    // At most 20 ticks; the loop ends early once the finished load has disabled timer 1.
    for (int tick = 0; tick < 20 && timers->Enabled(1); ++tick) {
        timers->Fire(1);
        drive.port.Deliver(drive.comm);
    }
    return form;
}
