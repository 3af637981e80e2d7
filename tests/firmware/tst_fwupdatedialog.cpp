/*
 * Drives the firmware update dialog through its own buttons, over the real link and a simulated
 * bus, and checks what the user sees against what the instrument receives. A file is chosen and
 * checked first; Apply then either sends it at once, when the instrument is in its update mode, or
 * waits for it to disconnect and come back in that mode. The transfer runs inside the call that
 * started it, so the tests act during it through two hooks: the link's wait function, called
 * between reports, and whileOpen, called while a message box is open. Scripted prompts supply the
 * answers and record the boxes shown.
 */
#include "firmware/qfwupdatedialog.h"
#include "firmwarefiles.h"
#include "hostilefiles.h"
#include "simrig.h"
#include "testmain.h"
#include "ui_fwupdate.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using Direction = SimulatedTransport::Direction;

namespace {

// The dialog on the real link over the simulated bus, with files in a
// temporary folder.
struct DialogRig
{
    // The body runs after all members are built, so the link already exists when its address is
    // handed over.
    DialogRig() { dialog.setCalibrator(&rig.link); }

    Ui::fwupdate *ui() const { return dialog.form(); }
    QString hint() const { return ui()->hint->text(); }

    // The default name is the same on each call, so a second save replaces the first file. An
    // empty path means the write failed.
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
        // The record is taken out, so that prompts.shown afterwards holds just the boxes that came
        // from something other than choosing a file.
        const ScriptedPrompts::Shown asked = rig.prompts.shown.takeLast();
        return asked.kind == QLatin1String("openFileName")
            && asked.title == QLatin1String("Select update file");
    }
    // Connects the instrument in update mode with a sound file chosen.
    bool readyInUpdateMode(const QByteArray &payload)
    {
        // The mode has to be set before connecting, as the dialog reacts to the mode it finds on
        // connection.
        rig.instrument.powerUpInUpdateMode();
        if (!rig.connectInstrument())
            return false;
        // Version 264 is what later checks of takeVersionToVerify() expect. Apply being enabled
        // proves that the file was accepted.
        return choose(save(FirmwareFiles::sound(264, payload))) && ui()->applyBtn->isEnabled();
    }
    // What the instrument installed: the payload up to its last 32-byte chunk.
    static QByteArray installed(const QByteArray &payload)
    {
        // 100 bytes: (100 + 31) / 32 * 32 is 128, cut from 131 bytes. No more than 31 zeros are
        // ever needed to fill a chunk.
        return (payload + QByteArray(31, '\0')).left((payload.size() + 31) / 32 * 32);
    }

    // The order matters: members are destroyed in reverse, so the dialog goes before the link it
    // was given a pointer to.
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
        // Equal limits are what makes the size fixed; the user cannot resize the window.
        QCOMPARE(d.dialog.minimumSize(), d.dialog.maximumSize());
        QCOMPARE(d.dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(d.ui()->lineEdit->isReadOnly());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        // Until a file is chosen, the hint asks in Russian for the path to one.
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
                                  << "Firmware file damaged.\nThe file is shorter than a header.";
        QTest::newRow("checksum off by one")
            << FirmwareFiles::withChecksumOffBy(file, 1) << false << "-"
            << "Firmware file damaged.\nThe checksum does not match.";
    }

