/*
 * Turns what each device type decides into short texts and numbers and compares them with one
 * hand-written row per type code. The helpers ask the key faces, the coefficient tables and a
 * simulated front panel, so a difference shows up as readable text. The later tests build the list
 * of types from DeviceProfiles and look for it in documents, a shell script and the main window's
 * form. Those files are read through VRC_SOURCE_DIR, so the source tree must be present when the
 * tests run.
 */
#include "device/calibratorsettings.h"
#include "device/deviceprofile.h"
#include "device/devicetype.h"
#include "panel/faces.h"
#include "service/coefficienttables.h"
#include "sim/frontpanel.h"
#include "sim/simulatedbench.h"
#include "testmain.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QXmlStreamReader>

#include <initializer_list>

// Everything a device type decides, read back from the places that act on
// it: the type list, the panel's range keys, the simulator's ranges and the
// service page's coefficients; and the texts kept by hand that list the types.
namespace {
// The order low, middle, high is also the order of the letters in rangeUnitsText().
constexpr int RangeKeyCodes[]
    = {FrontPanel::RangeLowKey, FrontPanel::RangeMiddleKey, FrontPanel::RangeHighKey};

// The range keys' codes and pictures, "8:k 0:m 9:g", after checking that
// they sit on the three range keys in order.
QString rangeFacesText(int type)
{
    const Faces::FaceSet faces = Faces::rangeFaces(type);
    const Faces::Key keys[] = {Faces::KeyM, Faces::KeyG, Faces::KeyT};
    QStringList parts;
    for (int i = 0; i < int(faces.size()); ++i) {
        // The index is tested first, so a fourth face cannot read past `keys`. A set with fewer
        // faces gives a shorter text, which then fails the caller's comparison.
        if (i >= 3 || faces[i].key != keys[i])
            return QStringLiteral("not the three range keys");
        // baseName() drops the directory and the suffix, so code 8 with a picture file named k
        // gives "8:k".
        parts << QStringLiteral("%1:%2")
                     .arg(faces[i].face.code)
                     .arg(QFileInfo(QString::fromLatin1(faces[i].face.image)).baseName());
    }
    return parts.join(QLatin1Char(' '));
}

// The simulator's unit after power-up and `keys` on the entry page.
int unitAfter(int type, std::initializer_list<int> keys)
{
    // All fields but the type are zero, so differences between two calls come from the type and
    // the keys alone.
    CalibratorSettings image {};
    setImageU32(image.data(), ImageLayout::DeviceType, std::uint32_t(type));
    FrontPanel panel(image);
    panel.powerUp(0);
    // Time is passed in, not waited for: a tick at LogoMs takes the panel past the logo before the
    // first key is pressed at that same moment.
    panel.tick(FrontPanel::LogoMs);
    for (int key : keys)
        panel.pressKey(key, FrontPanel::LogoMs);
    return panel.state().unitCode;
}

QString unitLetter(int unit)
{
    switch (unit) {
    case PanelState::KiloOhm:
        return QStringLiteral("k");
    case PanelState::MegaOhm:
        return QStringLiteral("M");
    case PanelState::GigaOhm:
        return QStringLiteral("G");
    case PanelState::TeraOhm:
        return QStringLiteral("T");
    default:
        // An unexpected unit keeps its number in the text, so a failed comparison shows what the
        // panel reported.
        return QStringLiteral("?%1").arg(unit);
    }
}

// The unit each range key picks in the simulator, "k M G"; "-" for a key
// that leaves the unit as it was.
QString rangeUnitsText(int type)
{
    QStringList letters;
    for (int key : RangeKeyCodes) {
        // One press cannot tell a key that picks a unit from one that does nothing, so the key is
        // tried again after each range key. For type 9 the low key alone ends in G, the power-up
        // unit, but after the high key it ends in T; the two differ, so the key is written as "-".
        const int unit = unitAfter(type, {key});
        bool fixed = true;
        for (int before : RangeKeyCodes)
            fixed = fixed && unitAfter(type, {before, key}) == unit;
        letters << (fixed ? unitLetter(unit) : QStringLiteral("-"));
    }
    return letters.join(QLatin1Char(' '));
}

// The nominal values R1..R29 in units of 10 kOhm, runs written once with
// their length ("256000000*18"), "-" for a row not set, "none" without a table.
QString defaultsText(int type)
{
    // There are two levels of absence: no table at all for the type, and a table in which single
    // rows are not set.
    const std::optional<Coefficients::Defaults> defaults = Coefficients::defaults(type);
    if (!defaults)
        return QStringLiteral("none");
    QStringList parts;
    // The step is the length of the run found, which is at least 1, so the loop moves on even when
    // neighbouring rows differ.
    for (int row = 0; row < Coefficients::Count;) {
        const std::optional<qint32> value = (*defaults)[row];
        int run = 1;
        // Two rows that are not set compare equal and join into one run, while a row set to 0
        // stays apart from them. Type 10 ends in "256000000*20 -*4": twenty equal values, then
        // four rows without one.
        while (row + run < Coefficients::Count && (*defaults)[row + run] == value)
            ++run;
        const QString text = value ? QString::number(*value) : QStringLiteral("-");
        parts << (run > 1 ? QStringLiteral("%1*%2").arg(text).arg(run) : text);
        row += run;
    }
    return parts.join(QLatin1Char(' '));
}

// R1 up to this row are in use; -1 when the rows in use are not such a run.
int rowsInUse(int type)
{
    // Counts the used rows from the top, then makes sure that none follows the first unused one.
    // With rows 0, 1 and 3 in use the count stops at 2, the second loop meets row 3 and the result
    // is -1.
    int used = 0;
    while (used < Coefficients::Count && Coefficients::isRowUsed(type, used))
        ++used;
    for (int row = used; row < Coefficients::Count; ++row)
        if (Coefficients::isRowUsed(type, row))
            return -1;
    return used;
}

// simplified() turns each run of white space into one blank, so a list broken over two lines is
// still found. A file that cannot be read yields a message that holds no list, so the caller's
// check fails.
QString sourceText(const QString &path)
{
    QFile file(QStringLiteral(VRC_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    return QString::fromUtf8(file.readAll()).simplified();
}

// The items of a combo box in a form.
QStringList formItems(const QString &path, const QString &comboName)
{
    QFile file(QStringLiteral(VRC_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(path)};
    // Keeps the path of open elements while reading, so a string counts only where it belongs to
    // an item of the wanted combo box. Malformed XML ends the loop, and the items read so far are
    // returned.
    QXmlStreamReader xml(&file);
    QStringList items;
    QStringList elements; // from the root down; a widget with its name
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            elements.removeLast();
        if (!xml.isStartElement())
            continue;
        // Each entry is the element's name, '#' and its name attribute; without the attribute it
        // ends in '#', as in "item#".
        elements << xml.name().toString() + QLatin1Char('#')
                + xml.attributes().value(QLatin1String("name")).toString();
        // The path sought is widget, item, property, string, counted from the end. The property is
        // not checked, but the size test comes first because four levels are indexed.
        if (elements.size() >= 4 && elements.last() == QLatin1String("string#")
            && elements[elements.size() - 3] == QLatin1String("item#")
            && elements[elements.size() - 4] == QStringLiteral("widget#") + comboName) {
            items << xml.readElementText();
            // readElementText() has already consumed the end of the string element, so the loop
            // will not see it and the entry must be removed here. Otherwise the path would be one
            // level too deep from then on.
            elements.removeLast();
        }
    }
    return items;
}
} // namespace

class TestDeviceProfiles : public QObject
{
    Q_OBJECT
private slots:
    void profile_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("faces");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("powerUpUnit");
        QTest::addColumn<int>("rowsUsed");
        QTest::addColumn<QString>("defaults");

        const QString mgtFaces = QStringLiteral("8:m 0:g 9:t");
        const QString kmgFaces = QStringLiteral("8:k 0:m 9:g");
        const QString gtFaces = QStringLiteral("8:na 0:g 9:t");
        // These are R1 to R19, shared by four of the types. With its tail each row must cover all
        // 29 coefficients: for type 8 that is 19 + 4 + 6.
        const QString doubling = QStringLiteral(
            "5 10 20 40 80 100 200 400 800 1600 3200 6400 10000 20000 40000 80000 160000 320000 "
            "640000");
        QTest::newRow("1")
            << 1 << "VRC-R1" << 0 << mgtFaces << "M G T"
            << "M" << 28
            << "10 20 40 80 100 200 400 800 1600 3200 6400 10000 20000 40000 80000 160000 320000 "
               "640000 1000000 2000000 4000000 8000000 16000000 32000000 64000000 960000000 "
               "160000000*2 0";
        QTest::newRow("4") << 4 << "VRC-R2" << 1 << mgtFaces << "M G T"
                           << "M" << 29
                           << doubling
                + " 1000000 2000000 4000000 8000000 16000000 32000000 64000000 "
                  "96000000 160000000*2";
        QTest::newRow("7") << 7 << "VRC-R3" << 2 << kmgFaces << "k M G"
                           << "M" << 19 << doubling + " 0*10";
        QTest::newRow("8") << 8 << "VRC-R4" << 3 << kmgFaces << "k M G"
                           << "M" << 23 << doubling + " 1000000 2000000 4000000 8000000 0*6";
        // The rows in use and the rows with a default are separate matters: 12 are used here, yet
        // 7 + 2 + 20 = 29 have a value.
        QTest::newRow("9") << 9 << "VRC-R5" << 4 << gtFaces << "- G T"
                           << "G" << 12
                           << "1000000 2000000 4000000 8000000 16000000 32000000 64000000 "
                              "96000000*2 256000000*20";
        QTest::newRow("10") << 10 << "VRC-R6" << 5 << gtFaces << "- G T"
                            << "G" << 12
                            << "10000000 20000000 40000000 80000000 160000000 256000000*20 -*4";
        QTest::newRow("11") << 11 << "VRC-R7" << 6 << kmgFaces << "k M G"
                            << "M" << 24
                            << doubling + " 1000000 2000000 4000000 8000000 16000000 0*5";
        // Codes without a designation: the first instruments' ranges, every row, no defaults.
        for (int code : {0, 2, 3, 5, 6, 12, -1, 0x7FFFFFFF})
            QTest::addRow("%d has none", code) << code << "" << -1 << mgtFaces << "M G T"
                                               << "M" << 29 << "none";
    }

    void profile()
    {
        QFETCH(int, code);
        QFETCH(QString, designation);
        QFETCH(int, position);
        QFETCH(QString, faces);
        QFETCH(QString, units);
        QFETCH(QString, powerUpUnit);
        QFETCH(int, rowsUsed);
        QFETCH(QString, defaults);

        QCOMPARE(deviceTypeDesignation(code), designation);
        // A code without a designation is shown as its number, so code 5 reads "5".
        QCOMPARE(deviceTypeText(code), designation.isEmpty() ? QString::number(code) : designation);
        QCOMPARE(deviceTypeListPosition(code), position);
        // Only listed codes can be mapped back. Position -1 would give code 1, whatever code was
        // asked for.
        if (position >= 0)
            QCOMPARE(deviceTypeCode(position), code);
        QCOMPARE(rangeFacesText(code), faces);
        QCOMPARE(rangeUnitsText(code), units);
        // With no key pressed, unitAfter() reports the unit the panel starts with.
        QCOMPARE(unitLetter(unitAfter(code, {})), powerUpUnit);
        QCOMPARE(rowsInUse(code), rowsUsed);
        QCOMPARE(defaultsText(code), defaults);
    }

    void positionsOutsideTheListGiveTheFirstType()
    {
        // The list has seven types at positions 0 to 6, so 7 is the first one past its end.
        for (int position : {-1, 7, 100})
            QCOMPARE(deviceTypeCode(position), 1);
    }

    // The panel's faces before it knows the type are those of a code without one.
    void facesBeforeTheType()
    {
        const Faces::FaceSet fallback = Faces::defaultRangeFaces();
        const Faces::FaceSet unknown = Faces::rangeFaces(0);
        // A failed comparison returns from the test, so the loop below can index both sets with
        // the same i.
        QCOMPARE(fallback.size(), unknown.size());
        for (std::size_t i = 0; i < fallback.size(); ++i) {
            QCOMPARE(fallback[i].key, unknown[i].key);
            QCOMPARE(fallback[i].face.code, unknown[i].face.code);
            // Wrapped in QByteArray, the image names are compared as text and not as pointers.
            QCOMPARE(QByteArray(fallback[i].face.image), QByteArray(unknown[i].face.image));
        }
    }

    // Texts kept by hand that list the types must follow the profile table.
    void handKeptListsFollowTheTable()
    {
        QStringList codes;
        QStringList designations;
        // The table's own order is kept, so the texts and the form must list the types in that
        // order too.
        for (const DeviceProfile &profile : DeviceProfiles) {
            codes << QString::number(profile.code);
            designations << QString::fromLatin1(profile.designation);
        }
        const QString last = codes.last();
        const QString head = codes.mid(0, codes.size() - 1).join(QStringLiteral(", "));
        const QString english = head + QStringLiteral(" or ") + last;
        const QString russian = head + QStringLiteral(" или ") + last;
        const QString spaced = codes.join(QLatin1Char(' '));
        // The brackets and quotes fix both ends of a list, so an extra code at its start or end is
        // noticed as well. The English form reads "1, 4, 7, 8, 9, 10 or 11", the quoted one "1 4 7
        // 8 9 10 11".
        const struct
        {
            const char *path;
            QString list;
        } texts[] = {
            {"README.md", QStringLiteral("(%1)").arg(english)},
            {"docs/help/guide_en.md", english},
            {"docs/help/guide_ru.md", russian},
            {"src/cli/vrc-cli.1", english},
            {"src/cli/vrc-cli.bash", QStringLiteral("\"%1\"").arg(spaced)},
        };
        for (const auto &text : texts)
            QVERIFY2(sourceText(QLatin1String(text.path)).contains(text.list),
                     qPrintable(QStringLiteral("%1 does not list %2").arg(text.path, text.list)));
        QCOMPARE(formItems(QStringLiteral("src/app/mainwindow.ui"), QStringLiteral("devType_cb")),
                 designations);
    }

    // The codes are spelled out here and not taken from DeviceProfiles, so a new type means
    // changing this text by hand. simplified() undoes the line breaks of the help output.
    void simTypeHelp()
    {
        QCommandLineParser parser;
        SimulationOptions().addTo(parser);
        QVERIFY2(parser.helpText().simplified().contains(QStringLiteral(
                     "Device type code of the simulated instrument (1, 4, 7, 8, 9, 10 or 11).")),
                 qPrintable(parser.helpText()));
    }
};

VRC_TEST(TestDeviceProfiles)
#include "tst_deviceprofiles.moc"
