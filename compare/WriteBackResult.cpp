/*
 * Turns a finished WriteBack into text. When Verified holds, it gives one summary line. Otherwise
 * it gives a head line, a line per item, and the store, port and cancel lines as they apply.
 * ItemState checks the send outcome before the read-back, and AddressesNotArrived uses the same
 * per-item test as Verified.
 */
#include "compare/WriteBackResult.h"

#include "compare/CompareTexts.h"

namespace {

using Sent = WriteBack::Sent;
using ReadBack = WriteBack::ReadBack;

std::string SentText(Sent sent) {
    switch (sent) {
        case Sent::Refused:
            return CompareText::Refused;
        case Sent::RefusedServoOn:
            return CompareText::RefusedServoOn;
        case Sent::RefusedAlarm:
            return CompareText::RefusedAlarm;
        case Sent::NoAnswer:
            return CompareText::NoAnswer;
        case Sent::Unknown:
            return CompareText::Unknown;
        case Sent::NotSent:
        case Sent::Acked:
            break;
    }
    // NotSent and Acked both land here; ItemState never passes Acked, since it handles that case
    // itself.
    return CompareText::NotSent;
}

std::string StoreLine(Sent store) {
    if (store == Sent::RefusedServoOn) return CompareText::StoreRefusedServoOn;
    if (store == Sent::NotSent) return CompareText::StoreNotSent;
    // Every other outcome, such as NoAnswer, Refused, RefusedAlarm or Unknown, shares one failure
    // line.
    return CompareText::StoreFailed;
}

std::string ValueLine(const WriteValue& value) {
    return value.address + " = " + value.value;
}

}  // namespace

std::string ItemState(const WriteBack::Item& item) {
    // A value that was never acknowledged has no read-back worth reporting.
    if (item.sent != Sent::Acked) return SentText(item.sent);
    switch (item.readBack) {
        case ReadBack::Equal:
            return CompareText::Arrived;
        case ReadBack::Differs:
            return CompareText::ReadBackDiffers + item.held;
        case ReadBack::Failed:
            return CompareText::ReadBackFailed;
        case ReadBack::NotRead:
            break;
    }
    // The value was acknowledged but never read, as when the run stopped before verifying reached
    // it.
    return CompareText::WrittenNotChecked;
}

std::vector<std::string> WriteBackResultLines(const WriteBack& write) {
    if (write.Verified()) return {std::to_string(write.Items().size()) + CompareText::AllVerified};
    std::vector<std::string> lines{CompareText::NotVerifiedHead};
    for (const WriteBack::Item& item : write.Items())
        lines.push_back(ValueLine(item.wanted) + ": " + ItemState(item));
    // This line is written only when the store was not acknowledged, e.g. NotSent after a cancel
    // during writing.
    if (write.StoreOutcome() != Sent::Acked) lines.push_back(StoreLine(write.StoreOutcome()));
    if (write.PortClosed()) lines.push_back(CompareText::PortClosed);
    if (write.Cancelled()) lines.push_back(CompareText::Cancelled);
    return lines;
}

std::string WriteConfirmation(const std::vector<WriteValue>& values) {
    std::string text = std::string(CompareText::ConfirmHead) + "\n\n";
    for (const WriteValue& value : values) text += ValueLine(value) + "\n";
    return text + "\n" + CompareText::ServoMustBeOff;
}

std::vector<std::string> AddressesNotArrived(const WriteBack& write) {
    std::vector<std::string> addresses;
    for (const WriteBack::Item& item : write.Items())
        if (item.sent != Sent::Acked || item.readBack != ReadBack::Equal)
            addresses.push_back(item.wanted.address);
    return addresses;
}
