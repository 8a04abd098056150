#pragma once
// The text of a printed PDF, line by line as laid out on the page, so a test
// can check what was printed rather than that some file was written.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The non-empty lines of `pdf`; empty with `error` set when they cannot be read.
inline QStringList PdfLines(const QString& pdf, QString* error) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        *error = "pdftotext is missing: install poppler-utils (scripts/setup)";
        return {};
    }
    QProcess text;
    text.start(pdftotext, {"-layout", pdf, "-"});
    if (!text.waitForFinished(60000) || text.exitCode() != 0) {
        *error = "pdftotext failed on " + pdf + ": " + text.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(text.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The lines of `pdf` that start (after blanks) with `prefix`, blanks simplified.
inline QStringList PdfLinesStartingWith(const QString& pdf, const QString& prefix, QString* error) {
    QStringList picked;
    for (const QString& line : PdfLines(pdf, error))
        if (line.trimmed().startsWith(prefix)) picked << line.simplified();
    return picked;
}
