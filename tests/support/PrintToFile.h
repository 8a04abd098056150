#pragma once
// Printing in tests: the system's print dialog answered the way a user who
// prints to a PDF file answers it, and the text of that file read back.

#include <QString>
#include <QStringList>
#include <optional>

// The next print dialog to open (within the event loop) gets `pdf` as its
// output file and is accepted; `seen` tells whether one opened.
void PrintToFileWhenAsked(const QString& pdf, bool* seen);

// The lines of a PDF's text (pdftotext -layout), blank lines left out;
// nullopt when pdftotext is missing or fails.
std::optional<QStringList> PdfLines(const QString& pdf);
