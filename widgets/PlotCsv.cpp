/*
 * Writes a plot's channels as a CSV file and splits CSV lines back into fields. SavePlotCsv opens
 * a QSaveFile and hands it to WritePlotCsv, which writes a UTF-8 header row of channel titles and
 * then one row per distinct x, merged across channels. Rows are buffered and flushed about every
 * megabyte. The target file is replaced only when everything was written. SplitCsvLine reads one
 * line back, including quoted fields with doubled quotes.
 */
#include "widgets/PlotCsv.h"

#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <vector>

#include "protocol/CsvText.h"

// QByteArray::number does not use the locale, so the decimal separator is always a point; the
// shortest form reads back to the same double.
QByteArray CsvNumber(double value) {
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray CsvField(const QString& text) {
    return QByteArray::fromStdString(CsvText(text.toUtf8().toStdString()));
}

// Example: a,"b,""c""" gives the fields a and b,"c. A comma inside quotes stays in the field, and
// a doubled quote inside quotes becomes one quote. An empty line gives one empty field.
QList<QByteArray> SplitCsvLine(const QByteArray& line) {
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

bool WritePlotCsv(QIODevice& out, const PlotSeriesList& channels) {
    // A UTF-8 byte order mark comes first, then the x column's header.
    QByteArray buffer = "\xEF\xBB\xBFx";
    for (const PlotSeries& channel : channels) buffer += ',' + CsvField(channel.title);
    buffer += "\r\n";

    // Merge the channels by x, one entry of each channel at most per row.
    std::vector<QCPGraphDataContainer::const_iterator> next, end;
    for (const PlotSeries& channel : channels) {
        next.push_back(channel.data->constBegin());
        end.push_back(channel.data->constEnd());
    }
    constexpr qsizetype kFlushBytes = 1 << 20;
    for (;;) {
        // Infinity means no channel has an entry left; the loop then ends.
        double x = std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < next.size(); ++c)
            if (next[c] != end[c]) x = std::min(x, next[c]->key);
        if (std::isinf(x)) break;
        buffer += CsvNumber(x);
        for (std::size_t c = 0; c < next.size(); ++c) {
            buffer += ',';
            // A channel with no entry at this x gets an empty cell and keeps its place. Example:
            // channel 0 at x 0 and 1, channel 1 only at x 1, gives the rows "0,v," and "1,v,w".
            if (next[c] == end[c] || next[c]->key != x) continue;
            // A NaN gap is written as an empty cell, but its entry is still used up.
            if (!std::isnan(next[c]->value)) buffer += CsvNumber(next[c]->value);
            ++next[c];
        }
        buffer += "\r\n";
        if (buffer.size() >= kFlushBytes) {
            if (out.write(buffer) != buffer.size()) return false;
            buffer.clear();
        }
    }
    return out.write(buffer) == buffer.size();
}

QString SavePlotCsv(const QString& path, const PlotSeriesList& channels) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!WritePlotCsv(file, channels)) {
        // The error is read before cancelWriting, and cancelling keeps the earlier file as it was.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}
