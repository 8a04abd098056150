#include "compare/WriteBack.h"

#include <algorithm>
#include <utility>

#include "compare/ValueMatch.h"
#include "parameters/TrimBlanks.h"
#include "protocol/Commands.h"
#include "protocol/Frame.h"

namespace {

const ParameterDef* DefAt(const std::string& address) {
    const int group = address[0] - '0', number = std::stoi(address.substr(1));
    return FindParameter(ParameterCode(group, number));
}

}  // namespace

void WriteBack::Start(std::vector<WriteValue> values, ValueText storeValue) {
    items_.clear();
    for (WriteValue& value : values) {
        Item item;
        item.wanted = std::move(value);
        items_.push_back(std::move(item));
    }
    storeValue_ = std::move(storeValue);
    store_ = Sent::NotSent;
    awaiting_ = Awaiting::Nothing;
    next_ = 0;
    done_ = 0;
    cancelled_ = portClosed_ = false;
    comm_.AbandonExchange();
    stage_ = Stage::Writing;
}

// One command in flight: a tick that finds the link busy waits for the next.
void WriteBack::Tick() {
    if (!Running() || !LinkFree()) return;
    TakeOutcome();
    if (Running()) SendNext();
}

void WriteBack::Cancel() {
    if (!Running()) return;
    // An exchange someone else gave up (the progress window aborts it when the
    // user cancels) left the link free with no answer: it has no outcome to take.
    if (LinkFree() && !comm_.RxBuffer.empty()) TakeOutcome();
    if (awaiting_ == Awaiting::Write) items_[next_].sent = Sent::Unknown;
    if (awaiting_ == Awaiting::Store) store_ = Sent::Unknown;
    if (awaiting_ != Awaiting::Nothing) comm_.AbandonExchange();
    awaiting_ = Awaiting::Nothing;
    cancelled_ = true;
    stage_ = Stage::Done;
}

bool WriteBack::Verified() const {
    return stage_ == Stage::Done && !cancelled_ && !portClosed_ && store_ == Sent::Acked &&
           std::ranges::all_of(items_, [](const Item& item) {
               return item.sent == Sent::Acked && item.readBack == ReadBack::Equal;
           });
}

double WriteBack::Progress() const {
    if (stage_ == Stage::Done) return 1.0;
    const int total = static_cast<int>(items_.size()) * 2 + 1;
    return std::min(1.0, static_cast<double>(done_) / total);
}

// Called with the link free: the exchange sent last has ended one way or another.
void WriteBack::TakeOutcome() {
    const Awaiting ended = std::exchange(awaiting_, Awaiting::Nothing);
    if (ended == Awaiting::Nothing) return;
    ++done_;
    if (ended == Awaiting::Write) {
        Item& item = items_[next_++];
        item.sent = AnswerOutcome();
        // A drive that stopped answering will not take the rest either.
        if (item.sent == Sent::NoAnswer) Finish();
    } else if (ended == Awaiting::Store) {
        store_ = AnswerOutcome();
        next_ = 0;
        stage_ = store_ == Sent::NoAnswer ? Stage::Done : Stage::Verifying;
    } else {
        Item& item = items_[next_++];
        const bool answered =
            comm_.TransferOk == 1 && comm_.LinkState == ReplyDone && comm_.CommError == 0;
        if (!answered) {
            item.readBack = ReadBack::Failed;
            if (comm_.RxBuffer.empty()) Finish();
            return;
        }
        item.held = comm_.ReadData.Data;
        const ParameterDef* def = DefAt(item.wanted.address);
        const bool same = def ? SameValue(*def, item.held, item.wanted.value)
                              : TrimBlanks(item.held) == TrimBlanks(item.wanted.value);
        item.readBack = same ? ReadBack::Equal : ReadBack::Differs;
    }
}

// The engine clears TransferOk whenever a command is not acknowledged; the
// answer that came instead (nothing, when the time-out gave up) says why.
WriteBack::Sent WriteBack::AnswerOutcome() const {
    if (comm_.TransferOk == 1) return Sent::Acked;
    const std::string& answer = comm_.RxBuffer;
    if (answer.empty()) return Sent::NoAnswer;
    if (answer.front() == Frame::GS) return Sent::RefusedServoOn;
    if (answer.size() > 2 && answer.front() == Frame::STX && answer[2] == Frame::ErrorMarker)
        return Sent::RefusedAlarm;
    if (answer.front() == Frame::NAK || answer.front() == Frame::RS) return Sent::Refused;
    return Sent::NoAnswer;
}

void WriteBack::SendNext() {
    switch (stage_) {
        case Stage::Writing:
            SendNextWrite();
            break;
        case Stage::Storing:
            SendStore();
            break;
        case Stage::Verifying:
            SendNextRead();
            break;
        case Stage::Idle:
        case Stage::Done:
            break;
    }
}

// Sent as the store sends a value: address, then the text without its blanks.
void WriteBack::SendNextWrite() {
    if (next_ >= items_.size()) {
        stage_ = Stage::Storing;
        SendStore();
        return;
    }
    const WriteValue& value = items_[next_].wanted;
    if (Send(Cmd::CHP, value.address + std::string(TrimBlanks(value.value))))
        awaiting_ = Awaiting::Write;
}

// Pr-0.00 stored with its own value, as it stands, makes the drive keep what it
// was sent. No editor started it, so a refusal rolls nothing back in one.
void WriteBack::SendStore() {
    comm_.EditorRef = nullptr;
    if (Send(Cmd::STR, ParameterAddress(0, 0) + storeValue_)) awaiting_ = Awaiting::Store;
}

void WriteBack::SendNextRead() {
    while (next_ < items_.size() && items_[next_].sent != Sent::Acked) ++next_;
    if (next_ >= items_.size()) {
        Finish();
        return;
    }
    comm_.ReadData.Data.clear();  // a reply without a value must not show the last one
    if (Send(Cmd::SET, items_[next_].wanted.address)) awaiting_ = Awaiting::Read;
}

// False when nothing went out (the port is closed): the engine has said so,
// and what is left is not sent.
bool WriteBack::Send(std::string_view command, const std::string& data) {
    comm_.TransferOk = 1;
    comm_.RxBuffer.clear();
    comm_.Request(command, data);
    if (!comm_.LastSendFailed) return true;
    portClosed_ = true;
    Finish();
    return false;
}

void WriteBack::Finish() {
    stage_ = Stage::Done;
}
