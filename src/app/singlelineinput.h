#pragma once

#include <QValidator>

class QLineEdit;

// A field of the record is one line: a line break or a tab typed or pasted
// into it would split a row of the CSV, the list or the report.
namespace SingleLineInput {

// `text` with each CR, LF and TAB as a space.
QString cleaned(QString text);

// Makes `edit` turn them into spaces as they arrive, the cursor kept.
void apply(QLineEdit *edit);

} // namespace SingleLineInput

class SingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
