#pragma once

#include <QString>

// The user's guide that Help opens from `folder` for the interface language
// (MainWindow::Language): the guide in that language, else help.pdf, else the
// guide in the other language; empty when there is none.
QString helpFilePath(const QString &folder, int language);
