/*
 * Holds the text lists the trigger window shows and turns a TriggerSettings into what the drive
 * and a capture file need. ChannelCode and SourceCode check a 0-based list entry and give its wire
 * code. TriggerSetupString joins those codes with the division, number, edge, point and optional
 * level into one string. TriggerSettingWords pairs that string and each field with readable text.
 */
#include "trigger/TriggerSettings.h"

#include <stdexcept>

namespace TriggerLists {
const std::array<const char*, kChannelCount> ChannelTexts = {
    "Speed Feedback[rpm]",   "Speed Command[rpm]",         "Speed Error[rpm]",
    "Torque Command[%]",     "Position Feedback[pulse]",   "Position Command[pulse]",
    "Position Error[pulse]", "Pulse Command Freq.[kpps] ", "Electric Degree[]",
    "Mechanical Degree[]",
};
const std::array<const char*, kChannelCount> DataSourceTexts = {
    "Speed Feedback",    "Speed Command",     "Speed Error",    "Torque Command",
    "Position Feedback", "Position Command",  "Position Error", "Pulse Command Freq.",
    "Electric Degree",   "Mechanical Degree",
};
const std::array<const char*, kIoSourceCount> IoSourceTexts = {
    "DI#1", "DI#2",   "DI#3", "DI#4", "DI#5", "DI#6",
    "DI#7", "E-STOP", "DO#1", "DO#2", "DO#3", "S-ALM",
};
}  // namespace TriggerLists

namespace {

// Values 0..9 gain a leading zero (7 gives "07"); 10..99 are unchanged, so each field keeps two
// characters across the settings' ranges.
std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

void RequireEntry(int entry, int count) {
    if (entry < 0 || entry >= count) throw std::out_of_range("no such trigger list entry");
}

}  // namespace

std::string ChannelCode(int entry) {
    RequireEntry(entry, TriggerLists::kChannelCount);
    return TwoDigits(entry);
}

std::string SourceCode(bool ioSource, int entry) {
    if (ioSource) {
        RequireEntry(entry, TriggerLists::kIoSourceCount);
        // I/O entries 0..11 map to 101..112, so entry 7 (E-STOP) gives "108".
        return std::to_string(101 + entry);
    }
    RequireEntry(entry, TriggerLists::kChannelCount);
    // A data source gets one more leading zero than a channel so that either kind of source fills
    // three characters: entry 4 gives "004".
    return "0" + TwoDigits(entry);
}

std::string TriggerSetupString(const TriggerSettings& s) {
    // With the defaults (channels 0 and 1, data source 0, division 1, number 30, positive edge,
    // point 1, level 0) this gives "00"+"01"+"000"+"01"+"30"+"1"+"1", and then "0" for the level:
    // "00010000130110".
    std::string setup = ChannelCode(s.channel1) + ChannelCode(s.channel2) +
                        SourceCode(s.ioSource, s.sourceEntry) + TwoDigits(s.division) +
                        TwoDigits(s.number) + (s.positiveEdge ? "1" : "2") +
                        std::to_string(s.point);
    // The level comes last because it has no fixed width and may carry a minus sign. It is left
    // out when sourceEntry is 9 or more.
    if (s.LevelEnabled()) setup += std::to_string(s.level);
    return setup;
}

std::vector<std::pair<std::string, std::string>> TriggerSettingWords(const TriggerSettings& s) {
    using namespace TriggerLists;
    // An index outside its list is written as its number instead of being read past the list's
    // end. The set-up string above is built first, and it throws std::out_of_range for such
    // channels or sources.
    const auto entry = [](auto& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) ? std::string(list[index])
                                                                   : std::to_string(index);
    };
    return {
        {"Trigger set-up", TriggerSetupString(s)},
        {"Channel 1", entry(ChannelTexts, s.channel1)},
        {"Channel 2", entry(ChannelTexts, s.channel2)},
        {"Trigger source",
         s.ioSource ? entry(IoSourceTexts, s.sourceEntry) : entry(DataSourceTexts, s.sourceEntry)},
        {"Trigger Time Division", std::to_string(s.division) + " x 200 us"},
        {"Number of Data", std::to_string(s.number)},
        {"Edge", s.positiveEdge ? "Positive" : "Negative"},
        {"Trigger Point", std::to_string(s.point)},
        {"Trigger Level", s.LevelEnabled() ? std::to_string(s.level) : "-"},
    };
}
