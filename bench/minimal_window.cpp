// The baseline of the start-up benchmark: the least a Qt Widgets program does
// to put a window of vrc-panel's size on screen with one line of text in it.
// Every real window draws text, and the first text pays for initialising the
// fonts (about 12 ms and 4 MB here), so an empty window would be no fair
// baseline. Links Qt only.

#include "app/firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    // MainWindow's fixed size in mainwindow.ui.
    window.resize(849, 531);
    QLabel text(QStringLiteral("VRC"), &window);
    text.move(10, 10);
    window.show();
    FirstFrame::exitAfterFirstFrameIfAsked(&window);
    return app.exec();
}
