/*
 * Tests the comparison of two settings images and the writing of a backup image to a simulated
 * instrument. The first case edits single values in otherwise equal images and checks the lines
 * listed for them; the second restores through the link of a SimRig and reads the result back from
 * the instrument. In both, the firmware version stands apart: it is not listed as a difference,
 * and a restore leaves it alone.
 */
#include "testmain.h"

#include "device/calibratorsettings.h"
#include "service/settingsrestore.h"
#include "simrig.h"

#include <QTest>

class TestSettingsRestore : public QObject
{
    Q_OBJECT
private slots:
    void differencesNameWhatChanges()
    {
        CalibratorSettings from {};
        setImageU32(from.data(), ImageLayout::SerialNumber, 251204);
        setImageU32(from.data(), ImageLayout::DeviceType, 1);
        // coefficientOffset() counts from zero and the text from one, so index 2 is shown as R3
        // and index 28 as R29.
        setImageU32(from.data(), ImageLayout::coefficientOffset(2), 201);
        CalibratorSettings to = from;
        QVERIFY(SettingsRestore::differences(from.data(), to.data()).isEmpty());

        // The same 32 bits are shown in two ways: as -1 for the serial number, which is signed,
        // and as 4294967295 for a coefficient, which is not. Type 99 has no name, so only its
        // number appears.
        setImageU32(to.data(), ImageLayout::SerialNumber, 0xFFFFFFFF);
        setImageU32(to.data(), ImageLayout::DeviceType, 99);
        setImageU32(to.data(), ImageLayout::coefficientOffset(2), 4294967295u);
        setImageU32(to.data(), ImageLayout::coefficientOffset(28), 7);
        QCOMPARE(SettingsRestore::differences(from.data(), to.data()),
                 (QStringList {"serial number: 251204 -> -1", "type: VRC-R1 (1) -> 99",
                               "R3: 201 kOhm -> 4294967295 kOhm", "R29: 0 kOhm -> 7 kOhm"}));

        // Everything else is summed up in one line, wherever it lies.
        for (int at :
             {0, ImageLayout::Programs, ImageLayout::Coefficients - 1, ImageLayout::SleepMinutes}) {
            CalibratorSettings other = from;
            // Flipping one bit makes the byte differ whatever it held.
            other[at] ^= 1;
            QCOMPARE(SettingsRestore::differences(from.data(), other.data()),
                     QStringList {"programs or options differ"});
        }
        // The firmware version is not restored, so it is no difference.
        CalibratorSettings updated = from;
        setImageU32(updated.data(), ImageLayout::FirmwareVersion, 264);
        QVERIFY(SettingsRestore::differences(from.data(), updated.data()).isEmpty());
    }

    // A backup from before a firmware update: its settings come back, the
    // version the instrument runs stays.
    void restoreKeepsTheRunningFirmwareVersion()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // The backup is a copy, so the edits below do not reach the instrument until restore()
        // writes them.
        CalibratorSettings backup = rig.instrument.storedImage();
        setImageU32(backup.data(), ImageLayout::coefficientOffset(0), 4321);
        setImageU32(backup.data(), ImageLayout::FirmwareVersion, 200);

        QCOMPARE(SettingsRestore::restore(rig.link, backup), SettingsRestore::Result::Restored);
        QCOMPARE(imageU32(rig.instrument.storedImage().data(), ImageLayout::coefficientOffset(0)),
                 4321u);
        QCOMPARE(rig.link.firmwareVersion(), 263);
        QCOMPARE(rig.instrument.firmwareVersion(), 263);

        // Armed only after the good restore above, which needs its transfers to succeed. The same
        // backup must now end in WriteFailed.
        rig.transport.failTransfers(SimulatedTransport::Direction::Set, 7, 5);
        QCOMPARE(SettingsRestore::restore(rig.link, backup), SettingsRestore::Result::WriteFailed);
    }
};

VRC_TEST(TestSettingsRestore)
#include "tst_settingsrestore.moc"
