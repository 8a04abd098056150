// TComPort with its far end in this process: no device, no event loop
// between a write and the peer, so a caller steps the line itself.

#include <QMetaObject>

#include "platform/ComPort.h"
#include "platform/PortMessages.h"

void TComPort::AttachPeer(ILinkPeer* peer) {
    if (Connected()) Close();
    peer_ = peer;
    peerOpen_ = false;
    peerBytes_.clear();
}

void TComPort::OpenPeer() {
    if (peerOpen_) return;
    peerOpen_ = true;
    ++openCount_;
    lossPending_ = false;
    lost_ = false;
    peerBytes_.clear();
}

void TComPort::ClosePeer() {
    if (!peerOpen_) return;
    lost_ = true;
    peerOpen_ = false;
    peerBytes_.clear();
}

int TComPort::ReadFromPeer(std::string& buffer, int count) {
    if (!peerOpen_ || count <= 0) return 0;
    const std::size_t taken = std::min(peerBytes_.size(), static_cast<std::size_t>(count));
    buffer.assign(peerBytes_, 0, taken);
    peerBytes_.erase(0, taken);
    return static_cast<int>(taken);
}

void TComPort::PeerSends(const std::string& bytes) {
    if (!peerOpen_ || bytes.empty()) return;
    peerBytes_ += bytes;
    emit OnRxChar(static_cast<int>(peerBytes_.size()));
}

void TComPort::PeerHangsUp(const std::string& reason) {
    if (!peerOpen_ || lost_) return;
    ClosePeer();
    PostLinkLost(reason);
}
