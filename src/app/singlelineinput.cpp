#include "app/singlelineinput.h"

#include <QLineEdit>

QString SingleLineInput::cleaned(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return text;
}

void SingleLineInput::apply(QLineEdit *edit)
{
    edit->setValidator(new SingleLineValidator(edit));
}

QValidator::State SingleLineValidator::validate(QString &input, int &) const
{
    // Replaced one for one, so the cursor stays where it was.
    input = SingleLineInput::cleaned(input);
    return Acceptable;
}
