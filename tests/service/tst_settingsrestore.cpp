#include "testmain.h"

#include "device/calibratorsettings.h"
#include "service/settingsrestore.h"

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
        setImageU32(from.data(), ImageLayout::coefficientOffset(2), 201);
        CalibratorSettings to = from;
        QVERIFY(SettingsRestore::differences(from.data(), to.data()).isEmpty());

        setImageU32(to.data(), ImageLayout::SerialNumber, 0xFFFFFFFF);
        setImageU32(to.data(), ImageLayout::DeviceType, 99);
        setImageU32(to.data(), ImageLayout::coefficientOffset(2), 4294967295u);
        setImageU32(to.data(), ImageLayout::coefficientOffset(28), 7);
        QCOMPARE(SettingsRestore::differences(from.data(), to.data()),
                 (QStringList {"serial number: 251204 -> -1", "type: VRC-R1 (1) -> 99",
                               "R3: 201 kOhm -> 4294967295 kOhm", "R29: 0 kOhm -> 7 kOhm"}));

        // Everything else is summed up in one line, wherever it lies.
        for (int at : {0, ImageLayout::FirmwareVersion, ImageLayout::Programs,
                       ImageLayout::Coefficients - 1, ImageLayout::SleepMinutes}) {
            CalibratorSettings other = from;
            other[at] ^= 1;
            QCOMPARE(SettingsRestore::differences(from.data(), other.data()),
                     QStringList {"programs, options or firmware version differ"});
        }
    }
};

VRC_TEST(TestSettingsRestore)
#include "tst_settingsrestore.moc"
