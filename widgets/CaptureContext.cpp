/*
 * Gathers what a capture was made with, turns it into readable lines, and lists the parameters
 * that differ between two captures. DriveContext copies the engine's last readings into a
 * CaptureContext. ContextLines and ParameterDifferences only read such contexts and never touch
 * the drive.
 */
#include "widgets/CaptureContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <map>

#include "protocol/Comm.h"

namespace {

// Empty fields read "not read", so a drive that was never queried still yields a full set of
// lines.
QString Known(const QString& text) {
    return text.isEmpty() ? QStringLiteral("not read") : text;
}

// If an address appears twice, the later value wins. The std::map also sorts addresses as strings,
// so "104" comes before "20".
std::map<QString, QString> ByAddress(const CaptureContext::Pairs& pairs) {
    std::map<QString, QString> map;
    for (const auto& [address, value] : pairs) map[address] = value;
    return map;
}

}  // namespace

CaptureContext DriveContext(const TComm& comm, const QString& axis) {
    CaptureContext context;
    context.program = QString("VRX5 Application %1").arg(VRX5_VERSION);
    context.saved = QDateTime::currentDateTime().toString(Qt::ISODate);
    context.motorType = QString::fromStdString(comm.DriveMotorName);
    context.firmware = QString::fromStdString(comm.DriveVersion);
    context.axis = axis;
    // With no parameters read, parametersReadAt stays empty, and ContextLines prints "Parameters:
    // not read".
    if (!comm.DriveParameters.empty()) {
        // The read time is cut to whole seconds and written as local ISO date and time.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            comm.DriveParametersReadAt.time_since_epoch());
        context.parametersReadAt =
            QDateTime::fromSecsSinceEpoch(seconds.count()).toString(Qt::ISODate);
        for (const auto& [address, value] : comm.DriveParameters)
            context.parameters.append(
                {QString::fromStdString(address), QString::fromStdString(value)});
    }
    return context;
}

QStringList ContextLines(const CaptureContext& context) {
    QStringList lines{"Program: " + Known(context.program), "Saved: " + Known(context.saved),
                      "Motor type: " + Known(context.motorType),
                      "Firmware: " + Known(context.firmware), "Axis: " + Known(context.axis)};
    for (const auto& [name, value] : context.settings) lines << name + ": " + value;
    lines << (context.parametersReadAt.isEmpty() ? QStringLiteral("Parameters: not read")
                                                 : QString("Parameters: %1 values read %2")
                                                       .arg(context.parameters.size())
                                                       .arg(context.parametersReadAt));
    return lines;
}

QStringList ParameterDifferences(const CaptureContext& older, const CaptureContext& newer) {
    const std::map<QString, QString> a = ByAddress(older.parameters),
                                     b = ByAddress(newer.parameters);
    QStringList lines;
    // Walks the newer set in address order. An address absent from the older set shows "-" as its
    // old value. Values are compared trimmed, so "1500 " against "1500" is no difference.
    for (const auto& [address, value] : b) {
        const auto before = a.find(address);
        if (before == a.end() || before->second.trimmed() != value.trimmed())
            lines << QString("%1: %2 → %3")
                         .arg(address, before == a.end() ? QString("-") : before->second, value);
    }
    // Addresses only the older set holds come after all changed ones, written as "104: 1500 → -".
    for (const auto& [address, value] : a)
        if (!b.contains(address)) lines << QString("%1: %2 → -").arg(address, value);
    return lines;
}
