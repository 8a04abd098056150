#pragma once
// How two value texts of one parameter compare as the drive would read them:
// blanks around a value mean nothing, a number is its value ("12" is "12.0"),
// a function-bit value is its four digits ("765" is "0765"), anything else is
// its text.

#include <optional>
#include <string_view>

#include "parameters/Catalogue.h"

// The decimal number a value text holds (blanks trimmed), when the whole text is one.
std::optional<double> ReadNumber(std::string_view text);

// Whether the drive would take `a` and `b` for the same value of `def`.
bool SameValue(const ParameterDef& def, std::string_view a, std::string_view b);

// A numeric parameter's value that is no number or lies outside the
// catalogue's range. Empty values and the coded kinds are never out of range.
bool OutOfRange(const ParameterDef& def, std::string_view value);
