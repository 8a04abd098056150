// The command line as a table: what each line parses to, and which lines
// are usage errors (and what the error names).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"

namespace {

// Splits at each single space, so a doubled space yields an empty word; an empty line yields no
// words at all, which the parser refuses as "no command".
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        // On the last word find returns npos, so the whole rest is removed and the loop ends.
        line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
    }
    return words;
}

// The words view the caller's text; every line in these tests is a string literal, so the views
// outlive the parse.
CliOptions Parse(std::string_view line) {
    const std::vector<std::string_view> words = Split(line);
    return ParseCliOptions(words);
}

// One refused command line and a piece of text that its UsageError message must contain.
struct Refused {
    std::string_view line;
    std::string_view named;  // a part of the message
};

}  // namespace

TEST(CliOptionsTest, GlobalOptionsGoAnywhereAndDefaultToNothing) {
    const CliOptions plain = Parse("info");
    EXPECT_EQ(plain.command, "info");
    EXPECT_FALSE(plain.port);
    EXPECT_FALSE(plain.baud);
    EXPECT_EQ(plain.AxisLabel(), "0");

    // Global options are taken both before and after the command, and in both the "--name value"
    // and "--name=value" forms.
    const CliOptions set = Parse("--port /dev/ttyUSB1 --baud=115200 read --axis z x.pf --quiet");
    EXPECT_EQ(set.port, "/dev/ttyUSB1");
    EXPECT_EQ(set.baud, 115200);
    EXPECT_EQ(set.AxisLabel(), "Z");
    // Axis letters are case-blind: "z" is 10 + 25 = 35, and it reads back as "Z".
    EXPECT_EQ(set.axis, 35);
    EXPECT_TRUE(set.quiet);
    EXPECT_EQ(set.operands, std::vector<std::string>{"x.pf"});
}

TEST(CliOptionsTest, CommandOptionsBelongToTheirCommand) {
    const CliOptions write = Parse("write a.pf --only-different --no-verify");
    EXPECT_TRUE(write.onlyDifferent);
    EXPECT_TRUE(write.noVerify);

    const CliOptions compare = Parse("compare --defaults --csv");
    EXPECT_TRUE(compare.defaults);
    EXPECT_TRUE(compare.csv);
    EXPECT_TRUE(compare.operands.empty());

    // The same name takes a file with monitor and nothing with compare.
    const CliOptions monitor = Parse("monitor 00 01 --period 5 --seconds 2.5 --csv log.csv");
    EXPECT_EQ(monitor.periodMs, 5);
    EXPECT_EQ(monitor.seconds, 2.5);
    EXPECT_EQ(monitor.csvFile, "log.csv");
    EXPECT_EQ(monitor.operands, (std::vector<std::string>{"00", "01"}));

    EXPECT_TRUE(Parse("alarms --clear").clear);
    EXPECT_TRUE(Parse("download a.hex --yes").yes);
    // "--" ends option parsing, so "-5" is kept as an operand rather than taken for an option.
    EXPECT_EQ(Parse("set P0.04 -- -5").operands, (std::vector<std::string>{"P0.04", "-5"}));
    EXPECT_TRUE(Parse("--help").help);
}

TEST(CliOptionsTest, UsageErrorsSayWhatIsWrong) {
    // A command option is refused before its command ("--yes download") and under another command
    // ("read ... --clear"); monitor with --period takes at most two items.
    const Refused cases[] = {
        {"", "no command"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"--yes download a.hex", "unknown option --yes"},
        {"read a.pf --clear", "unknown option --clear for read"},
        {"read", "missing operand"},
        {"read a.pf b.pf", "too many operands (from 'b.pf')"},
        {"compare", "compare needs FILE [FILE2]"},
        {"compare a b c", "compare needs FILE [FILE2]"},
        {"compare --defaults a b", "at most one FILE"},
        {"set P0.04", "missing operand"},
        {"info --port", "--port needs a value"},
        {"info --baud 0", "--baud needs a whole number"},
        {"info --baud 96OO", "not '96OO'"},
        {"info --axis 10", "--axis needs 0-9 or A-Z"},
        {"info --axis !", "--axis needs 0-9 or A-Z"},
        {"info --quiet=1", "--quiet takes no value"},
        {"monitor 00 --period 51", "--period needs a whole number of 1 to 50"},
        {"monitor 00 --period 0", "--period"},
        {"monitor 00 --seconds -1", "--seconds needs seconds above 0"},
        {"monitor 00 --seconds nan", "--seconds"},
        {"monitor 00 01 02 --period 5", "at most two items"},
        {"monitor a b c d e", "too many operands"},
        {"monitor", "missing operand"},
    };
    // Only UsageError is caught here, so any other exception leaves the test as an error rather
    // than a pass.
    for (const Refused& refused : cases) {
        try {
            Parse(refused.line);
            // Reached only when Parse returned instead of throwing.
            ADD_FAILURE() << "'" << refused.line << "' was taken";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(refused.named), std::string::npos)
                << "'" << refused.line << "': " << error.what();
        }
    }
}

TEST(CliOptionsTest, AxisLabelsRoundTrip) {
    // Labels run 0-9 and then A-Z, so each of the 36 axes maps back to its own number.
    for (int axis = 0; axis < 36; ++axis) {
        CliOptions options;
        options.axis = axis;
        EXPECT_EQ(AxisNumber(options.AxisLabel()), axis);
    }
    EXPECT_EQ(AxisNumber("a"), 10);
    // An empty label or a two-character label gives no axis.
    EXPECT_FALSE(AxisNumber(""));
    EXPECT_FALSE(AxisNumber("AB"));
}
