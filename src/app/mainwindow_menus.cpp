// The Settings and Help menus: the instrument's key lock and sleep timeout,
// the version dialog and the user's guide.
#include "app/mainwindow.h"

#include "app/helpfile.h"
#include "app/qversiondialog.h"
#include "device/calibratorsettings.h"
#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// The slots joined here lack the on_object_signal names that setupUi() connects by itself, so each
// needs its own connect(). A second call would double the connections and send every choice to the
// instrument twice.
void MainWindow::connectOptionMenus()
{
    connect(ui->action_4, &QAction::triggered, this, &MainWindow::onKeyLockOn_triggered);
    connect(ui->action_5, &QAction::triggered, this, &MainWindow::onKeyLockOff_triggered);
    connect(ui->action_6, &QAction::triggered, this, &MainWindow::onSleepOff_triggered);
    connect(ui->action10, &QAction::triggered, this, &MainWindow::onSleep10_triggered);
    connect(ui->action30, &QAction::triggered, this, &MainWindow::onSleep30_triggered);
    connect(ui->action60, &QAction::triggered, this, &MainWindow::onSleep60_triggered);
}

void MainWindow::onKeyLockOn_triggered()
{
    // A checkable action has already changed its own mark when triggered arrives, so only the
    // opposite entry is cleared. setChecked() does not emit triggered, so onKeyLockOff_triggered()
    // does not run in turn.
    ui->action_5->setChecked(false);
    m_calibrator->setKeyLock(true);
}

void MainWindow::onKeyLockOff_triggered()
{
    ui->action_4->setChecked(false);
    m_calibrator->setKeyLock(false);
}

// The chosen entry toggles its own mark; the others lose theirs.
void MainWindow::chooseSleep(QAction *chosen, int minutes)
{
    for (QAction *entry : {ui->action_6, ui->action10, ui->action30, ui->action60})
        if (entry != chosen)
            entry->setChecked(false);
    m_calibrator->setSleepTimeout(minutes);
}

void MainWindow::onSleepOff_triggered()
{
    // Zero minutes stands for no sleep, and syncOptionMenus() shows a stored 0 as this same entry.
    chooseSleep(ui->action_6, 0);
}

void MainWindow::onSleep10_triggered()
{
    chooseSleep(ui->action10, 10);
}

void MainWindow::onSleep30_triggered()
{
    chooseSleep(ui->action30, 30);
}

void MainWindow::onSleep60_triggered()
{
    chooseSleep(ui->action60, 60);
}

// Sets the marks from the settings image. As setChecked() does not emit triggered, nothing is
// written back to the instrument. m_calibrator must be set.
void MainWindow::syncOptionMenus()
{
    const unsigned char *image = m_calibrator->settingsImage();
    const bool locked = image[ImageLayout::KeyLock] != 0;
    ui->action_4->setChecked(locked);
    ui->action_5->setChecked(!locked);
    const int minutes = image[ImageLayout::SleepMinutes];
    ui->action10->setChecked(minutes == 10);
    ui->action30->setChecked(minutes == 30);
    ui->action60->setChecked(minutes == 60);
    // A timeout without an entry of its own falls here, so exactly one of the four is marked: 30
    // marks action30, while 0 or 45 marks action_6.
    ui->action_6->setChecked(minutes != 10 && minutes != 30 && minutes != 60);
}

void MainWindow::on_action_showVersion_triggered()
{
    const QString none = QStringLiteral("-");
    QVersionDialog *dialog = versionDialog();
    if (m_calibrator && m_calibrator->isConnected())
        dialog->setInfo(versionText(m_calibrator->firmwareVersion()),
                        QString::number(m_calibrator->serialNumber()),
                        deviceTypeDesignation(m_calibrator->deviceType()));
    else
        dialog->setInfo(none, none, none);
    // Modality takes effect only if set before the dialog is shown. show() returns at once, unlike
    // exec().
    dialog->setModal(true);
    dialog->show();
}

// Returns the first guide found in the folder, or an empty string. For English the order is
// help_en.pdf, help.pdf, help_ru.pdf; any other language value starts with help_ru.pdf.
QString helpFilePath(const QString &folder, int language)
{
    const bool english = language == MainWindow::English;
    // A guide in the other language still helps more than none.
    const char *const names[] = {english ? "help_en.pdf" : "help_ru.pdf", "help.pdf",
                                 english ? "help_ru.pdf" : "help_en.pdf"};
    const QDir dir(folder);
    for (const char *name : names) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void MainWindow::on_action_help_triggered()
{
    const QString path = helpFilePath(QCoreApplication::applicationDirPath(), language());
    // A URL made from the local path keeps any character of the folder's name.
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
