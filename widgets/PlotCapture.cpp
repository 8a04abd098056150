/*
 * Writes and reads plot captures, a line-based text file: a magic line with the format version, a
 * title, the recording's context, one record a channel, a point count, one channel,x,y line a
 * point, and a closing end line. WritePlotCapture builds the text, and SavePlotCapture puts it in
 * place only once all of it is written. LoadPlotCapture and ReadPlotCapture hand a device to
 * CaptureReader, which checks every line against PlotCaptureLimits as it reads. Save, read and
 * load return an empty string on success and a message for the user otherwise.
 */
#include "widgets/PlotCapture.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <optional>

#include "widgets/PlotCsv.h"

namespace {

constexpr char kMagic[] = "VRX5 plot capture";

// Whole mebibytes from 1 MiB up, truncated: 3,145,728 gives "3 MB" and 1,572,864 gives "1 MB";
// anything smaller is given in bytes.
QString SizeText(qint64 bytes) {
    return bytes >= (1 << 20) ? QString("%1 MB").arg(bytes >> 20) : QString("%1 bytes").arg(bytes);
}

// The reader takes one record a line, so a title, setting or parameter holding a line break would
// split its record; each break becomes a space.
QString OneLine(const QString& text) {
    QString line = text;
    line.replace('\r', ' ').replace('\n', ' ');
    return line;
}

// The inverse of PlotAxisName, which the writer uses for a channel's axis; any other name is
// nullopt, and the reader calls the file damaged.
std::optional<PlotAxis> AxisFromName(const QString& name) {
    for (PlotAxis axis : {PlotAxis::Y1, PlotAxis::Y2})
        if (name == PlotAxisName(axis)) return axis;
    return std::nullopt;
}

// Reads one line at a time within the limits and says what went wrong.
class CaptureReader {
  public:
    CaptureReader(QIODevice& in, const PlotCaptureLimits& limits) : in_(in), limits_(limits) {}

    QString Read(PlotCapture& result);

  private:
    // The next line without its line end; false at the end of the file or on a
    // line over the limit (then error_ says so).
    bool NextLine(QByteArray& line);
    QString Damaged(const QString& why) const {
        return QString("The capture file is damaged at line %1: %2.").arg(lineNumber_).arg(why);
    }
    // Why no further line came: a limit, or the file ended early.
    QString EndError() const {
        return error_.isEmpty() ? QStringLiteral("The capture file is truncated.") : error_;
    }
    QString ReadHeader(PlotCapture& capture, qint64& points);
    bool ReadContextRecord(const QList<QByteArray>& fields, CaptureContext& context);
    QString ReadParameters(const QList<QByteArray>& fields, CaptureContext& context);
    QString ReadPoints(PlotCapture& capture, qint64 points);

