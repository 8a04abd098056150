/*
 * Sends TYP while next_ is 0, then VER, one request per free tick; next_ reaching kRequests stops
 * the read.
 */
#include "compare/DriveIdentityRead.h"

#include "protocol/Commands.h"

void DriveIdentityRead::Start() {
    comm_.AbandonExchange();
    next_ = 0;
    awaiting_ = false;
}

void DriveIdentityRead::Tick() {
    if (!Running() || !LinkFree()) return;
    if (awaiting_) {
        awaiting_ = false;
        // A free link after a request means that exchange has ended; after the second one, nothing
        // more is sent.
        if (++next_ == kRequests) return;
    }
    comm_.Request(next_ == 0 ? Cmd::TYP : Cmd::VER, "");
    if (comm_.LastSendFailed)
        next_ = kRequests;  // the port is closed: the engine has said so
    else
        awaiting_ = true;
}

void DriveIdentityRead::Cancel() {
    if (!Running()) return;
    if (awaiting_) comm_.AbandonExchange();
    awaiting_ = false;
    next_ = kRequests;
}
