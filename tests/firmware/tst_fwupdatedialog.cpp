#include "firmware/qfwupdatedialog.h"
#include "firmwarefiles.h"
#include "simrig.h"
#include "testmain.h"
#include "ui_fwupdate.h"

#include <QTemporaryDir>
#include <QTest>

using Direction = SimulatedTransport::Direction;

namespace {

// The dialog on the real link over the simulated bus, with files in a
// temporary folder.
struct DialogRig
{
    DialogRig() { dialog.setCalibrator(&rig.link); }

    Ui::fwupdate *ui() const { return dialog.form(); }
    QString hint() const { return ui()->hint->text(); }

    QString save(const QByteArray &bytes, const QString &name = QStringLiteral("update.vfw"))
    {
        const QString path = dir.filePath(name);
        return FirmwareFiles::save(path, bytes) ? path : QString();
    }
    // Picks `path` in the file dialog (none: cancelled); true when the dialog
    // asked for the file as it should.
    bool choose(const QString &path)
    {
        rig.prompts.fileNames = QStringList {path};
        QTest::mouseClick(ui()->browseBtn, Qt::LeftButton);
        if (rig.prompts.shown.isEmpty())
            return false;
        const ScriptedPrompts::Shown asked = rig.prompts.shown.takeLast();
        return asked.kind == QLatin1String("openFileName")
            && asked.title == QLatin1String("Select update file");
    }
    // Connects the instrument in update mode with a sound file chosen.
    bool readyInUpdateMode(const QByteArray &payload)
    {
        rig.instrument.powerUpInUpdateMode();
        if (!rig.connectInstrument())
            return false;
        return choose(save(FirmwareFiles::sound(264, payload))) && ui()->applyBtn->isEnabled();
    }
    // What the instrument installed: the payload up to its last 32-byte chunk.
    static QByteArray installed(const QByteArray &payload)
    {
        return (payload + QByteArray(31, '\0')).left((payload.size() + 31) / 32 * 32);
    }

    SimRig rig;
    QFWUpdateDialog dialog {nullptr};
    QTemporaryDir dir;
};

} // namespace

class TestFwUpdateDialog : public QObject
{
    Q_OBJECT
private slots:
    void formIsFixed()
    {
        DialogRig d;
        QCOMPARE(d.dialog.size(), QSize(396, 192));
        QCOMPARE(d.dialog.minimumSize(), d.dialog.maximumSize());
        QCOMPARE(d.dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(d.ui()->lineEdit->isReadOnly());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        QCOMPARE(d.hint(), QStringLiteral("Укажите путь к файлу"));
    }

    void choosingAFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("hint");
        const QByteArray file = FirmwareFiles::sound(105, firmwarePayload(70));
        QTest::newRow("sound") << file << true << "1.05"
                               << "Ready for updating.";
        QTest::newRow("15 bytes") << file.left(15) << false << "-"
                                  << "Firmware file damaged.";
        QTest::newRow("checksum off by one")
            << FirmwareFiles::withChecksumOffBy(file, 1) << false << "-"
            << "Firmware file damaged.";
    }

