#include "tests/support/PrintToFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

void PrintToFileWhenAsked(const QString& pdf, bool* seen) {
    QTimer::singleShot(100, [pdf, seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (!dialog) return;
        for (auto* box : dialog->findChildren<QLineEdit*>()) {
            if (box->objectName() == "filename") box->setText(pdf);
        }
        dialog->printer()->setOutputFileName(pdf);
        dialog->accept();
    });
}

std::optional<QStringList> PdfLines(const QString& pdf) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) return std::nullopt;
    QProcess text;
    text.start(pdftotext, {"-layout", pdf, "-"});
    if (!text.waitForFinished(20000) || text.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(text.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