    void choosingAFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, applies);
        QFETCH(QString, newVersion);
        QFETCH(QString, hint);
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        // Connecting alone does not fill this label; it gets its text when a file is chosen.
        QCOMPARE(d.ui()->label_5->text(), QStringLiteral("-"));

        // A sound file first, so that a damaged one must also take back what it showed.
        QVERIFY(d.choose(
            d.save(FirmwareFiles::sound(300, firmwarePayload(40)), QStringLiteral("a.vfw"))));
        const QString path = d.save(file);
        QVERIFY(d.choose(path));
        QCOMPARE(d.ui()->applyBtn->isEnabled(), applies);
        QCOMPARE(d.ui()->label_4->text(), newVersion);
        QCOMPARE(d.hint(), hint);
        // Stays 2.63 whichever file is chosen, damaged or not, so it does not come from the file;
        // label_4 holds the version that does.
        QCOMPARE(d.ui()->label_5->text(), QStringLiteral("2.63"));
        QCOMPARE(d.ui()->lineEdit->text(), QDir::toNativeSeparators(path));

        // Cancelling the file dialog changes nothing.
        QVERIFY(d.choose(QString()));
        QCOMPARE(d.ui()->lineEdit->text(), QDir::toNativeSeparators(path));
        QCOMPARE(d.hint(), hint);
        // A damaged file is reported in the hint alone. choose() has removed its own records, so
        // any entry left would be an extra box.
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
        // In normal mode Apply sends one command and no firmware; the data has to wait until the
        // instrument is back in its update mode.
        QCOMPARE(d.rig.transport.sent(9), QList<QByteArray> {bytes({9, 1, 0, 0, 0, 0, 0})});
        QCOMPARE(d.hint(), QStringLiteral("Disconnect the VRC"));
        QVERIFY(!d.ui()->applyBtn->isEnabled());

        // Nothing is unplugged by hand here: after the command the simulated instrument leaves the
        // bus and returns by itself as the clock ticks.
        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        QCOMPARE(d.hint(), QStringLiteral("Connect the VRC back."));

        // The transfer runs inside the connection; Cancel stays on, to stop it.
        QList<bool> cancelEnabled;
        QStringList hints;
        // A copy of the current pauses with just the wait replaced, so the link's other settings
        // stay as they are.
        LinkPauses pauses = d.rig.link.pauses();
        pauses.wait = [&](std::chrono::milliseconds) {
            cancelEnabled.append(d.ui()->cancelBtn->isEnabled());
            hints.append(d.hint());
        };
        d.rig.link.setPauses(pauses);
        // Connecting starts the transfer, and it is over by the time this returns, so everything
        // below sees the final state.
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        QVERIFY(d.rig.link.isUpdateMode());
        // 100 bytes make 4 chunks, and 8 reports of zeros follow, with one pause for each.
        QCOMPARE(cancelEnabled, QList<bool>(4 + 8, true));
        // The first pause comes before any percentage is shown, so entry k holds the state after k
        // chunks. Entry 4 is already the first pause of the zeros.
        QCOMPARE(hints.mid(1, 4),
                 (QStringList {"Updating... 32%", "Updating... 64%", "Updating... 96%",
                               "Updating... 100%"}));

        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
        QCOMPARE(d.hint(), QStringLiteral("Update finished."));
        QVERIFY(d.ui()->cancelBtn->isEnabled());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        // The dialog closes itself on success, and Apply stays off: the same instrument is not to
        // be updated twice by a second click.
        QVERIFY(!d.dialog.isVisible());
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        QCOMPARE(d.rig.prompts.shown[0].kind, QStringLiteral("information"));
        QCOMPARE(d.rig.prompts.shown[0].title, QStringLiteral("Update."));
        QCOMPARE(d.rig.prompts.shown[0].text,
                 QStringLiteral("Update finished. Please disconnect and power off the VRC."));
        QCOMPARE(d.dialog.takeVersionToVerify(), std::optional<std::uint32_t>(264));
        // Taking the version also clears it, so the check after the next connection is made once
        // per update.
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
        // The dialog comes up but sends nothing of its own accord; a transfer still needs a file
        // and Apply.
        QVERIFY(update.rig.transport.sent(10).isEmpty());
    }

    void failedChunkIsReported()
    {
        DialogRig d;
        QVERIFY(d.readyInUpdateMode(firmwarePayload(200)));
        // The third of seven chunks fails, the same point as in the transfer's own test.
        d.rig.transport.failTransfers(Direction::Set, 10, 3);
        d.dialog.show();
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        const QString error = QStringLiteral("Update error. Please check connection and retry.");
        // One box for one failure, and the hint keeps its text after the box is closed.
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        QCOMPARE(d.rig.prompts.shown[0].title, QStringLiteral("Error."));
        QCOMPARE(d.rig.prompts.shown[0].text, error);
        QCOMPARE(d.hint(), error);
        QCOMPARE(d.rig.transport.sent(10).size(), 3);
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        QVERIFY(d.ui()->cancelBtn->isEnabled());
        QVERIFY(d.dialog.isVisible());
        // An update that failed leaves no version to check the instrument against.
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
        // All the data arrives, but without the end report the instrument installs nothing and
        // stays in its update mode.
        d.rig.transport.failTransfers(Direction::Set, 12, 1); // the end report is lost
        // It never restarts: the next tick finds it waiting in its update mode.
        if (whileBoxOpen)
            d.rig.prompts.whileOpen = [&] {
                d.rig.link.connect();
            };
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QVERIFY(d.rig.instrument.installedFirmware().isEmpty());
        // Without a new connection the dialog hides after the box. With one it must stay, or the
        // end of the old transfer would hide the offer just made.
        QCOMPARE(d.dialog.isVisible(), whileBoxOpen);
        QCOMPARE(d.rig.link.isConnected(), whileBoxOpen);

        // The hook is removed before the second transfer, whose closing box would otherwise
        // connect again.
        d.rig.prompts.whileOpen = nullptr;
        // The first row connects here; in the second the link is already up. Both must end in the
        // same state.
        d.rig.link.connect();
        QVERIFY(d.rig.link.isConnected() && d.rig.link.isUpdateMode());
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.hint(), QStringLiteral("Ready for updating."));
        // Just the first end report was set to fail, so this attempt installs the payload, and
        // without choosing the file again.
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
        // The file on disk changes after it was checked. Apply must send the bytes that passed the
        // check, not read the path a second time.
        if (removed)
            QVERIFY(QFile::remove(d.dir.filePath(QStringLiteral("update.vfw"))));
        else
            d.save(FirmwareFiles::sound(999, firmwarePayload(500, 3)));

        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
        // The version also belongs to the checked bytes: 264, not the 999 of the file written
        // later.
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
        // The old instrument is swapped for a new one in its normal mode, as if it had been
        // switched on in the ordinary way.
        d.rig.transport.unplug(&d.rig.instrument);
        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        d.rig.transport.plug(&sameAsBefore);
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        QVERIFY(!d.rig.link.isUpdateMode());

        QVERIFY(d.rig.transport.sent(10).isEmpty());
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        // Back to the first step of the wait: the dialog asks for another disconnection instead of
        // giving up or sending data to an instrument in the wrong mode.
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
        // Cancel here ends the dialog's wait but cannot take back the command, which the
        // instrument has already received.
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

        // This time the instrument is already in its update mode, so Apply sends at once and no
        // tick is needed.
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
    }

    // Every refusal names its cause under the verdict.
    void refusalsNameTheirCause_data()
    {
        // An empty kind means that the bytes in the file column are saved unchanged and the fault
        // lies in them.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("cause");
        const QByteArray file = FirmwareFiles::sound(105, firmwarePayload(70));
        QTest::newRow("missing") << "missing" << QByteArray() << "There is no such file.";
        QTest::newRow("named pipe") << "fifo" << QByteArray() << "It is not a regular file.";
        QTest::newRow("folder") << "folder" << QByteArray() << "It is not a regular file.";
        QTest::newRow("too large") << "large" << file << "The file is too large.";
        QTest::newRow("short") << "" << file.left(15) << "The file is shorter than a header.";
        QTest::newRow("signature") << "" << FirmwareFiles::withSignature(file, 0xCAFEBABE)
                                   << "The file's signature is wrong.";
        QTest::newRow("sum") << "" << FirmwareFiles::withChecksumOffBy(file, -1)
                             << "The checksum does not match.";
        QTest::newRow("empty payload")
            << "" << FirmwareFiles::sound(105, QByteArray()) << "The file holds no firmware.";
    }

    void refusalsNameTheirCause()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, file);
        QFETCH(QString, cause);
        DialogRig d;
        QVERIFY(d.rig.connectInstrument());
        // The same path that save() uses by default, so the branches that write a file need not
        // change it.
        QString path = d.dir.filePath(QStringLiteral("update.vfw"));
        if (kind == QLatin1String("fifo")) {
            VRC_SKIP_WITHOUT_FIFOS();
            QVERIFY(HostileFiles::makeFifo(path));
        } else if (kind == QLatin1String("folder")) {
            path = d.dir.path();
        } else if (kind != QLatin1String("missing")) {
            QVERIFY(!d.save(file).isEmpty());
            // The content is sound, so nothing but the size can be the cause.
            if (kind == QLatin1String("large"))
                QVERIFY(QFile(path).resize(FirmwareFile::MaxFileSize + 1));
        }
        // True just says that the file dialog was asked for properly; the refusal itself shows in
        // the hint.
        QVERIFY(d.choose(path));
        QCOMPARE(d.hint(), QStringLiteral("Firmware file damaged.\n") + cause);
        QVERIFY(!d.ui()->applyBtn->isEnabled());
        QCOMPARE(d.ui()->label_4->text(), QStringLiteral("-"));
        QVERIFY(d.rig.prompts.shown.isEmpty());
    }

    // Cancel, Escape and the close button during a transfer ask first; the
    // answer is taken once the chunk on its way is through.
    void stoppingATransferAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stop");
        // Three ways to ask and two answers give six rows, since all three must lead to the same
        // question.
        for (const char *how : {"Cancel", "Escape", "close"}) {
            QTest::addRow("%s, stop", how) << how << true;
            QTest::addRow("%s, go on", how) << how << false;
        }
    }

    void stoppingATransferAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, stop);
        DialogRig d;
        const QByteArray payload = firmwarePayload(200); // 7 chunks
        QVERIFY(d.readyInUpdateMode(payload));
        d.dialog.show();
        d.rig.transport.clearLog();

        int pauses = 0;
        // Stays -1 if the question never opens during the transfer, so the check for 3 also proves
        // that it did.
        int sentWhenAsked = -1;
        LinkPauses linkPauses = d.rig.link.pauses();
        linkPauses.wait = [&](std::chrono::milliseconds) {
            // Acts in the third pause alone; the later ones return early, so the question is
            // raised once.
            if (++pauses != 3)
                return;
            if (how == QLatin1String("Cancel"))
                QTest::mouseClick(d.ui()->cancelBtn, Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(&d.dialog, Qt::Key_Escape);
            else
                d.dialog.close();
        };
        d.rig.link.setPauses(linkPauses);
        d.rig.prompts.answers = {stop};
        // The hook also runs for the box at the end of the transfer. isTransferring() keeps that
        // one from overwriting the count.
        d.rig.prompts.whileOpen = [&] {
            if (d.dialog.isTransferring())
                sentWhenAsked = int(d.rig.transport.sent(10).size());
        };
        // The whole transfer, with the question in it, runs inside this click.
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        d.rig.prompts.whileOpen = nullptr;

        QVERIFY(!d.dialog.isTransferring());
        QCOMPARE(d.rig.prompts.shown.first().kind, QStringLiteral("question"));
        QCOMPARE(d.rig.prompts.shown.first().title, QStringLiteral("Firmware update"));
        QCOMPARE(d.rig.prompts.shown.first().text,
                 QStringLiteral("Stop the firmware update? The VRC stays in its update mode "
                                "until it is updated again."));
        QCOMPARE(sentWhenAsked, 3);
        // Going on must leave no trace: all 7 chunks, the 8 of zeros, one end report, and the
        // closing box after the question.
        if (!stop) {
            QCOMPARE(d.rig.transport.sent(10).size(), 7 + 8);
            QCOMPARE(d.rig.transport.sent(12).size(), 1);
            QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
            QCOMPARE(d.rig.prompts.shown.size(), 2);
            QCOMPARE(d.rig.prompts.shown[1].title, QStringLiteral("Update."));
            return;
        }

        // Stopped after the third chunk: no flush, no end report; the
        // instrument waits in its update mode and the dialog is ready again.
        QCOMPARE(d.rig.transport.sent(10).size(), 3);
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        QVERIFY(d.rig.instrument.isUpdateMode());
        QVERIFY(d.rig.link.isConnected());
        // Just the question: stopping by choice is neither an error nor a finished update, so no
        // second box follows.
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.hint(), QStringLiteral("Ready for updating."));
        QVERIFY(d.ui()->applyBtn->isEnabled());
        QVERIFY(d.ui()->browseBtn->isEnabled());
        QCOMPARE(d.dialog.takeVersionToVerify(), std::nullopt);

        // The instrument counts the stopped transfer's chunks into the next
        // one's sum: Apply asks for its restart and sends nothing meanwhile
        // (no command either: in its update mode it takes none).
        d.rig.transport.clearLog();
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);
        QCOMPARE(d.hint(), QStringLiteral("Disconnect the VRC"));
        QVERIFY(d.dialog.isWaitingForDevice());
        QVERIFY(d.rig.transport.sent(9).isEmpty());
        QVERIFY(d.rig.transport.sent(10).isEmpty());
        // No command was sent to make the instrument leave, so the test pulls the plug itself, as
        // the user is asked to.
        d.rig.transport.unplug(&d.rig.instrument);
        QVERIFY(d.rig.tickUntil(&QCalibrator::disconnected));
        QCOMPARE(d.hint(), QStringLiteral("Connect the VRC back."));

        // Back in its update mode: the whole file from its start, with the end report.
        d.rig.transport.plug(&d.rig.instrument);
        QVERIFY(d.rig.tickUntil(&QCalibrator::connected));
        const QList<QByteArray> data = d.rig.transport.sent(10);
        QCOMPARE(data.size(), 7 + 8);
        // Without the id byte, each report must match its own 32 bytes of the padded payload,
        // which proves that the file starts again from the beginning and not from the fourth
        // chunk.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(data[i].mid(1), DialogRig::installed(payload).mid(32 * i, 32));
        QByteArray end(9, '\0');
        end[0] = 12;
        qToLittleEndian<quint32>(FirmwareFile::byteSum(payload), end.data() + 1);
        // 224 bytes, this transfer's chunks alone; the three sent before the stop are not counted.
        qToLittleEndian<quint32>(7 * 32, end.data() + 5);
        QCOMPARE(d.rig.transport.sent(12), QList<QByteArray> {end});
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
        QCOMPARE(d.dialog.takeVersionToVerify(), std::optional<std::uint32_t>(264));
    }

    // While the question is open the transfer waits: nothing the nested event
    // loop delivers sends a chunk or starts a second transfer, and Cancel
    // pressed again is the same wish, not a second question.
    void theQuestionHoldsTheTransfer()
    {
        DialogRig d;
        const QByteArray payload = firmwarePayload(200);
        QVERIFY(d.readyInUpdateMode(payload));
        d.dialog.show();
        d.rig.transport.clearLog();
        int pauses = 0;
        LinkPauses linkPauses = d.rig.link.pauses();
        linkPauses.wait = [&](std::chrono::milliseconds) {
            if (++pauses == 2)
                QTest::keyClick(&d.dialog, Qt::Key_Escape);
        };
        d.rig.link.setPauses(linkPauses);
        QList<int> sentMeanwhile;
        d.rig.prompts.whileOpen = [&] {
            if (!d.dialog.isTransferring())
                return; // the box at the end
            // Counting before and after, still inside the box, isolates what these four calls
            // might send.
            const int before = int(d.rig.transport.sent(10).size());
            QTest::mouseClick(d.ui()->cancelBtn, Qt::LeftButton);
            // Called directly instead of by a click, so the slot itself must refuse, whatever
            // state its button is in.
            d.dialog.onApplyClicked();
            d.dialog.onCalibratorConnected();
            d.rig.link.connect();
            sentMeanwhile.append(int(d.rig.transport.sent(10).size()) - before);
        };
        d.rig.prompts.answers = {false};
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        // A single entry shows that the question opened once, and the 0 that nothing was sent
        // meanwhile.
        QCOMPARE(sentMeanwhile, QList<int> {0});
        // The question and the box at the end; a second Cancel that asked again would make three.
        QCOMPARE(d.rig.prompts.shown.size(), 2);
        QCOMPARE(d.rig.prompts.shown[0].kind, QStringLiteral("question"));
        QCOMPARE(d.rig.prompts.shown[1].title, QStringLiteral("Update."));
        QCOMPARE(d.rig.transport.sent(10).size(), 7 + 8);
        QCOMPARE(d.rig.transport.sent(12).size(), 1);
        QCOMPARE(d.rig.instrument.installedFirmware(), DialogRig::installed(payload));
    }

    // A stop requested from inside the question's event loop (the window
    // quitting asks its own question, then stops the transfer) stands
    // whatever the answer.
    void stopRequestedWhileAskedStands_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("stop") << true;
        QTest::newRow("go on") << false;
    }

    void stopRequestedWhileAskedStands()
    {
        QFETCH(bool, answer);
        DialogRig d;
        QVERIFY(d.readyInUpdateMode(firmwarePayload(200)));
        d.dialog.show();
        d.rig.transport.clearLog();
        int pauses = 0;
        LinkPauses linkPauses = d.rig.link.pauses();
        linkPauses.wait = [&](std::chrono::milliseconds) {
            if (++pauses == 2)
                QTest::mouseClick(d.ui()->cancelBtn, Qt::LeftButton);
        };
        d.rig.link.setPauses(linkPauses);
        // The request comes before the scripted answer is returned, so the answer "go on" arrives
        // when the stop is already decided.
        d.rig.prompts.whileOpen = [&] {
            d.dialog.stopTransfer();
        };
        d.rig.prompts.answers = {answer};
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        QVERIFY(!d.dialog.isTransferring());
        // The question alone: no box reports an end or an error after the stop.
        QCOMPARE(d.rig.prompts.shown.size(), 1);
        // The stop takes effect after the second chunk in both rows. Had the answer "go on" won,
        // there would be 15 reports.
        QCOMPARE(d.rig.transport.sent(10).size(), 2);
        QVERIFY(d.rig.transport.sent(12).isEmpty());
        QCOMPARE(d.hint(), QStringLiteral("Ready for updating."));
        QVERIFY(d.ui()->applyBtn->isEnabled());
    }

    // The time left joins the percentage once the pace is known; the time
    // the question stood open is not part of it.
    void timeLeftIsShown()
    {
        DialogRig d;
        // 100 chunks, so each one adds exactly 1 percent and hints[k] reads k percent.
        QVERIFY(d.readyInUpdateMode(firmwarePayload(100 * 32)));
        d.dialog.show();
        // One second a chunk: what is left takes as many seconds as chunks.
        QStringList hints; // hints[k]: after k chunks
        LinkPauses linkPauses = d.rig.link.pauses();
        linkPauses.wait = [&](std::chrono::milliseconds) {
            // Recorded before the clock moves, so hints[k] is based on k seconds for k chunks.
            hints.append(d.hint());
            if (hints.size() == 10)
                QTest::mouseClick(d.ui()->cancelBtn, Qt::LeftButton);
            d.rig.clock.advance(1000);
        };
        d.rig.link.setPauses(linkPauses);
        // The question stays open for an hour. If that counted, the estimate after 10 chunks would
        // be about nine hours instead of 2 minutes. The box at the end leaves the clock alone.
        d.rig.prompts.whileOpen = [&] {
            if (d.dialog.isTransferring())
                d.rig.clock.advance(3600 * 1000);
        };
        d.rig.prompts.answers = {false};
        QTest::mouseClick(d.ui()->applyBtn, Qt::LeftButton);

        QCOMPARE(hints.size(), 100 + 8);
        QCOMPARE(hints[1], QStringLiteral("Updating... 1%"));
        // Three chunks are too few to judge the pace; the fourth brings the first estimate, 96 s,
        // rounded to 2 minutes.
        QCOMPARE(hints[3], QStringLiteral("Updating... 3%"));
        QCOMPARE(hints[4], QStringLiteral("Updating... 4% (about 2 min left)"));
        // 90 s are left, the least that rounds to 2 minutes; one chunk later it is 89 s, which
        // gives 1.
        QCOMPARE(hints[10], QStringLiteral("Updating... 10% (about 2 min left)"));
        QCOMPARE(hints[11], QStringLiteral("Updating... 11% (about 1 min left)"));
        // 30 s are left, the least that is still shown; at 29 s the estimate disappears and the
        // percentage stands alone.
        QCOMPARE(hints[70], QStringLiteral("Updating... 70% (about 1 min left)"));
        QCOMPARE(hints[71], QStringLiteral("Updating... 71%"));
        QCOMPARE(hints[100], QStringLiteral("Updating... 100%"));
    }
};

VRC_TEST(TestFwUpdateDialog)
#include "tst_fwupdatedialog.moc"
