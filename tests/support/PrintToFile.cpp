/*
 * Arms a one-shot 100 ms timer that, if a print dialog is the active modal widget, points its file
 * box and printer at pdf and accepts it.
 */
#include "tests/support/PrintToFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

void PrintToFileWhenAsked(const QString& pdf, bool* seen) {
    QTimer::singleShot(100, [pdf, seen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (!dialog) return;
        for (auto* box : dialog->findChildren<QLineEdit*>()) {
            if (box->objectName() == "filename") box->setText(pdf);
        }
        // The printer gets the file name directly as well, so output does not depend on a box
        // named filename existing.
        dialog->printer()->setOutputFileName(pdf);
        dialog->accept();
    });
}
