// The front panel's keys: their start-up faces and the PC keyboard.
#include "app/mainwindow.h"

#include "panel/qmybutton.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace Faces;

namespace {
// The panel key that a PC key presses, or KeyCount for none.
Key panelKeyFor(int pcKey)
{
    // Several PC keys may share one panel key. KeyCount is no valid index into panelKeys(), so the
    // caller must test for it first.
    switch (pcKey) {
    case Qt::Key_0:
    case Qt::Key_Escape:
        return Key0;
    case Qt::Key_1:
        return Key1;
    case Qt::Key_2:
        return Key2;
    case Qt::Key_3:
        return Key3;
    case Qt::Key_4:
        return Key4;
    case Qt::Key_5:
        return Key5;
    case Qt::Key_6:
        return Key6;
    case Qt::Key_7:
        return Key7;
    case Qt::Key_8:
        return Key8;
    case Qt::Key_9:
        return Key9;
    case Qt::Key_Comma:
    case Qt::Key_Period:
        return KeyComma;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyStart;
    case Qt::Key_Left:
    case Qt::Key_F1:
        return KeyM;
    case Qt::Key_Right:
    case Qt::Key_F2:
        return KeyG;
    case Qt::Key_Up:
    case Qt::Key_F3:
        return KeyT;
    case Qt::Key_Down:
    case Qt::Key_Shift:
        return KeyShift;
    default:
        return KeyCount;
    }
}
} // namespace

void MainWindow::applyInitialFaces()
{
    apply(panelKeys(), initialFaces(), "MainWindow");
}

void MainWindow::retranslateFaces()
{
    apply(panelKeys(), languageFaces(), "MainWindow");
}

void MainWindow::onSetProgrammMode(bool)
{
    apply(panelKeys(), digitKeyFaces(), "MainWindow");
}

// A held key counts as one press, since its auto-repeats are dropped here.
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Digits typed on other pages must not reach the instrument.
    if (!ui->tab_1->isVisible() || event->isAutoRepeat())
        return;
    const Key key = panelKeyFor(event->key());
    if (key != KeyCount)
        panelKeys()[key]->simulateButtonPress();
}

// The signal does not say which key went up; a listener learns only that one did.
void MainWindow::keyReleaseEvent(QKeyEvent *)
{
    if (ui->tab_1->isVisible())
        emit keyReleased();
}

// A focused tab bar uses the arrow keys to change tabs. While the manual page shows, its key
// events are taken here, so that Left presses KeyM instead of moving between pages.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->tabs->tabBar() && ui->tab_1->isVisible()) {
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            // Returning true keeps the event from the tab bar, which would otherwise act on the
            // same key as well.
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keyReleaseEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
