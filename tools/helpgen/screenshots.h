#pragma once

#include "app/mainwindow.h"

#include <QImage>
#include <QMap>
#include <QString>

// The window on the simulated instrument in one language, by the names the
// guides use: panel.png, recording.png, programming.png, service.png and
// firmware.png. False with the reason when a scene could not be set up.
bool takeScreenshots(MainWindow::Language language, const QString &firmwareFile,
                     QMap<QString, QImage> *shots, QString *error);
