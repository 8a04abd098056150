/*
 * Two fixed strings: a pointer to the help and the full usage screen, with no logic.
 */
#pragma once
// vrx5-cli's own texts: its usage and the hint after a usage error.

namespace CliText {

// Names --help, whose output is Usage below.
inline constexpr const char* TryHelp = "Try 'vrx5-cli --help' for more information.";

// Plain text is kept in step by hand with ParseCliOptions' option table and with the values in
// namespace Exit (0 Done, 1 Differences, 2 Usage, 3 Drive, 4 Stopped). The raw literal begins at
// "Usage:" with no leading newline and ends with one.
inline constexpr const char* Usage =
    R"(Usage: vrx5-cli [--port NAME] [--baud N] [--axis C] [--quiet] COMMAND ...

The servo drive from a script, over the port the program has stored
(--port and --baud override it; --axis 0-9 or A-Z, default 0).

Commands:
  info                          motor type, firmware version, drive status
  read FILE                     the whole parameter set into a parameter file
  write FILE [--only-different] [--no-verify]
                                the file's set into the drive, then read back
  compare FILE [FILE2]          the drive (or FILE2) against FILE
  compare --defaults [FILE]     the defaults against FILE (or the drive)
          [--csv]               one CSV row a differing parameter
  get P0.04                     one parameter's value
  set P0.04 250                 write one parameter and read it back
  alarms [--clear]              the last eight alarms (cleared first)
  monitor ITEM... [--seconds N] [--period MS] [--csv FILE]
                                monitoring items as CSV rows with a time column;
                                --period 1-50 lets the drive sample them
  download FILE.hex [--yes]     a program into the drive (Down Mode first)
  list parameters | items       the parameters or the monitoring items, as CSV

Exit status: 0 done or equal, 1 differences or a read-back did not match,
2 usage or file error, 3 the port or the drive failed, 4 a download stopped
by Ctrl-C.
)";

}  // namespace CliText
