#pragma once
// The engine talking to the stand-in drive in process, without widgets: each
// request is answered at once and the answer waits until Deliver(), the way a
// received chunk arrives later; a silent drive is met with the engine's
// time-out ticks.

#include <deque>
#include <string>
#include <vector>

#include "protocol/Comm.h"
#include "sim/DriveSim.h"
#include "sim/RequestStream.h"

class InProcessPort : public ILinkPort {
  public:
    explicit InProcessPort(DriveSim& sim) : sim_(sim) {}
    bool Connected() const override { return open; }
    void PortWrite(const std::string& bytes) override {
        for (DriveSim::Exchange& exchange : sim_.Receive(bytes))
            for (std::string& chunk : exchange.reply.chunks) pending.push_back(chunk);
    }
    bool open = true;
    std::deque<std::string> pending;

  private:
    DriveSim& sim_;
};

class SilentHooks : public IEngineHooks {
  public:
    void SetStatusText(const std::string& text) override { status = text; }
    void SetCommLed(bool) override {}
    void SetTimeoutTimer(bool) override {}
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void RestoreCursor() override {}
    void StartPause(int, std::function<void()> then) override { then(); }
    std::string status;
    std::vector<std::string> warnings;
};

struct WireRig {
    WireRig() = default;
    explicit WireRig(DriveSim::Config config) : sim(std::move(config)) {}

    void Deliver() {
        while (!port.pending.empty()) {
            comm.RxBuffer = port.pending.front();
            port.pending.pop_front();
            comm.HandleChunk();
        }
    }

    // One pacing tick of `machine`, then whatever the drive answered; with no
    // answer, one time-out tick of the engine.
    template <class Machine>
    void Step(Machine& machine) {
        machine.Tick();
        if (port.pending.empty())
            comm.HandleTimeout();
        else
            Deliver();
    }

    template <class Machine>
    bool RunToEnd(Machine& machine, int maxSteps = 5000) {
        for (int step = 0; step < maxSteps && machine.Running(); ++step) Step(machine);
        return !machine.Running();
    }

    // Mnemonic + data of every request the drive received ("CHP0048321").
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        for (const std::string& frame : sim.Requests())
            if (const auto request = ParseRequest(frame))
                requests.push_back(std::string(request->mnemonic) + std::string(request->data));
        return requests;
    }

    DriveSim sim;
    InProcessPort port{sim};
    SilentHooks hooks;
    TComm comm{port, hooks};
};
