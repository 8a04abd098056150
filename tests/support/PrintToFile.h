#pragma once
// Printing in tests: the system's print dialog answered the way a user who
// prints to a PDF file answers it (tests/support/PdfText.h reads it back).

#include <QString>

// The next print dialog to open (within the event loop) gets `pdf` as its
// output file and is accepted; `seen` tells whether one opened.
void PrintToFileWhenAsked(const QString& pdf, bool* seen);
