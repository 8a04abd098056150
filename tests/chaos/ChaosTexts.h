#pragma once
// The texts the program's own message boxes show in a chaos run, so a box
// with anything else (an exception's text, an empty box) breaks the run.

#include <QString>

// The reasons ChaosWorld gives when the line goes away.
namespace ChaosLine {
inline constexpr const char* Unplugged = "Input/output error";
inline constexpr const char* FarEndClosed = "the far end closed the line";
}  // namespace ChaosLine

// True for a text one of the program's boxes shows; `port` is the port's name.
bool IsProgramText(const QString& text, const QString& port);

// True for a status panel text that says why an exchange failed: a link
// error, a drive alarm or warning, the line lost.
bool IsReasonText(const QString& text, const QString& port);
