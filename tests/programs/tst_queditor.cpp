/*
 * Checks a voltage entry line that accepts whole numbers from 0 to 5000. The validator is called
 * directly for single texts, and keys are then sent to the field to see what text and voltage
 * remain. A decimal separator may end the text but no digit may follow it, and finishing the edit
 * removes it. Further tests cover setting the voltage from code, the change signal, and a removal
 * that is announced only after the user confirms it.
 */
#include "defaultlocale.h"
#include "programs/queditor.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

class TestQUEditor : public QObject
{
    Q_OBJECT

    DefaultLocale m_english {QLocale(QLocale::English, QLocale::UnitedStates)};

private slots:
    // False in the refused column means only that the text may stand in the field, not that it is
    // finished. A trailing or lone separator is let through for that reason, while a digit after
    // it is refused. In "5001," the number before the comma is still held to the limit.
    void validator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("5000") << "5000" << false;
        QTest::newRow("5001") << "5001" << true;
        QTest::newRow("9999") << "9999" << true;
        QTest::newRow("50000") << "50000" << true;
        QTest::newRow("minus sign") << "-" << true;
        QTest::newRow("negative") << "-5" << true;
        QTest::newRow("letter") << "5a" << true;
        QTest::newRow("decimal") << "5.5" << true;
        QTest::newRow("comma and digits") << "1,000" << true;
        QTest::newRow("trailing comma") << "1000," << false;
        QTest::newRow("trailing point") << "1000." << false;
        QTest::newRow("comma alone") << "," << false;
        QTest::newRow("two separators") << "5,," << true;
        QTest::newRow("above 5000 with a comma") << "5001," << true;
        QTest::newRow("blank") << "1 000" << true;
    }

    void validator()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QUEditor line;
        int at = 0;
        // validate takes the text and the cursor position by non-const reference, so both have to
        // be local variables. Comparing with Invalid puts Intermediate and Acceptable together as
        // not refused.
        QCOMPARE(line.valueField()->validator()->validate(text, at) == QValidator::Invalid,
                 refused);
    }

    void typingIsFiltered_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("voltage");
        QTest::newRow("plain") << "2500"
                               << "2500" << 2500;
        // 600 is accepted, but one more zero would make 6000, so the last key is lost and the
        // voltage stays at 600.
        QTest::newRow("above 5000") << "6000"
                                    << "600" << 600;
        QTest::newRow("fifth digit") << "50000"
                                     << "5000" << 5000;
        // A separator stays in sight and no digit may follow it: a refused
        // comma once let 1,000 V become 1000 V.
        QTest::newRow("comma then digits") << "1,000"
                                           << "1," << 1;
        QTest::newRow("2,5") << "2,5"
                             << "2," << 2;
        QTest::newRow("point then digits") << "2.5"
                                           << "2." << 2;
        // With no digit before the separator the voltage reads as 0, and the 5 is refused like any
        // digit after a separator.
        QTest::newRow("comma first") << ",5"
                                     << "," << 0;
        QTest::newRow("5000,0") << "5000,0"
                                << "5000," << 5000;
        // Refused keys do not stop the later ones: of the five typed, 1 and 0 remain.
        QTest::newRow("minus and letters") << "-1a0x"
                                           << "10" << 10;
    }

    void typingIsFiltered()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, voltage);
        QUEditor line;
        QTest::keyClicks(line.valueField(), keys);
        QCOMPARE(line.valueField()->text(), text);
        QCOMPARE(line.voltage(), voltage);
    }

    // Leaving the field, or Return, drops a separator no fraction followed.
    void separatorDroppedWhenDone()
    {
        QUEditor line;
        QSignalSpy finished(line.valueField(), &QLineEdit::editingFinished);
        QTest::keyClicks(line.valueField(), QStringLiteral("2,5"));
        // The field holds "2," here. The validator lets it stand but does not accept it as
        // finished.
        QVERIFY(!line.valueField()->hasAcceptableInput());
        QTest::keyClick(line.valueField(), Qt::Key_Return);
        QCOMPARE(line.valueField()->text(), QStringLiteral("2"));
        QCOMPARE(line.voltage(), 2);
        // On Return, QLineEdit emits editingFinished only if the text is acceptable or can be
        // fixed up. One signal therefore shows that the comma was dropped as part of finishing the
        // edit.
        QCOMPARE(finished.size(), 1);
    }

    void setVoltage()
    {
        QUEditor line;
        QCOMPARE(line.voltage(), 0);
        // Setting 0 writes nothing: an empty field stays empty here, and the 750 set below
        // survives a second 0. An empty field itself reads as 0.
        line.setVoltage(0);
        QCOMPARE(line.valueField()->text(), QString());
        line.setVoltage(750);
        QCOMPARE(line.valueField()->text(), QStringLiteral("750"));
        QCOMPARE(line.voltage(), 750);
        line.setVoltage(0);
        QCOMPARE(line.valueField()->text(), QStringLiteral("750"));
    }

    // The signal carries the text after each change, whether it came from a key or from
    // setVoltage. Setting 3000 over 12 gives a single signal, with no empty text in between, and
    // Backspace then gives 300.
    void voltageChangedOnEveryChange()
    {
        QUEditor line;
        QSignalSpy changed(&line, &QUEditor::voltageChanged);
        QTest::keyClicks(line.valueField(), QStringLiteral("12"));
        line.setVoltage(3000);
        QTest::keyClick(line.valueField(), Qt::Key_Backspace);
        QStringList texts;
        for (const QList<QVariant> &arguments : changed)
            texts.append(arguments.at(0).toString());
        QCOMPARE(texts, (QStringList {"1", "12", "3000", "300"}));
    }

    void removeAsksFirst()
    {
        ScriptedPrompts prompts;
        // The answers are used up in order: the first click is declined and the second confirmed.
        prompts.answers = {false, true};
        QUEditor line;
        QSignalSpy removed(&line, &QUEditor::removeThisVoltageClicked);

        QTest::mouseClick(line.removeButton(), Qt::LeftButton);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QStringLiteral("confirm"));
        QCOMPARE(prompts.shown[0].title, QStringLiteral("Удаление"));
        QCOMPARE(prompts.shown[0].text,
                 QStringLiteral("Удалить подпрограмму для данного напряжения?"));
        // The question was asked but declined, so no removal may be announced.
        QCOMPARE(removed.size(), 0);

        QTest::mouseClick(line.removeButton(), Qt::LeftButton);
        QCOMPARE(prompts.shown.size(), 2);
        QCOMPARE(removed.size(), 1);
        // The signal names the line that sent it, so a receiver holding several lines knows which
        // one to remove.
        QCOMPARE(removed.at(0).at(0).value<QUEditor *>(), &line);
    }
};

VRC_TEST(TestQUEditor)
#include "tst_queditor.moc"
