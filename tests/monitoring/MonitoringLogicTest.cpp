// The monitoring window's rules without widgets: item tables and request
// data, MDM replies, the I/O captions and LEDs, the status display.

#include <gtest/gtest.h>

#include "monitoring/IoSignals.h"
#include "monitoring/MonitorItems.h"
#include "monitoring/MonitorValues.h"
#include "monitoring/StatusDisplay.h"

// The codes themselves show on the wire (the window's tests); here the edges:
// slots 1-4 take the normal list, 5-8 the graph list, entry 0 is "no item".
TEST(MonitorItems, SlotsTakeTheirListAndNothingPastIt) {
    // SlotItem takes a slot number and an index into that slot's list. Slots 1-4 read
    // NormalItemTable and 5-8 read GraphItemTable, so the same index 1 gives the code at index 1
    // of each table.
    EXPECT_EQ(SlotItem(1, 1)->code, NormalItemTable()[1].code);
    EXPECT_EQ(SlotItem(5, 1)->code, GraphItemTable()[1].code);
    EXPECT_EQ(SlotItem(5, 0)->code, "");
    // An index equal to the table's size is one past its end and gives nullptr. The next two lines
    // show that size - 1 is still found and size is not.
    EXPECT_EQ(SlotItem(1, int(NormalItemTable().size())), nullptr);
    EXPECT_NE(SlotItem(8, int(GraphItemTable().size()) - 1), nullptr);
    EXPECT_EQ(SlotItem(8, int(GraphItemTable().size())), nullptr);
    // Slot numbers outside 1..8 and a negative index give nullptr, not an item from some other
    // list.
    EXPECT_EQ(SlotItem(0, 1), nullptr);
    EXPECT_EQ(SlotItem(9, 1), nullptr);
    EXPECT_EQ(SlotItem(1, -1), nullptr);
}

// Non-empty codes are joined in slot order and "15" is added when the flag is true.
// {"10","","13",""} gives "1013", then "101315". The I/O word is never sent alone: four empty
// codes give "" even with the flag set.
TEST(MonitorItems, RequestDataIsTheCodesThenTheIoWord) {
    const std::string codes[] = {"10", "", "13", ""};
    EXPECT_EQ(MonitorRequestData(codes, true), "101315");
    EXPECT_EQ(MonitorRequestData(codes, false), "1013");
    const std::string none[] = {"", "", "", ""};
    EXPECT_EQ(MonitorRequestData(none, true), "");
}

