/*
 * Turns the command-line words into CliOptions from two tables: kOptions lists each option with
 * the command it belongs to and a function that stores it, and kCommands gives each command's
 * operand count. ParseCliOptions walks the words: options go to TakeOption, and the first plain
 * word becomes the command, with every later one becoming an operand. Because an option lookup
 * uses the command seen so far, a command's own options are recognised only after the command
 * word. Every problem throws UsageError, and CheckOperands checks the operand count once all the
 * words have been read.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Whether an option consumes a value, either after '=' or as the next word.
enum class Takes { Nothing, Value };

// One option: the command that takes it (empty: every command) and what it sets.
struct OptionRow {
    std::string_view command;
    std::string_view name;
    Takes takes;
    // Gets the option's name for its error text; for Takes::Nothing the value is always empty.
    void (*apply)(CliOptions& options, std::string_view name, std::string_view value);
};

// How many operands a command takes.
struct CommandRow {
    std::string_view name;
    // The counts for compare are not used: CheckOperands applies its own rule there, which depends
    // on --defaults.
    int minOperands, maxOperands;
};

// The whole text must parse: from_chars accepts no leading blanks or '+', "12x" fails the end
// check, and a value that overflows int returns an error code, so each of these throws.
int PositiveInt(std::string_view name, std::string_view text, int minimum, int maximum) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < minimum || value > maximum)
        throw UsageError(std::string(name) + " needs a whole number of " + std::to_string(minimum) +
                         " to " + std::to_string(maximum) + ", not '" + std::string(text) + "'");
    return value;
}

double PositiveSeconds(std::string_view name, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars for double can read "inf" and "nan", so isfinite is what rejects them; zero and
    // negative values are rejected as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value <= 0)
        throw UsageError(std::string(name) + " needs seconds above 0, not '" + std::string(text) +
                         "'");
    return value;
}

void SetAxis(CliOptions& options, std::string_view name, std::string_view value) {
    const auto axis = AxisNumber(value);
    if (!axis)
        throw UsageError(std::string(name) + " needs 0-9 or A-Z, not '" + std::string(value) + "'");
    options.axis = *axis;
}

// The same name may appear in more than one row: --csv takes no value for compare but a file name
// for monitor. FindOption returns the first row that matches, so a command-less row with the same
// name placed earlier would hide the command's own row.
constexpr std::array kOptions = {
    OptionRow{"", "--port", Takes::Value,
              [](CliOptions& o, std::string_view n, std::string_view v) {
                  if (v.empty()) throw UsageError(std::string(n) + " needs a port name");
                  o.port = std::string(v);
              }},
    OptionRow{"", "--baud", Takes::Value,
              [](CliOptions& o, std::string_view n, std::string_view v) {
                  // Any baud rate from 1 to 4000000 is accepted here.
                  o.baud = PositiveInt(n, v, 1, 4000000);
              }},
    OptionRow{"", "--axis", Takes::Value, SetAxis},
    OptionRow{"", "--quiet", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.quiet = true; }},
    OptionRow{"", "--help", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.help = true; }},
    OptionRow{"", "--version", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.version = true; }},
    OptionRow{"write", "--only-different", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.onlyDifferent = true; }},
    OptionRow{"write", "--no-verify", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.noVerify = true; }},
    OptionRow{"compare", "--defaults", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.defaults = true; }},
    OptionRow{"compare", "--csv", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.csv = true; }},
    OptionRow{"alarms", "--clear", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.clear = true; }},
    OptionRow{"monitor", "--seconds", Takes::Value,
              [](CliOptions& o, std::string_view n, std::string_view v) {
                  o.seconds = PositiveSeconds(n, v);
              }},
    OptionRow{"monitor", "--period", Takes::Value,
              [](CliOptions& o, std::string_view n, std::string_view v) {
                  o.periodMs = PositiveInt(n, v, CliLimits::kMinPeriodMs, CliLimits::kMaxPeriodMs);
              }},
    OptionRow{"monitor", "--csv", Takes::Value,
              [](CliOptions& o, std::string_view n, std::string_view v) {
                  if (v.empty()) throw UsageError(std::string(n) + " needs a file name");
                  o.csvFile = std::string(v);
              }},
    OptionRow{"download", "--yes", Takes::Nothing,
              [](CliOptions& o, std::string_view, std::string_view) { o.yes = true; }},
};

constexpr std::array kCommands = {
    CommandRow{"info", 0, 0},     CommandRow{"read", 1, 1},
    CommandRow{"write", 1, 1},    CommandRow{"compare", 0, 2},
    CommandRow{"get", 1, 1},      CommandRow{"set", 2, 2},
    CommandRow{"alarms", 0, 0},   CommandRow{"monitor", 1, CliLimits::kMaxPolledItems},
    CommandRow{"download", 1, 1}, CommandRow{"list", 1, 1},
};

// Built at compile time, so CommandNames can hand out a span over static storage.
constexpr auto kCommandNames = [] {
    std::array<std::string_view, kCommands.size()> names{};
    for (std::size_t i = 0; i < kCommands.size(); ++i) names[i] = kCommands[i].name;
    return names;
}();

// A row with an empty command matches under any command, including before a command has been seen.
const OptionRow* FindOption(std::string_view command, std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name && (row.command.empty() || row.command == command)) return &row;
    return nullptr;
}

const CommandRow* FindCommand(std::string_view name) {
    const auto row = std::ranges::find(kCommands, name, &CommandRow::name);
    return row == kCommands.end() ? nullptr : &*row;
}

void CheckOperands(const CliOptions& options) {
    // FindCommand cannot return null here: a command is stored only after TakeWord has found it,
    // and ParseCliOptions rejects an empty command before calling this function.
    const CommandRow& row = *FindCommand(options.command);
    const int count = static_cast<int>(options.operands.size());
    if (options.command == "compare") {
        // compare FILE [FILE2], or compare --defaults [FILE]
        const int minimum = options.defaults ? 0 : 1, maximum = options.defaults ? 1 : 2;
        if (count < minimum || count > maximum)
            throw UsageError(options.defaults ? "compare --defaults takes at most one FILE"
                                              : "compare needs FILE [FILE2]");
        return;
    }
    if (count < row.minOperands) throw UsageError(options.command + ": missing operand");
    // The error quotes the first surplus operand: "read a b" has maxOperands 1, so it names
    // operands[1], "b".
    if (count > row.maxOperands)
        throw UsageError(options.command + ": too many operands (from '" +
                         options.operands[static_cast<std::size_t>(row.maxOperands)] + "')");
    // This limit applies only when a period was given; without --period, monitor takes up to
    // kMaxPolledItems.
    if (options.command == "monitor" && options.periodMs && count > CliLimits::kMaxStreamItems)
        throw UsageError("monitor --period streams at most two items");
}

}  // namespace

std::string CliOptions::AxisLabel() const {
    // 0 to 9 map to digits, and from 10 on to letters: 10 gives 'A' and 35 gives 'Z'.
    return std::string(1, static_cast<char>(axis < 10 ? '0' + axis : 'A' + axis - 10));
}

std::optional<int> AxisNumber(std::string_view label) {
    if (label.size() != 1) return std::nullopt;
    // Letters are upper-cased first, so "b" and "B" both give 11.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return std::nullopt;
}

std::span<const std::string_view> CommandNames() {
    return kCommandNames;
}

namespace {

// "--name value" or "--name=value" at args[i]; moves i past a separate value.
void TakeOption(CliOptions& options, std::span<const std::string_view> args, std::size_t& i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.find('=');
    // With no '=', `equals` is npos and the name is the whole word.
    const std::string_view name = arg.substr(0, equals);
    // Before the command word, `options.command` is empty, so only the command-less rows can
    // match.
    const OptionRow* row = FindOption(options.command, name);
    if (!row)
        throw UsageError("unknown option " + std::string(name) +
                         (options.command.empty() ? "" : " for " + options.command));
    std::string_view value;
    if (row->takes == Takes::Value) {
        if (equals != std::string_view::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError(std::string(name) + " needs a value");
    } else if (equals != std::string_view::npos) {
        throw UsageError(std::string(name) + " takes no value");
    }
    row->apply(options, name, value);
}

void TakeWord(CliOptions& options, std::string_view word) {
    // Only the first plain word is checked as a command; each later word is kept as an operand as
    // it stands.
    if (!options.command.empty()) {
        options.operands.emplace_back(word);
        return;
    }
    if (!FindCommand(word)) throw UsageError("unknown command '" + std::string(word) + "'");
    options.command = std::string(word);
}

}  // namespace

// Options may stand anywhere; a command's own options only after it. "--"
// ends the options, so an operand may begin with "--".
CliOptions ParseCliOptions(std::span<const std::string_view> args) {
    CliOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Once "--" is seen, every remaining word, including a second "--", is passed to TakeWord.
        if (!optionsEnded && args[i] == "--")
            optionsEnded = true;
        else if (!optionsEnded && args[i].starts_with("--"))
            TakeOption(options, args, i);
        else
            TakeWord(options, args[i]);
    }
    // --help and --version skip the command and operand checks, so "--help" alone is valid even
    // with no command.
    if (options.help || options.version) return options;
    if (options.command.empty()) throw UsageError("no command given");
    CheckOperands(options);
    return options;
}
