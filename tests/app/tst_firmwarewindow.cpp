/*
 * Drives the firmware dialog through a real main window, with the instrument, the link and the
 * user's answers played by the test rig. One test follows the menu and a language switch, one
 * closes the window in the middle of a transfer, and one measures the form with each hint text.
 * The transfer runs inside the click on the apply button, so whatever should happen during it has
 * to be arranged before that click.
 */
#include "firmwarefiles.h"
#include "testmain.h"
#include "windowrig.h"

#include "firmware/firmwarefile.h"
#include "firmware/qfwupdatedialog.h"
#include "ui_fwupdate.h"

#include <QTemporaryDir>
#include <QTest>

// The firmware dialog as the main window holds it.
class TestFirmwareWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and data row, so no stored setting carries over from the one before.
    void init() { userSettings().clear(); }

    void menuShowsTheDialogInTheChosenLanguage()
    {
        Window w;
        QVERIFY(w.connect());
        QFWUpdateDialog *dialog = w.window.firmwareDialog();
        QVERIFY(!dialog->isVisible());
        w.ui()->fwUpdateOpenAction->trigger();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Обновление микропрограммы ЖВ"));

        // The dialog is already open here, so its texts must change in place and not only when it
        // is next shown.
        w.window.onLangEng_triggered();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("VRC firmware update"));
        QCOMPARE(dialog->form()->label->text(), QStringLiteral("Locate the update file:"));
        QCOMPARE(dialog->form()->hint->text(), QStringLiteral("Locate the update"));
    }

    void closingDuringATransferAsksFirst_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("stay") << false;
        QTest::newRow("quit") << true;
    }

    void closingDuringATransferAsksFirst()
    {
        QFETCH(bool, quit);
        Window w(1, Window::SourceTexts);
        // In update mode the connection alone brings the dialog up; the menu is not touched in
        // this test.
        w.rig.instrument.powerUpInUpdateMode();
        QVERIFY(w.connect());
        QFWUpdateDialog *dialog = w.window.firmwareDialog();
        QVERIFY(dialog->isVisible());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.vfw"));
        QVERIFY(FirmwareFiles::save(path, FirmwareFiles::sound(264, firmwarePayload(200))));
        // The scripted answer to the file prompt that the browse button opens.
        w.rig.prompts.fileNames = QStringList {path};
        QTest::mouseClick(dialog->form()->browseBtn, Qt::LeftButton);
        // Drops anything choosing the file has shown, so that the first prompt checked below
        // belongs to the closing.
        w.rig.prompts.shown.clear();

        // The user closes the window while the third chunk is on its way.
        int chunks = 0;
        LinkPauses pauses = w.rig.link.pauses();
        // The link calls this in place of a real wait, from within the transfer. That makes the
        // moment of closing exact, with no timer involved.
        pauses.wait = [&](std::chrono::milliseconds) {
            if (++chunks == 3)
                w.window.close();
        };
        w.rig.link.setPauses(pauses);
        w.rig.prompts.answers = {quit};
        QTest::mouseClick(dialog->form()->applyBtn, Qt::LeftButton);

        QCOMPARE(w.rig.prompts.shown.first().kind, QStringLiteral("confirm"));
        QCOMPARE(w.rig.prompts.shown.first().title, QStringLiteral("Firmware update"));
        QCOMPARE(w.window.isVisible(), !quit);
        QVERIFY(!dialog->isTransferring());
        if (quit) {
            // Quitting on the third wait leaves three messages of code 10 and none of code 12.
            // Staying lets the transfer run on until its one message of code 12 has gone out.
            QCOMPARE(w.rig.transport.sent(10).size(), 3);
            QVERIFY(w.rig.transport.sent(12).isEmpty());
            // The question was the only prompt: an abandoned transfer reports neither success nor
            // an error.
            QCOMPARE(w.rig.prompts.shown.size(), 1);
        } else {
            QCOMPARE(w.rig.transport.sent(12).size(), 1);
            QCOMPARE(w.rig.prompts.shown.last().title, QStringLiteral("Update."));
        }
    }

    // Every text the hint shows fits its two lines in both languages, and
    // nothing else in the fixed form moves or shrinks for it.
    void hintFitsWithoutMovingTheForm_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Russian") << false;
        QTest::newRow("English") << true;
    }

    void hintFitsWithoutMovingTheForm()
    {
        QFETCH(bool, english);
        using FirmwareFile::Problem;
        Window w;
        if (english)
            w.window.onLangEng_triggered();
        QFWUpdateDialog *dialog = w.window.firmwareDialog();
        dialog->show();
        Ui::fwupdate *f = dialog->form();
        // Everything in the form but the hint itself; these are the widgets that must keep their
        // places.
        const QList<QWidget *> others {f->label,   f->lineEdit, f->browseBtn,
                                       f->label_2, f->label_5,  f->label_3,
                                       f->label_4, f->applyBtn, f->cancelBtn};
        const auto geometries = [&] {
            // Setting a text only schedules a new layout. Activating it here applies the change at
            // once, or the rectangles read would still be the old ones.
            f->verticalLayout->activate();
            QList<QRect> rects;
            for (QWidget *widget : others)
                rects.append(widget->geometry());
            return rects;
        };
        const QList<QRect> before = geometries();
        // The starting point must be sound too: a widget already squeezed below its size hint
        // would otherwise pass as unmoved.
        for (QWidget *widget : others)
            QVERIFY2(widget->height() >= widget->sizeHint().height(),
                     qPrintable(widget->objectName()));

        // Looks the texts up in the dialog's own context, so they come out in the language the
        // window has just installed.
        const auto tr = [](const char *text) {
            return QCoreApplication::translate("QFWUpdateDialog", text);
        };
        // Starts with the text the form shows by itself. The progress line is filled with 99 and
        // 999 to measure it with two- and three-digit numbers.
        QStringList hints {f->hint->text(),
                           tr("Ready for updating."),
                           tr("Disconnect the VRC"),
                           tr("Connect the VRC back."),
                           tr("Updating... %1% (about %2 min left)").arg(99).arg(999),
                           tr("Update error. Please check connection and retry."),
                           tr("Update finished.")};
        // These hints hold a line break, so the heading and the reason must each fit on a single
        // line.
        for (Problem problem :
             {Problem::NotFound, Problem::NotRegular, Problem::CannotRead, Problem::TooLarge,
              Problem::TooShort, Problem::WrongSignature, Problem::EmptyPayload, Problem::WrongSum})
            hints.append(tr("Firmware file damaged.") + QLatin1Char('\n')
                         + FirmwareFile::problemText(problem));
        // Guards the test itself: the heading equals its source text only in the English row. Were
        // the Russian translation not in use, that row would measure English texts and prove
        // nothing.
        QCOMPARE(hints.last().section(QLatin1Char('\n'), 0, 0) == "Firmware file damaged.",
                 english);

        const int twoLines = 2 * f->hint->fontMetrics().lineSpacing();
        for (const QString &hint : std::as_const(hints)) {
            f->hint->setText(hint);
            QCOMPARE(geometries(), before);
            QCOMPARE(f->hint->height(), twoLines);
            // The label's height stays at two lines whatever it holds, so a text wrapping to a
            // third line shows only in the height it asks for.
            QVERIFY2(f->hint->heightForWidth(f->hint->width()) <= twoLines, qPrintable(hint));
        }
    }
};

VRC_TEST(TestFirmwareWindow)
#include "tst_firmwarewindow.moc"
