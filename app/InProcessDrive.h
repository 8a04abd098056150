#pragma once
// The stand-in drive in process, for window-pictures: requests are answered at
// once and the replies wait until Pump() hands them to the engine, the way a
// received chunk arrives later.

#include <deque>
#include <string>

#include "protocol/Comm.h"
#include "sim/DriveSim.h"

class InProcessDrive : public ILinkPort {
  public:
    bool Connected() const override { return true; }
    void PortWrite(const std::string& bytes) override {
        for (std::string& chunk : sim_.Feed(bytes)) pending_.push_back(std::move(chunk));
    }
    void Pump(TComm& comm) {
        while (!pending_.empty()) {
            comm.HandleChunk(pending_.front());
            pending_.pop_front();
        }
    }
    DriveSim& Sim() { return sim_; }

  private:
    DriveSim sim_;
    std::deque<std::string> pending_;
};
