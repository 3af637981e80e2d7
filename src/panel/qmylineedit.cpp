/*
 * Signals an entry on the main or keypad Enter key, after the base class has handled the key press
 * itself.
 */
#include "panel/qmylineedit.h"

#include <QKeyEvent>

void QMyLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit addNewResistance();
}

void QMyLineEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // The field opens ready for typing.
    setFocus(Qt::OtherFocusReason);
}