    void choosingAFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, applies);
        QFETCH(QString, newVersion);
        QFETCH(QString, hint);
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        QCOMPARE(d.ui()->label_5->text(), QStringLiteral("-"));

        // A sound file first, so that a damaged one must also take back what it showed.
        QVERIFY(d.choose(
            d.save(FirmwareFiles::sound(300, firmwarePayload(40)), QStringLiteral("a.vfw"))));
        const QString path = d.save(file);
        QVERIFY(d.choose(path));
        QCOMPARE(d.ui()->applyBtn->isEnabled(), applies);
        QCOMPARE(d.ui()->label_4->text(), newVersion);
        QCOMPARE(d.hint(), hint);
        QCOMPARE(d.ui()->label_5->text(), QStringLiteral("2.63"));
        QCOMPARE(d.ui()->lineEdit->text(), QDir::toNativeSeparators(path));

        // Cancelling the file dialog changes nothing.
        QVERIFY(d.choose(QString()));
        QCOMPARE(d.ui()->lineEdit->text(), QDir::toNativeSeparators(path));
        QCOMPARE(d.hint(), hint);
        QVERIFY(d.rig.prompts.shown.isEmpty());
    }

    void applyInNormalModeWaitsForTheUpdateMode()
    {
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        const QByteArray payload = firmwarePayload(100);
        QVERIFY(d.choose(d.save(FirmwareFiles::sound(264, payload))));
        d.dialog.show();
        d.rig.transport.clearLog();

        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.transport.sent(9), QList<QByteArray> {bytes({9, 1, 0, 0, 0, 0, 0})});
        QCOMPARE(d.hint(), QStringLiteral("Disconnect the VRC"));
        QVERIFY(!d.ui()->applyBtn->isEnabled());

        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        QCOMPARE(d.hint(), QStringLiteral("Connect the VRC back."));

        // The transfer runs inside the connection; Cancel stays off meanwhile.
        QList<bool> cancelEnabled;
        QStringList hints;
        LinkPauses pauses = d.rig.link.pauses();
        pauses.wait = [&](std::chrono::milliseconds) {
            cancelEnabled.append(d.ui()->cancelBtn->isEnabled());
            hints.append(d.hint());
        };
        d.rig.link.setPauses(pauses);
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        QVERIFY(d.rig.link.isUpdateMode());
        QCOMPARE(cancelEnabled, QList<bool>(4 + 8, false));
        QCOMPARE(hints.mid(1, 4),
                 (QStringList {"Updating... 32%", "Updating... 64%", "Updating... 96%",
                               "Updating... 100%"}));

        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
        QCOMPARE(d.hint(), QStringLiteral("Update finished."));
        QVERIFY(d.ui()->cancelBtn->isEnabled());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        QCOMPARE(d.rig.prompts.shown[0].kind, QStringLiteral("information"));
        QCOMPARE(d.rig.prompts.shown[0].title, QStringLiteral("Update."));
        QCOMPARE(d.rig.prompts.shown[0].text,
                 QStringLiteral("Update finished. Please disconnect and power off the VRC."));
        QCOMPARE(d.dialog.takeVersionToVerify(), std::optional<std::uint32_t>(264));
        QCOMPARE(d.dialog.takeVersionToVerify(), std::nullopt);
    }

    void instrumentInUpdateModeBringsTheDialogUp()
    {
        DialogRig normal;
        QVERIFY(normal.rig.connectInstrument());
        QVERIFY(!normal.dialog.isVisible());

        DialogRig update;
        update.rig.instrument.powerUpInUpdateMode();
        QVERIFY(update.rig.connectInstrument());
        QVERIFY(update.dialog.isVisible());
        QVERIFY(update.rig.transport.sent(10).isEmpty());
    }

    void failedChunkIsReported()
    {
        DialogRig d;
        QVERIFY(d.readyInUpdateMode(firmwarePayload(200)));
        d.rig.transport.failTransfers(Direction::Set, 10, 3);
        d.dialog.show();
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        const QString error = QStringLiteral("Update error. Please check connection and retry.");
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        QCOMPARE(d.rig.prompts.shown[0].title, QStringLiteral("Error."));
        QCOMPARE(d.rig.prompts.shown[0].text, error);
        QCOMPARE(d.hint(), error);
        QCOMPARE(d.rig.transport.sent(10).size(), 3);
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        QVERIFY(d.ui()->cancelBtn->isEnabled());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.dialog.takeVersionToVerify(), std::nullopt);
    }

    void instrumentStillInUpdateModeIsOfferedTheFileAgain_data()
    {
        QTest::addColumn<bool>("whileBoxOpen");
        QTest::newRow("after the box") << false;
        QTest::newRow("while the box is open") << true;
    }

    void instrumentStillInUpdateModeIsOfferedTheFileAgain()
    {
        QFETCH(bool, whileBoxOpen);
        DialogRig d;
        const QByteArray payload = firmwarePayload(100);
        QVERIFY(d.readyInUpdateMode(payload));
        d.dialog.show();
        d.rig.transport.failTransfers(Direction::Set, 12, 1); // the end report is lost
        // It never restarts: the next tick finds it waiting in its update mode.
        if (whileBoxOpen)
            d.rig.prompts.whileOpen = [&] {
                d.rig.link.connect();
            };
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QVERIFY(d.rig.instrument.installedFirmware().isEmpty());
        QCOMPARE(d.dialog.isVisible(), whileBoxOpen);
        QCOMPARE(d.rig.link.isConnected(), whileBoxOpen);

        d.rig.prompts.whileOpen = nullptr;
        d.rig.link.connect();
        QVERIFY(d.rig.link.isConnected() && d.rig.link.isUpdateMode());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.hint(), QStringLiteral("Ready for updating."));
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
    }

    void checkedBytesAreSent_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("file rewritten") << false;
        QTest::newRow("file removed") << true;
    }

    void checkedBytesAreSent()
    {
        QFETCH(bool, removed);
        DialogRig d;
        const QByteArray payload = firmwarePayload(90);
        QVERIFY(d.readyInUpdateMode(payload));
        if (removed)
            QVERIFY(QFile::remove(d.dir.filePath(QStringLiteral("update.vfw"))));
        else
            d.save(FirmwareFiles::sound(999, firmwarePayload(500, 3)));

        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
        QCOMPARE(d.dialog.takeVersionToVerify(), std::optional<std::uint32_t>(264));
    }

    void instrumentBackInNormalModeGetsNothing()
    {
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        QVERIFY(d.choose(d.save(FirmwareFiles::sound(264, firmwarePayload(100)))));
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        // Another power-up without key 5: the instrument returns as it was.
        VirtualInstrument sameAsBefore(&d.rig.clock);
        d.rig.transport.unplug(&d.rig.instrument);
        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        d.rig.transport.plug(&sameAsBefore);
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        QVERIFY(!d.rig.link.isUpdateMode());

        QVERIFY(d.rig.transport.sent(10).isEmpty());
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        QCOMPARE(d.hint(), QStringLiteral("Disconnect the VRC"));
        QVERIFY(d.dialog.isWaitingForDevice());
    }

    void cancelEndsTheWait()
    {
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        const QByteArray payload = firmwarePayload(100);
        QVERIFY(d.choose(d.save(FirmwareFiles::sound(264, payload))));
        d.dialog.show();
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QTest::mouseClick(d.ui()->cancelBtn, Qt::LeftButton);
        QVERIFY(!d.dialog.isVisible());
        QVERIFY(!d.dialog.isWaitingForDevice());

        // The instrument comes back in its update mode: nothing is sent, the
        // dialog offers the checked file again.
        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        QVERIFY(d.rig.link.isUpdateMode());
        QVERIFY(d.rig.transport.sent(10).isEmpty());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.hint(), QStringLiteral("Ready for updating."));
        QVERIFY(d.ui()->applyBtn->isEnabled());

        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
    }
};

VRC_TEST(TestFwUpdateDialog)
#include "tst_fwupdatedialog.moc"