    QIODevice& in_;
    const PlotCaptureLimits& limits_;
    qint64 lineNumber_ = 0;
    qint64 bytesRead_ = 0;
    QString error_;
};

// Reads at most maxLineBytes plus two bytes, room for a line at the limit and its CR LF. A read
// that stops short of a newline before the device ends means the line was longer. The running byte
// total also bounds a device whose size nobody checked. Every trailing CR and LF is stripped, so
// either line end reads the same.
bool CaptureReader::NextLine(QByteArray& line) {
    if (in_.atEnd()) return false;
    line = in_.readLine(limits_.maxLineBytes + 2);
    ++lineNumber_;
    bytesRead_ += line.size();
    if (bytesRead_ > limits_.maxFileBytes) {
        error_ = QString("The capture file is too large (more than %1).")
                     .arg(SizeText(limits_.maxFileBytes));
        return false;
    }
    if (!line.endsWith('\n') && !in_.atEnd()) {
        error_ = Damaged("the line is too long");
        return false;
    }
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return true;
}

// The capture is built in a local and copied out only when header and points both read, so a
// failed read leaves `result` as it was.
QString CaptureReader::Read(PlotCapture& result) {
    PlotCapture capture;
    qint64 points = 0;
    if (QString error = ReadHeader(capture, points); !error.isEmpty()) return error;
    if (QString error = ReadPoints(capture, points); !error.isEmpty()) return error;
    result = capture;
    return {};
}

// "2.0" or "1": the major and minor version; nullopt for anything else.
std::optional<std::pair<int, int>> ReadVersion(const QByteArray& field) {
    const QList<QByteArray> parts = field.split('.');
    if (parts.size() > 2) return std::nullopt;
    bool ok = false, minorOk = true;
    const int major = parts[0].toInt(&ok);
    const int minor = parts.size() == 2 ? parts[1].toInt(&minorOk) : 0;
    // An empty field, a part that is not a number or a major below 1 gives nullopt, so "0.9" and
    // "1.2.3" are both refused.
    if (!ok || !minorOk || major < 1 || minor < 0) return std::nullopt;
    return std::pair{major, minor};
}

QString CaptureReader::ReadHeader(PlotCapture& capture, qint64& points) {
    QByteArray line;
    if (!NextLine(line)) return error_.isEmpty() ? "This file is not a plot capture." : error_;
    const QList<QByteArray> magic = SplitCsvLine(line);
    if (magic.size() != 2 || magic[0] != kMagic) return "This file is not a plot capture.";
    const auto version = ReadVersion(magic[1]);
    if (!version) return "This file is not a plot capture.";
    // Only the major version decides whether the file can be read at all; a version 1 file has no
    // context records, so those names are unexpected records there.
    if (version->first > kPlotCaptureVersion)
        return QString("This capture is in format version %1; this program reads version %2.")
            .arg(QString::fromLatin1(magic[1]))
            .arg(kPlotCaptureVersion);
    const bool hasContext = version->first >= 2;
    // A later minor version may add records; this program leaves them out.
    const bool skipUnknown =
        version->first == kPlotCaptureVersion && version->second > kPlotCaptureMinor;

    // Header records may come in any order and repeat, a later title replacing an earlier one; the
    // points record ends the header.
    for (;;) {
        if (!NextLine(line)) return EndError();
        const QList<QByteArray> fields = SplitCsvLine(line);
        const QByteArray& kind = fields[0];
        if (kind == "title" && fields.size() == 2) {
            capture.title = QString::fromUtf8(fields[1]);
        } else if (hasContext && ReadContextRecord(fields, capture.context)) {
            if (!error_.isEmpty()) return error_;
            if (kind == "parameters")
                if (QString error = ReadParameters(fields, capture.context); !error.isEmpty())
                    return error;
        } else if (kind == "channel" && fields.size() == 3) {
            const auto axis = AxisFromName(QString::fromUtf8(fields[1]));
            if (!axis) return Damaged("unknown axis");
            // Checked before appending, so at most maxChannels channels are kept.
            if (capture.channels.size() >= limits_.maxChannels)
                return QString("The capture file has more than %1 channels.")
                    .arg(limits_.maxChannels);
            capture.channels.append({QString::fromUtf8(fields[2]), *axis,
                                     QSharedPointer<QCPGraphDataContainer>::create()});
        } else if (kind == "points" && fields.size() == 2) {
            bool ok = false;
            points = fields[1].toLongLong(&ok);
            if (!ok || points < 0) return Damaged("bad point count");
            if (points > limits_.maxPoints)
                return QString("The capture file is too large (%1 points; at most %2).")
                    .arg(points)
                    .arg(limits_.maxPoints);
            // The announced count, not the end of the file, decides how many point lines
            // ReadPoints takes.
            return {};
        } else if (!skipUnknown) {
            return Damaged("unexpected record");
        }
    }
}

// True when `fields` is a context record (read into `context`); a bad one sets error_.
bool CaptureReader::ReadContextRecord(const QList<QByteArray>& fields, CaptureContext& context) {
    const QByteArray& kind = fields[0];
    const auto text = [&fields](int i) { return QString::fromUtf8(fields[i]); };
    if (fields.size() == 2) {
        QString* target = kind == "program"    ? &context.program
                          : kind == "saved"    ? &context.saved
                          : kind == "motor"    ? &context.motorType
                          : kind == "firmware" ? &context.firmware
                          : kind == "axis"     ? &context.axis
                                               : nullptr;
        if (target) *target = text(1);
        // A two-field record of another kind returns false and falls through to the remaining
        // kinds in ReadHeader.
        return target != nullptr;
    }
    if (kind == "setting" && fields.size() == 3) {
        if (context.settings.size() >= limits_.maxSettings)
            error_ =
                QString("The capture file has more than %1 settings.").arg(limits_.maxSettings);
        else
            context.settings.append({text(1), text(2)});
        return true;
    }
    // A parameters record is only recognised here; ReadParameters then consumes the lines it
    // announces.
    return kind == "parameters" && fields.size() == 3;
}

QString CaptureReader::ReadParameters(const QList<QByteArray>& fields, CaptureContext& context) {
    bool ok = false;
    const qint64 count = fields[2].toLongLong(&ok);
    if (!ok || count < 0) return Damaged("bad parameter count");
    // The count comes from the file, so it is bounded before the loop; a count of 3 means exactly
    // the next three lines must be parameter,address,value records.
    if (count > limits_.maxParameters)
        return QString("The capture file holds too many parameters (%1; at most %2).")
            .arg(count)
            .arg(limits_.maxParameters);
    context.parametersReadAt = QString::fromUtf8(fields[1]);
    QByteArray line;
    for (qint64 i = 0; i < count; ++i) {
        if (!NextLine(line)) return EndError();
        const QList<QByteArray> parameter = SplitCsvLine(line);
        if (parameter.size() != 3 || parameter[0] != "parameter")
            return Damaged("a parameter line needs its address and value");
        context.parameters.append(
            {QString::fromUtf8(parameter[1]), QString::fromUtf8(parameter[2])});
    }
    return {};
}

// Points are gathered per channel and set on the channels' data only after the end line, so a
// damaged line never leaves a capture half filled; a channel index must name a channel record
// already read.
QString CaptureReader::ReadPoints(PlotCapture& capture, qint64 points) {
    QVector<QVector<QCPGraphData>> entries(capture.channels.size());
    QByteArray line;
    for (qint64 i = 0; i < points; ++i) {
        if (!NextLine(line)) return EndError();
        // Split on plain commas rather than as CSV, since the writer puts bare numbers on point
        // lines.
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() != 3) return Damaged("a point needs channel, x and y");
        bool ok = false;
        const int channel = fields[0].toInt(&ok);
        if (!ok || channel < 0 || channel >= entries.size()) return Damaged("no such channel");
        const double x = fields[1].toDouble(&ok);
        if (!ok || !std::isfinite(x)) return Damaged("x is not a number");
        double y = std::nan("");
        // An empty y is a gap and stays NaN; x must always be finite.
        if (!fields[2].isEmpty()) {
            y = fields[2].toDouble(&ok);
            if (!ok || !std::isfinite(y)) return Damaged("y is not a number");
        }
        entries[channel].append(QCPGraphData(x, y));
    }
    if (!NextLine(line)) return EndError();
    // After exactly the announced count the next line must be end; a further point line lands here
    // as well.
    if (line != "end") return Damaged("more points than the file announces");
    for (qsizetype c = 0; c < entries.size(); ++c) capture.channels[c].data->set(entries[c]);
    return {};
}

}  // namespace

