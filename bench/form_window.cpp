// The floor of the start-up benchmark: the main window's form, set up on a
// plain QMainWindow exactly as the designer file describes it, with none of
// MainWindow's code, settings, catalogues, link or instrument. The form as
// specified costs this much whatever the program does around it.

#include "app/firstframe.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QMainWindow>

// Only the names the form connects to, empty, so that its connections are
// made as in vrc-panel rather than failing with a warning each.
class FormWindow : public QMainWindow
{
    Q_OBJECT

signals:
    void keyReleased();

public slots:
    void onTabChanged(int) { }
    void addVoltage() { }
    void openSettingsFile() { }
    void saveSettingsFile() { }
    void saveSettingsCalibrator() { }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FormWindow window;
    Ui::MainWindow form;
    form.setupUi(&window);
    window.show();
    FirstFrame::exitAfterFirstFrameIfAsked(&window);
    return app.exec();
}

#include "form_window.moc"
