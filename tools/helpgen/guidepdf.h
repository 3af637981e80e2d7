#pragma once

#include <QImage>
#include <QMap>
#include <QString>

// One guide: its Markdown text, the pictures it names, and the words of its
// page footer.
struct Guide
{
    QString markdown;
    QMap<QString, QImage> images;
    QString title; // the document title and the footer's left side
    // The widest picture fills the text width; the others keep its scale, so
    // that a dialog looks as large beside the window as it does on screen.
    int referenceWidth = 0;
};

// Writes the guide as an A4 PDF with numbered pages; false with the reason
// when the file could not be written. The page count goes to `pages`.
bool writeGuidePdf(const Guide &guide, const QString &path, int *pages, QString *error);
