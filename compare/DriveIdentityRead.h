#pragma once
// Asks the drive for its motor type (TYP) and then its firmware version (VER),
// one request at a time on the caller's pacing tick. The engine keeps what
// the drive answers (DriveMotorName, DriveVersion); a request that fails
// leaves the one before it standing and the read goes on.

#include "protocol/Comm.h"

class DriveIdentityRead {
  public:
    explicit DriveIdentityRead(TComm& comm) : comm_(comm) {}

    void Start();
    // Call on every pacing tick until Running() is false.
    void Tick();
    void Cancel();
    bool Running() const { return next_ < kRequests; }

  private:
    static constexpr int kRequests = 2;

    bool LinkFree() const { return comm_.LinkState == Idle || comm_.LinkState == ReplyDone; }

    TComm& comm_;
    int next_ = kRequests;
    bool awaiting_ = false;
};
