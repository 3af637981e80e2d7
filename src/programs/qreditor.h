#pragma once

#include <QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMyLineEdit;
class QPushButton;

// One resistance row: the typed value, its range (kOhm to TOhm) and the
// buttons that add a row after it or remove it. Numbered rows are the
// calibration coefficients, without buttons.
class QREditor : public QWidget
{
    Q_OBJECT

public:
    static const QColor InvalidColor;

    QREditor(QWidget *parent, int number, bool validating);

    // A value set here reads back exactly until the user changes the text or
    // the range (or another value is set); the six digits shown may round it.
    void setValue10k(int value10k);
    int value10k() const;
    void setValueKOhm(unsigned kOhm);
    quint64 valueKOhm() const;
    void setRange(int range);
    int range() const;
    bool isValid() const { return m_valid; }
    void setValid() { m_valid = true; }
    void setInputEnabled(bool on);
    bool fitsRange(const QString &text) const;
    bool isAcceptable(const QString &text) const;

    QString text() const;
    QMyLineEdit *valueField() const { return m_value; }
    QComboBox *rangeSelector() const { return m_range; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QLabel *label() const { return m_label; }
    // The colour a range shows in, or an invalid colour for another index.
    static QColor rangeColor(int range);

signals:
    void addNextResistanceClicked(QREditor *r);
    void removeThisResistanceClicked(QREditor *r);

public slots:
    void setAddToolTip(const QString &text);
    void setRemoveToolTip(const QString &text);
    void onAddButton();
    void onRemoveButton();
    void textChanged(const QString &text);
    void rangeChanged(int index);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void fitWidths();
    void showValue(int range, double number, quint64 kOhm);
    void colourSelector(int range);
    bool holdsSetValue() const;
    void forgetChangedValue();

    // The value of the last set, with the text and range it was shown in.
    struct SetValue
    {
        quint64 kOhm;
        QString text;
        int range;
    };

    QMyLineEdit *m_value;
    QComboBox *m_range;
    QPushButton *m_add;
    QPushButton *m_remove;
    QHBoxLayout *m_layout;
    QLabel *m_label;
    QString m_lastText;
    std::optional<SetValue> m_set;
    int m_minimumSelectorWidth;
    bool m_numbered = false;
    bool m_valid = false;
    bool m_validating = false;
};
