#pragma once
// Writes chosen values into the drive and proves they arrived: one CHP per
// value while the link is free (paced by the caller's tick, as the store's
// write is), then the final STR of Pr-0.00 exactly as the store sends it, then
// a SET of every acknowledged address, compared with what was sent. Nothing
// partial counts as success; a cancel ends it at whatever step it is.

#include <string>
#include <vector>

#include "compare/Comparison.h"
#include "protocol/Comm.h"

class WriteBack {
  public:
    enum class Stage { Idle, Writing, Storing, Verifying, Done };
    // What became of a command: acknowledged, refused (by its answer), or not.
    enum class Sent { NotSent, Acked, Refused, RefusedServoOn, RefusedAlarm, NoAnswer, Unknown };
    enum class ReadBack { NotRead, Equal, Differs, Failed };

    struct Item {
        WriteValue wanted;
        Sent sent = Sent::NotSent;
        ReadBack readBack = ReadBack::NotRead;
        ValueText held;  // what the drive answered to the read-back
    };

    explicit WriteBack(TComm& comm) : comm_(comm) {}

    // `storeValue`: Pr-0.00 as the drive holds it once the values are in.
    void Start(std::vector<WriteValue> values, ValueText storeValue);
    // Call on every pacing tick until Running() is false.
    void Tick();
    // Stops at once; an exchange in flight is given up and its outcome is unknown.
    void Cancel();

    bool Running() const { return stage_ != Stage::Idle && stage_ != Stage::Done; }
    Stage CurrentStage() const { return stage_; }
    const std::vector<Item>& Items() const { return items_; }
    Sent StoreOutcome() const { return store_; }
    bool Cancelled() const { return cancelled_; }
    bool PortClosed() const { return portClosed_; }
    // Every value acknowledged, stored and read back equal, nothing cancelled.
    bool Verified() const;
    // Exchanges done of all there are to do, 0..1.
    double Progress() const;

  private:
    enum class Awaiting { Nothing, Write, Store, Read };

    bool LinkFree() const { return comm_.LinkState == Idle || comm_.LinkState == ReplyDone; }
    void TakeOutcome();
    Sent AnswerOutcome() const;
    void SendNext();
    void SendNextWrite();
    void SendStore();
    void SendNextRead();
    bool Send(std::string_view command, const std::string& data);
    void Finish();

    TComm& comm_;
    std::vector<Item> items_;
    ValueText storeValue_;
    Sent store_ = Sent::NotSent;
    Stage stage_ = Stage::Idle;
    Awaiting awaiting_ = Awaiting::Nothing;
    std::size_t next_ = 0;
    int done_ = 0;
    bool cancelled_ = false;
    bool portClosed_ = false;
};