namespace {

QByteArray ContextRecords(const CaptureContext& context) {
    const auto record = [](const char* kind, const QString& value) {
        return QByteArray(kind) + ',' + CsvField(OneLine(value)) + '\n';
    };
    QByteArray text = record("program", context.program) + record("saved", context.saved) +
                      record("motor", context.motorType) + record("firmware", context.firmware) +
                      record("axis", context.axis);
    for (const auto& [name, value] : context.settings)
        text += "setting," + CsvField(OneLine(name)) + ',' + CsvField(OneLine(value)) + '\n';
    text += "parameters," + CsvField(context.parametersReadAt) + ',' +
            QByteArray::number(context.parameters.size()) + '\n';
    for (const auto& [address, value] : context.parameters)
        text += "parameter," + CsvField(OneLine(address)) + ',' + CsvField(OneLine(value)) + '\n';
    return text;
}

}  // namespace

// The announced count is the sum of every channel's data size, the number of point lines written
// below, as the reader requires.
bool WritePlotCapture(QIODevice& out, const PlotCapture& capture) {
    QByteArray text = QByteArray(kMagic) + ',' + QByteArray::number(kPlotCaptureVersion) + '.' +
                      QByteArray::number(kPlotCaptureMinor) + '\n';
    text += "title," + CsvField(OneLine(capture.title)) + '\n';
    text += ContextRecords(capture.context);
    qint64 points = 0;
    for (const PlotSeries& channel : capture.channels) {
        text += "channel," + CsvField(PlotAxisName(channel.axis)) + ',' +
                CsvField(OneLine(channel.title)) + '\n';
        points += channel.data->size();
    }
    text += "points," + QByteArray::number(points) + '\n';
    // Written out in pieces of about 1 MiB so a large capture is never held whole as text; a short
    // write returns false at once.
    constexpr qsizetype kFlushBytes = 1 << 20;
    for (qsizetype c = 0; c < capture.channels.size(); ++c) {
        const QByteArray prefix = QByteArray::number(c) + ',';
        const QCPGraphDataContainer& data = *capture.channels[c].data;
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            text += prefix + CsvNumber(it->key) + ',';
            // A NaN value, a gap, becomes an empty y field, which ReadPoints turns back into NaN.
            if (!std::isnan(it->value)) text += CsvNumber(it->value);
            text += '\n';
            if (text.size() >= kFlushBytes) {
                if (out.write(text) != text.size()) return false;
                text.clear();
            }
        }
    }
    text += "end\n";
    return out.write(text) == text.size();
}

// QSaveFile replaces the target only on commit; cancelWriting after a failed write leaves any file
// already at `path` as it was.
QString SavePlotCapture(const QString& path, const PlotCapture& capture) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!WritePlotCapture(file, capture)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

QString ReadPlotCapture(QIODevice& in, PlotCapture& capture, const PlotCaptureLimits& limits) {
    return CaptureReader(in, limits).Read(capture);
}

QString LoadPlotCapture(const QString& path, PlotCapture& capture,
                        const PlotCaptureLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    // Refuses an oversized file before reading any of it; NextLine still counts bytes for devices
    // handed to ReadPlotCapture directly.
    if (file.size() > limits.maxFileBytes)
        return QString("The capture file is too large (%1; at most %2).")
            .arg(SizeText(file.size()), SizeText(limits.maxFileBytes));
    return ReadPlotCapture(file, capture, limits);
}
