// The reply decoders of the transaction engine, one per Decoder of the
// command catalogue. The reply frame is in RxBuffer; positions are 1-based.

#include <stdexcept>

#include "protocol/AlarmTables.h"
#include "protocol/Comm.h"
#include "protocol/Commands.h"
#include "protocol/ReplyFields.h"

namespace {

// Only space characters are stripped; tabs and other blanks stay.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The reply value from position 7; decoders that need one treat a missing ':' as malformed.
std::string RequiredValue(const std::string& frame) {
    // Throws std::out_of_range instead of returning an empty value, so the decoders below that
    // call this stop before touching any display or drive field.
    auto value = ReplyValue(frame);
    if (!value) throw std::out_of_range("reply without value terminator");
    return *value;
}

}  // namespace

void TComm::DecodeReply() {
    // The decoder is chosen from SendData.Command, the request last sent, not from the echo in the
    // reply; a mnemonic missing from the catalogue maps to None and nothing is decoded.
    switch (DecoderFor(SendData.Command)) {
        case Decoder::Value:
            DecodeValue();
            break;
        case Decoder::MonitorValue:
            DecodeMonitorValue();
            break;
        case Decoder::CaptureValue:
            DecodeCaptureValue();
            break;
        case Decoder::ProgressWord:
            DecodeProgressWord();
            break;
        case Decoder::MotorType:
            DecodeMotorType();
            break;
        case Decoder::Version:
            DecodeVersion();
            break;
        case Decoder::Status:
            DecodeStatus();
            break;
        case Decoder::AlarmHistory:
            DecodeAlarmHistory();
            break;
        case Decoder::None:
            break;
    }
}

bool TComm::StationMatches() {
    // Index 1 is position 2, the station character; at() throws if the frame is shorter than two
    // bytes.
    return std::string(1, RxBuffer.at(1)) == SendData.Axis;
}

bool TComm::EchoMatches() {
    // Indexes 3..5 are positions 4-6; trimming lets a shorter echo padded with spaces still
    // compare equal.
    return Trim(std::string_view(RxBuffer).substr(3, 3)) == SendData.Command;
}

void TComm::RejectReply() {
    // ReadData is left as it was, so a rejected reply keeps the previous value visible to callers.
    SetStatus(LinkText::AxisError);
    CommError = 1;
}

void TComm::ExtractValue(std::size_t from) {
    // The axis is always overwritten, but without a value the previous ReadData.Data stays.
    ReadData.Axis = std::string(1, RxBuffer.at(1));
    if (auto value = ReplyValue(RxBuffer, from)) ReadData.Data = *value;
}

void TComm::DecodeValue() {
    if (!StationMatches() || !EchoMatches()) {
        RejectReply();
        return;
    }
    ReadData.Axis = std::string(1, RxBuffer.at(1));
    const auto value = ReplyValue(RxBuffer, 7);
    if (!value) return;
    ReadData.Data = *value;
    // The parameter cache is keyed on the first three characters of the request's data, and its
    // timestamp moves only when a value was read.
    DriveParameters[SendData.Data.substr(0, 3)] = *value;
    DriveParametersReadAt = std::chrono::system_clock::now();
}

void TComm::DecodeMonitorValue() {
    if (!StationMatches() || !EchoMatches()) {
        RejectReply();
        return;
    }
    ExtractValue(7);
    // The monitoring window is refreshed only outside continuation reads, with no graph time
    // selected and no manual offset running.
    if (ContinuationKind == 0 && GraphTimeSelect == 0 && MonitorRef &&
        !MonitorRef->ManualOffsetActive())
        MonitorRef->ShowMonitorValues();
}

void TComm::DecodeCaptureValue() {
    if (!StationMatches()) {
        RejectReply();
        return;
    }
    // Capture replies carry no echo, so only the station is checked and the value starts at
    // position 4.
    ExtractValue(4);
}

void TComm::DecodeProgressWord() {
    if (!StationMatches()) {
        RejectReply();
        return;
    }
    // A word shorter than three characters ends at the value terminator.
    std::string_view word = std::string_view(RxBuffer).substr(3, 3);
    // With no ':' find returns npos and the whole word is kept; "12:" gives "12".
    word = word.substr(0, word.find(':'));
    ReadData.Data = std::string(Trim(word));
}

void TComm::DecodeMotorType() {
    if (!StationMatches() || !EchoMatches()) {
        RejectReply();
        return;
    }
    // An unrecognised name is still stored and shown, but the status text and CommError flag it.
    const MotorName name = ReadMotorName(RequiredValue(RxBuffer));
    if (!name.recognised) {
        SetStatus(LinkText::NoMotorType);
        CommError = 1;
    }
    DriveMotorName = name.text;
    if (MonitorRef) MonitorRef->ShowMotorName(name.text);
}

void TComm::DecodeVersion() {
    if (!StationMatches() || !EchoMatches()) {
        RejectReply();
        return;
    }
    // Only the first five characters of the value are kept; a shorter value is taken whole.
    DriveVersion = RequiredValue(RxBuffer).substr(0, 5);
    if (MonitorRef) MonitorRef->ShowVersion(DriveVersion);
}

void TComm::DecodeStatus() {
    // The flag drops exactly one status reply without any checks and then clears itself.
    if (SkipNextStatus == 1) {
        SkipNextStatus = 0;
        return;
    }
    if (!StationMatches() || !EchoMatches()) {
        RejectReply();
        return;
    }
    const StatusReply status = ParseStatusReply(RequiredValue(RxBuffer));
    // CommError is set, yet the status text and display are still updated.
    if (status.RejectsMode()) CommError = 1;
    if (auto text = status.StatusText()) SetStatus(*text);
    if (MonitorRef) MonitorRef->ShowDriveStatus(status);
}

void TComm::DecodeAlarmHistory() {
    // Rows are read even without the history window, so an uninitialised memory is still reported;
    // rows before that row may already have been written.
    for (int row = 1; row <= 8; ++row) {
        const HistoryEntry entry = ReadHistoryEntry(RxBuffer, row);
        if (entry.kind == HistoryEntry::Kind::NotInitialised) {
            SetStatus(LinkText::HistoryNotInitialised);
            return;
        }
        if (!AlarmHistoryRef) continue;
        if (entry.kind == HistoryEntry::Kind::None)
            AlarmHistoryRef->SetHistoryRow(row, "None", AlarmNames[0]);
        else
            AlarmHistoryRef->SetHistoryRow(row, std::to_string(entry.code), AlarmNames[entry.code]);
    }
}
