#pragma once
// The far end of the serial line inside this process (the stand-in drive of a
// stepped run of the whole program): it hears what the port writes and
// answers through TComPort::PeerSends() whenever its caller decides.

#include <string>

class ILinkPeer {
  public:
    virtual ~ILinkPeer() = default;
    // One write of the port, whole.
    virtual void Heard(const std::string& bytes) = 0;
    // False while the line is unplugged: opening the port fails then.
    virtual bool Present() const { return true; }
};
