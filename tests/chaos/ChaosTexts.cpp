/*
 * Decides whether a text shown in a chaos run is one the program itself produces. IsProgramText
 * accepts the fixed box texts, the lost-line message for the given port with either ChaosLine
 * reason, and the port-open failure by its start; IsReasonText accepts the narrower set that names
 * why an exchange failed, adding drive alarm and warning names. Lost-line messages are built on
 * each call from the port name, since they contain it.
 */
#include "tests/chaos/ChaosTexts.h"

#include <QStringList>

#include "alarms/HistoryTexts.h"
#include "app/Main.h"
#include "monitoring/MonitoringFrm.h"
#include "platform/PortMessages.h"
#include "protocol/AlarmTables.h"
#include "protocol/Comm.h"
#include "store/ParameterFile.h"
#include "store/StoreForm.h"

namespace {

const QStringList& FixedTexts() {
    // Built once, on the first call, as a function-local static; later calls return the same list.
    static const QStringList texts = [] {
        QStringList list;
        for (const char* text : {LinkText::PortClosed,
                                 LinkText::SendFailed,
                                 LinkText::ChecksumError,
                                 LinkText::Nak,
                                 LinkText::Rs,
                                 LinkText::PacketError,
                                 LinkText::Timeout,
                                 LinkText::RefusedWhileRunning,
                                 LinkText::ContinuationError,
                                 LinkText::AxisError,
                                 LinkText::NoMotorType,
                                 LinkText::HistoryNotInitialised,
                                 MainText::PortNotOpenEditor,
                                 MainText::PortNotOpen,
                                 MonitoringText::NoItem,
                                 MonitoringText::NoMode,
                                 MonitoringText::MonitoringStopped,
                                 HistoryText::Cleared,
                                 StoreText::CompleteBox,
                                 StoreText::Fail,
                                 StoreText::NoDirectory,
                                 ParameterFile::NoDataText,
                                 ParameterFile::NoNameText})
            list << QString::fromUtf8(text);
        // The editor's own, written where it shows them.
        list << "Not used in this parameter!!!"
             << "Range over."
             << "Range over... ";
        return list;
    }();
    return texts;
}

}  // namespace

// Matching is exact except for the port-open failure, whose tail varies, so only its start is
// compared.
bool IsProgramText(const QString& text, const QString& port) {
    if (FixedTexts().contains(text)) return true;
    for (const char* reason : {ChaosLine::Unplugged, ChaosLine::FarEndClosed})
        if (text == QString::fromStdString(LinkLostMessage(port.toStdString(), reason)))
            return true;
    // Opening an unplugged port: the message goes on to name the port and the cause.
    return text.startsWith("Unable to open com port (win error code: ");
}

bool IsReasonText(const QString& text, const QString& port) {
    // An empty text is never a reason; the name tables below also skip their empty entries.
    if (text.isEmpty()) return false;
    for (const char* reason :
         {LinkText::PortClosed, LinkText::SendFailed, LinkText::ChecksumError, LinkText::Nak,
          LinkText::Rs, LinkText::PacketError, LinkText::Timeout, LinkText::RefusedWhileRunning,
          LinkText::ContinuationError, LinkText::AxisError})
        if (text == QString::fromUtf8(reason)) return true;
    // Any non-empty alarm or warning name counts, from either table.
    for (const auto* names : {&AlarmNames, &WarningNames})
        for (const std::string& name : *names)
            if (!name.empty() && text == QString::fromStdString(name)) return true;
    for (const char* reason : {ChaosLine::Unplugged, ChaosLine::FarEndClosed}) {
        const QString lost = QString::fromStdString(LinkLostMessage(port.toStdString(), reason));
        // Only the part of the lost-line message before its first newline counts (all of it when
        // it has none); the whole multi-line message does not match here.
        if (text == lost.section('\n', 0, 0)) return true;
    }
    return false;
}
