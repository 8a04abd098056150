#pragma once
// What a change of a function-bit or selection parameter means, in the named
// choices of the dialog that edits it: one line per changed choice,
// "/SV-ON: DI# 1, Pin NO:3 → 항상유효". The choices come from the dialogs'
// own tables (BitFieldChoices, MotorCode, MonitorSetting).

#include <string>
#include <string_view>
#include <vector>

#include "parameters/Catalogue.h"

// Empty for numeric parameters, for an empty side and for values the drive
// takes as the same; otherwise at least one line.
std::vector<std::string> ChangeInWords(const ParameterDef& def, std::string_view from,
                                       std::string_view to);

// A dialog's entry without its digit: "1: DI# 1, Pin NO:3" gives "DI# 1, Pin NO:3".
std::string EntryName(std::string_view entry);
