#pragma once
// What must always hold in a chaos run, checked after every tick and after
// every step; the first broken rule is kept as the world's failure.

#include <QString>
#include <cstddef>

#include "tests/chaos/ChaosStep.h"

class ChaosWorld;

class Invariants {
  public:
    explicit Invariants(ChaosWorld& world) : world_(world) {}

    // After every 10 ms tick.
    void Check();
    // Before and after each step of the run.
    void StepStarts(const Step& step);
    void StepDone(const Step& step);

  private:
    void CheckBoxes();
    void CheckLossToldOnce(const QString& text);
    void CheckStuck();
    void CheckRate();
    void CheckStartups();
    void CheckWindowRefs();

    ChaosWorld& world_;
    qsizetype seenBoxes_ = 0;
    long long quietSince_ = 0;
    long long seenActivity_ = 0;
    std::size_t boxesWhenQuiet_ = 0;
    // The cable was pulled from a port in use, and the program has not said so yet.
    bool lossUntold_ = false;
    // Where the frames since the user's last action begin.
    std::size_t actionFrames_ = 0;
    Step lastAction_;
};
