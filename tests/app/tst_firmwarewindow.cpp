#include "firmwarefiles.h"
#include "testmain.h"
#include "windowrig.h"

#include "firmware/qfwupdatedialog.h"
#include "ui_fwupdate.h"

#include <QTemporaryDir>
#include <QTest>

// The firmware dialog as the main window holds it.
class TestFirmwareWindow : public QObject
{
    Q_OBJECT
private slots:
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
        w.rig.instrument.powerUpInUpdateMode();
        QVERIFY(w.connect());
        QFWUpdateDialog *dialog = w.window.firmwareDialog();
        QVERIFY(dialog->isVisible());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.vfw"));
        QVERIFY(FirmwareFiles::save(path, FirmwareFiles::sound(264, firmwarePayload(200))));
        w.rig.prompts.fileNames = QStringList {path};
        QTest::mouseClick(dialog->form()->browseBtn, Qt::LeftButton);
        w.rig.prompts.shown.clear();

        // The user closes the window while the third chunk is on its way.
        int chunks = 0;
        LinkPauses pauses = w.rig.link.pauses();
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
            QCOMPARE(w.rig.transport.sent(10).size(), 3);
            QVERIFY(w.rig.transport.sent(12).isEmpty());
            QCOMPARE(w.rig.prompts.shown.size(), 1);
        } else {
            QCOMPARE(w.rig.transport.sent(12).size(), 1);
            QCOMPARE(w.rig.prompts.shown.last().title, QStringLiteral("Update."));
        }
    }
};

VRC_TEST(TestFirmwareWindow)
#include "tst_firmwarewindow.moc"
