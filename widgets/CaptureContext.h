#pragma once
// What made a capture: the program and when, the drive as last read (motor
// type, firmware, axis), the window's settings in words, and the drive's
// parameter set as last read since the program started, with its time. Kept
// in capture files so two runs can be told apart by what changed between them.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class TComm;

struct CaptureContext {
    using Pairs = QList<std::pair<QString, QString>>;

    QString program, saved;  // "VRX5 Application 1.20", ISO date and time
    QString motorType, firmware, axis;
    Pairs settings;            // name, value as the window shows it
    QString parametersReadAt;  // ISO date and time; empty: not read
    Pairs parameters;          // address ("104"), value as the drive answered it

    bool operator==(const CaptureContext&) const = default;
};

// The program, the time now, and what the engine last read from the drive.
CaptureContext DriveContext(const TComm& comm, const QString& axis);

// One line a fact, for the overlay panel; "not read" where nothing is known.
QStringList ContextLines(const CaptureContext& context);

// The parameters of `newer` whose value differs from `older`'s, in words.
using ContextComparer =
    std::function<QStringList(const CaptureContext& older, const CaptureContext& newer)>;
// "104: 1500 → 1200", one line an address either side holds differently.
QStringList ParameterDifferences(const CaptureContext& older, const CaptureContext& newer);
