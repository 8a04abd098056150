/*
 * Holds the texts as plain C strings at namespace scope. The code uses them both as QString and as
 * std::string: some are filled through QString::arg, and others are joined with file names,
 * numbers or error texts. The verdict and source names are returned as std::string, and the
 * window's captions go straight to Qt.
 */
#pragma once
// Every text the comparison shows, in one place: verdicts, the words of a
// changed choice, sources, the write-back's confirmation and results, the
// report's headings. The choices' own names come from the dialogs' tables.

namespace CompareText {

// Verdicts.
inline constexpr const char* Equal = "equal";
inline constexpr const char* Different = "different";
inline constexpr const char* OnlyLeft = "only on the left";
inline constexpr const char* OnlyRight = "only on the right";
inline constexpr const char* OutOfRange = "outside the range";

// A change in words: "label: old → new".
inline constexpr const char* Arrow = " → ";
inline constexpr const char* LabelSeparator = ": ";
inline constexpr const char* MotorType = "Motor type";
inline constexpr const char* RatedPower = "Rated power";
inline constexpr const char* Encoder = "Encoder";
inline constexpr const char* MonitorItem = "Monitor item";
inline constexpr const char* Scale = "Scale";
// Ends in a space, so text placed after it follows without one.
inline constexpr const char* Digit = "digit ";
inline constexpr const char* NoValue = "(none)";

// "7 of 84 differ".
inline constexpr const char* CountOf = " of ";
inline constexpr const char* CountDiffer = " differ";

// Sources.
inline constexpr const char* Drive = "Drive";
inline constexpr const char* File = "File";
inline constexpr const char* Defaults = "Defaults";
inline constexpr const char* Store = "Store window";
// SourceTitle puts this before a file's own name.
inline constexpr const char* FilePrefix = "File: ";
// %1 is filled with LeftSide or RightSide by LoadSide.
inline constexpr const char* NoFileChosen = "Choose a parameter file for the %1 side.";
inline constexpr const char* NoStoreSet =
    "The store window holds no parameter set: open Store(Servo<->PC) and read or load one first.";
inline constexpr const char* DriveNotRead = "The drive's parameters could not be read.";
inline constexpr const char* OneSideMustBeDrive =
    "Writing needs the drive on one side and a file, the defaults or the store window's set on "
    "the other.";
inline constexpr const char* LeftSide = "left";
inline constexpr const char* RightSide = "right";

// Write back.
inline constexpr const char* ConfirmHead = "Write these values to the drive?";
inline constexpr const char* ServoMustBeOff = "The servo must be off.";
// Begins with a space, so it reads on from the text placed before it.
inline constexpr const char* AllVerified = " values written and read back equal";
inline constexpr const char* NothingToWrite = "Nothing differs: there is nothing to write.";
inline constexpr const char* NotVerifiedHead = "The write did not fully arrive:";
inline constexpr const char* Arrived = "read back equal";
inline constexpr const char* ReadBackDiffers = "written, the drive holds ";
inline constexpr const char* ReadBackFailed = "written, not read back";
inline constexpr const char* WrittenNotChecked = "written, not read back (stopped)";
inline constexpr const char* Refused = "refused by the drive";
inline constexpr const char* RefusedServoOn = "refused: the servo is on";
inline constexpr const char* RefusedAlarm = "refused: the drive is in alarm";
inline constexpr const char* NoAnswer = "no answer from the drive";
inline constexpr const char* Unknown = "sent, no answer before cancel";
inline constexpr const char* NotSent = "not sent";
inline constexpr const char* StoreRefusedServoOn =
    "STR refused: the servo must be off; the values were not stored.";
inline constexpr const char* StoreFailed = "STR failed: the values were not stored.";
inline constexpr const char* StoreNotSent = "STR not sent: the values were not stored.";
inline constexpr const char* Cancelled = "Cancelled.";
inline constexpr const char* PortClosed = "The port closed during the write.";

// The window.
inline constexpr const char* WindowTitle = "Parameter Compare";
inline constexpr const char* CompareButton = "Compare";
inline constexpr const char* WriteButton = "Write to drive";
inline constexpr const char* CsvButton = "Export CSV...";
inline constexpr const char* ReportButton = "Report...";
inline constexpr const char* ExitButton = "Exit";
inline constexpr const char* DifferencesOnly = "Differences only";
// The caption of each picker's narrow browse button.
inline constexpr const char* Browse = "...";
inline constexpr const char* ColumnParameter = "Parameter";
inline constexpr const char* ColumnName = "Name";
inline constexpr const char* ColumnUnit = "Unit";
inline constexpr const char* ColumnVerdict = "Verdict";
inline constexpr const char* ColumnChange = "Change";
inline constexpr const char* ColumnValue = "Value";
inline constexpr const char* ColumnDefault = "Default";
inline constexpr const char* ChangeSeparator = "; ";
// Shown in the count label until a comparison has run.
inline constexpr const char* NotCompared = "Choose two sources and press Compare.";
inline constexpr const char* CsvFilter = "CSV files (*.csv)";
// The file error's own text is appended after the colon.
inline constexpr const char* CsvNotSaved = "The CSV file could not be saved: ";
// %1 is the printer's name or, for output to a file, that file's name.
inline constexpr const char* PrinterNotStarted = "The printer %1 could not be started.";

// The commissioning report.
inline constexpr const char* ReportTitle = "Commissioning report";
// Also used by the window to label the drive line above the table.
inline constexpr const char* ReportMotor = "Motor type (TYP)";
inline constexpr const char* ReportVersion = "Firmware (VER)";
inline constexpr const char* ReportAxis = "Axis";
inline constexpr const char* ReportDate = "Date";
// Also used as the labels beside the two source pickers.
inline constexpr const char* ReportLeft = "Left";
inline constexpr const char* ReportRight = "Right";
inline constexpr const char* ReportFromDefaults = "Parameters that differ from the defaults";
inline constexpr const char* ReportBetweenSides = "Differences between the two sides";
inline constexpr const char* ReportNone = "none";
// Shown in the window for a motor type or firmware that is still empty.
inline constexpr const char* ReportUnknown = "not read";

}  // namespace CompareText