// Switching monitoring on: which LED is lit, the page and the time select
// decide between a refusal, the stream and polling the LED's four slots.
TEST(MonitorItems, MonitorStartFollowsTheLedThePageAndTheTimeSelect) {
    using Action = MonitorStart::Action;
    // codes is indexed by slot number, with index 0 unused. Slots 1 and 3 hold "10" and "13";
    // slots 5 and 6 hold "00" and "03". The polled request data below comes from these.
    MonitorStartState base;
    base.codes = {"", "10", "", "13", "", "00", "03", "", ""};
    struct Case {
        const char* name;
        MonitorStartState state;
        MonitorStart expected;
    };
    // Copies base and applies the change, so each case differs from base only in the fields its
    // lambda sets.
    auto with = [&](auto change) {
        MonitorStartState state = base;
        change(state);
        return state;
    };
    // The third field of each expectation is the first slot polled: 1 for the normal LED, 5 for
    // the graph LED, 0 when nothing polls. With no LED lit the page makes no difference.
    const Case cases[] = {
        {"no LED lit", with([](auto&) {}), {Action::NoMode, false, 0, ""}},
        {"no LED lit on page 0",
         with([](auto& s) { s.normalPage = true; }),
         {Action::NoMode, false, 0, ""}},
        {"slots 1..4 on page 0",
         with([](auto& s) { s.normalLed = s.normalPage = true; }),
         {Action::Poll, true, 1, "1013"}},
        {"with the I/O word",
         with([](auto& s) { s.normalLed = s.normalPage = s.ioBox = true; }),
         {Action::Poll, true, 1, "101315"}},
        {"slots 5..8 on page 0, time select kept",
         with([](auto& s) {
             // A time select on page 0 does not stream; the graph slots are polled as "0003".
             s.graphLed = s.normalPage = true;
             s.timeSelect = 5;
         }),
         {Action::Poll, true, 5, "0003"}},
        {"slots 5..8 on the graph page, no time select",
         with([](auto& s) { s.graphLed = s.graphPage = true; }),
         {Action::Poll, false, 5, "0003"}},
        {"the graph page with a time select streams",
         with([](auto& s) {
             // Streaming needs the graph LED, the graph page and a non-zero time select together;
             // it carries no request data.
             s.graphLed = s.graphPage = true;
             s.timeSelect = 1;
         }),
         {Action::Stream, false, 0, ""}},
        {"the normal LED on the graph page polls",
         with([](auto& s) {
             // The normal LED polls slots 1-4 even on the graph page with a time select set.
             s.normalLed = s.graphPage = true;
             s.timeSelect = 1;
         }),
         {Action::Poll, false, 1, "1013"}},
        {"nothing chosen in slots 5..8",
         with([](auto& s) {
             // Slots 7 and 8 are already empty in base, so clearing 5 and 6 leaves no code. ioBox
             // does not save it, because the I/O word is never polled alone.
             s.graphLed = s.graphPage = s.ioBox = true;
             s.codes[5] = s.codes[6] = "";
         }),
         {Action::NoItem, false, 5, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlanMonitorStart(c.state), c.expected) << c.name;
}

namespace {

// The layout's defaults carry the I/O word: the reply is the slot 1 field, the slot 3 field, then
// the word.
MonitorLayout Normal13() {
    MonitorLayout layout;
    layout.normalMode = true;
    layout.codes[1] = "10";
    layout.codes[3] = "13";
    return layout;
}

// Each listed slot gets the code "00" on the given page. The I/O word stays on unless a test
// clears ioBox.
MonitorLayout Graph(int page, std::initializer_list<int> slots) {
    MonitorLayout layout;
    layout.page = page;
    for (int slot : slots) layout.codes[static_cast<std::size_t>(slot)] = "00";
    return layout;
}

}  // namespace

TEST(MonitorValues, NormalSlotsAndTheIoWord) {
    // "12" goes to slot 1, "530" to slot 3, and "00A5" is read as hexadecimal for the I/O word.
    const MonitorView view = ReadMonitorValues("12&530&00A5", Normal13());
    EXPECT_EQ(view.digits[1], "12");
    // Slot 2 has no code, so no field is taken for it and its read-out stays empty.
    EXPECT_FALSE(view.digits[2]);
    EXPECT_EQ(view.digits[3], "530");
    EXPECT_EQ(view.ioWord, 0xA5u);
    EXPECT_FALSE(view.arrows);
    // 0xA5 is binary 1010 0101, so bits 0, 2, 5 and 7 are set and exactly those four of the twelve
    // lamps are lit.
    const auto leds = IoLeds(*view.ioWord);
    const std::array<bool, 12> lit = {true,  false, true,  false, false, true,
                                      false, true,  false, false, false, false};
    EXPECT_EQ(leds, lit);  // DI#1, DI#3, DI#6, E-STOP
}

TEST(MonitorValues, FirstGraphValueTurnsTheArrows) {
    struct Case {
        const char* value;
        DirectionArrows arrows;
    };
    // Only the sign of the first graph value counts: -20 sets the second flag, 35 the first, and
    // both 0 and -0.0 set neither.
    for (const Case& c : {Case{"-20&0", {false, true}}, Case{"35&0", {true, false}},
                          Case{"0&0", {false, false}}, Case{"-0.0&0", {false, false}}}) {
        const MonitorView view = ReadMonitorValues(c.value, Graph(0, {5}));
        EXPECT_EQ(view.arrows, c.arrows) << c.value;
        // The read-out shows the field's text as received, up to the first '&'.
        EXPECT_EQ(view.digits[5], std::string(c.value).substr(0, std::string(c.value).find('&')));
    }
}

TEST(MonitorValues, GraphPageGivesChannelValuesInSlotOrder) {
    // On page 1 with no I/O word, the three fields become the channel values of slots 5, 7 and 8
    // as doubles. Slot 5 gets no digit read-out there.
    MonitorLayout layout = Graph(1, {5, 7, 8});
    layout.ioBox = false;
    const MonitorView view = ReadMonitorValues("1.5&-2&3", layout);
    EXPECT_EQ(view.graphValues, (std::vector<double>{1.5, -2, 3}));
    EXPECT_FALSE(view.digits[5]);
}

TEST(MonitorValues, NormalSlotsAreNotShownOffTheirPage) {
    MonitorLayout layout = Normal13();
    // Off their page the normal slots take no field from the reply, so the single field "00FF" is
    // the I/O word.
    layout.page = 1;
    const MonitorView view = ReadMonitorValues("00FF", layout);
    EXPECT_FALSE(view.digits[1]);
    EXPECT_EQ(view.ioWord, 0xFFu);
}

TEST(MonitorValues, MalformedRepliesThrow) {
    const char* bad[] = {
        "1&2&3&4&5&6",   // a sixth field
        "12&530&XYZ",    // I/O word not hexadecimal
        "12&530&10000",  // I/O word above FFFF
        "12&530&",       // empty I/O word
        "12",            // too few fields for two slots and the word
    };
    // Each bad reply throws. A sixth field is refused, yet five fields pass further down although
    // only two slots have codes.
    for (const char* value : bad) EXPECT_ANY_THROW(ReadMonitorValues(value, Normal13())) << value;
    // A graph value that is not a number throws rather than turning the arrows.
    EXPECT_ANY_THROW(ReadMonitorValues("abc&0", Graph(0, {5})));
    EXPECT_NO_THROW(ReadMonitorValues("1&2&3&4&00", Normal13()));  // five fields are fine
}

// Captions run 0-6 for DI#1..DI#7, 7 for E-STOP, 8-10 for DO#1..DO#3 and 11 for S-ALM.
TEST(IoSignals, CaptionsStartAsPinNames) {
    const IoSignalNames names;
    const auto captions = names.Captions();
    EXPECT_EQ(captions[0], "DI#1");
    EXPECT_EQ(captions[6], "DI#7");
    EXPECT_EQ(captions[7], "E-STOP");
    EXPECT_EQ(captions[8], "DO#1");
    EXPECT_EQ(captions[10], "DO#3");
    EXPECT_EQ(captions[11], "S-ALM");
}

// Each case applies its steps in order to a fresh IoSignalNames. IoLabel(n) takes pins 1-7 for
// inputs and 8-10 for DO#1..DO#3, as the cases below read them.
TEST(IoSignals, AssignmentNamesThePins) {
    struct Step {
        int parameter;
        const char* value;
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<std::pair<int, const char*>> labels;  // IoLabels[n]
    };
    const Case cases[] = {
        {{{5, "4321"}}, {{1, "/SV-ON"}, {2, "P-OT"}, {3, "N-OT"}, {4, "/P-CON"}, {5, "DI#5"}}},
        // A 0 leaves the earlier name; a later parameter overwrites.
        {{{5, "4321"}, {6, "0005"}}, {{1, "/SV-ON"}, {5, "/A-RST"}}},
        {{{5, "4321"}, {6, "1000"}}, {{1, "/C-SEL"}, {4, "/P-CON"}}},
        // Pr-0.09 reads only its fourth character.
        {{{9, "1115"}}, {{1, "DI#1"}, {5, "/ABS-DT"}}},
        // Outputs name DO#1..DO#3; digits above 3 name nothing.
        {{{10, "1234"}}, {{8, "/V-COM"}, {9, "/BK"}, {10, "/TG-ON"}}},
        {{{11, "0900"}}, {{8, "DO#1"}, {9, "DO#2"}}},
        // Later positions win over earlier ones naming the same pin.
        {{{7, "1111"}}, {{1, "/C-DIR"}}},
        // Malformed values: short, non-digit, 8 and 9 on inputs, unknown parameter.
        {{{5, "12"}, {6, "x-A8"}, {7, "9999"}, {4, "1234"}, {12, "1234"}},
         {{1, "/P-CON"}, {2, "N-OT"}, {3, "DI#3"}, {8, "DO#1"}}},
    };
    for (const Case& c : cases) {
        IoSignalNames names;
        for (const Step& step : c.steps) names.ApplyIoAssignment(step.parameter, step.value);
        // Pins a case does not list are not checked; {5,"4321"} names pins 1-4 and leaves pin 5 at
        // "DI#5".
        for (auto [n, label] : c.labels) EXPECT_EQ(names.IoLabel(n), label) << n;
    }
}

// "CS11RUN": the letters C and S light the second and fourth mode LEDs, "11" sets speed match and
// TG-on, and "RUN" is shown with the servo on. Unknown mode letters leave the LEDs unset and the
// servo unknown; E12 and W05 blink.
TEST(StatusDisplay, ModesFlagsAndWord) {
    struct Case {
        const char* value;
        std::optional<ModeLeds> leds;
        bool match, tg;
        const char* text;
        std::optional<bool> servo;
        bool blink;
    };
    const Case cases[] = {
        {"CS11RUN", ModeLeds{false, true, false, true}, true, true, "RUN", true, false},
        {"P 00RDY", ModeLeds{true, false, false, false}, false, false, "RDY", false, false},
        {"X 10E12", std::nullopt, true, false, "E12", std::nullopt, true},
        {"XY01W05", std::nullopt, false, true, "W05", std::nullopt, true},
        {"SP2xRUN", ModeLeds{true, true, false, false}, false, false, "RUN", true, false},
    };
    for (const Case& c : cases) {
        const StatusView view = StatusViewOf(ParseStatusReply(c.value));
        EXPECT_EQ(view.modeLeds, c.leds) << c.value;
        EXPECT_EQ(view.speedMatch, c.match) << c.value;
        EXPECT_EQ(view.tgOn, c.tg) << c.value;
        EXPECT_EQ(view.centreText, c.text) << c.value;
        EXPECT_EQ(view.servoSwitch, c.servo) << c.value;
        EXPECT_EQ(view.blink, c.blink) << c.value;
    }
}
