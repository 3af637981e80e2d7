#pragma once

#include <QLineEdit>

// The entry field of a resistance: Return or Enter adds what was typed.
class QMyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void addNewResistance();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
