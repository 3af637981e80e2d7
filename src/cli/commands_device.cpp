// What the instrument is and shows, and its keys.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/keynames.h"

#include "device/calibratorsettings.h"
#include "device/devicetype.h"
#include "device/hiddirectory.h"
#include "device/hidtransport.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/screencontent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QCommandLineOption JsonOption(QStringLiteral("json"),
                                    QStringLiteral("Print one JSON object instead of text."));

// Serves as the option hook of info and status in the command table, so both accept the same
// --json that their prepare functions query with JsonOption.
void addJson(QCommandLineParser &parser)
{
    parser.addOption(JsonOption);
}

// The image's type and version fields are unsigned: 0xFFFFFFFF is an erased
// field, never -1.
quint32 typeCode(const QCalibrator &link)
{
    return quint32(link.deviceType());
}

// When the type code has no designation the number stands in for it, so the type column of list
// and the type line of info are filled either way.
QString typeText(const QCalibrator &link)
{
    const QString designation = deviceTypeDesignation(link.deviceType());
    return designation.isEmpty() ? QString::number(typeCode(link)) : designation;
}

QString firmwareText(const QCalibrator &link)
{
    return versionText(quint32(link.firmwareVersion()));
}

void printJson(Cli &cli, const QJsonObject &object)
{
    // The indented form already ends with a line end, so none is added here.
    cli.out() << QJsonDocument(object).toJson(QJsonDocument::Indented) << Qt::flush;
}

// Every candidate gets a link of its own: the tool's one link is for one instrument.
int runList(Cli &cli)
{
    // The paths are copied out first and the enumeration is freed before any link connects, so no
    // connection is opened while the device list is being walked.
    const int count = cli.transport().hidFindDevices();
    QList<QByteArray> paths;
    for (int i = 0; i < count; ++i)
        paths << cli.directory().candidatePath(i);
    cli.transport().hidFreeDeviceList();

    int found = 0;
    for (const QByteArray &path : std::as_const(paths)) {
        // The directory is shared state: restricting it to one path before connect() aims the new
        // link at that candidate and no other.
        cli.directory().restrictToPath(path);
        // Declared inside the loop, so the link is destroyed at the end of each pass, the two
        // `continue` paths included, before the next path is tried.
        QCalibrator link(&cli.transport());
        link.connect();
        // A candidate that does not connect is passed over without a message and is not counted.
        // If none connects, `found` stays 0 and the command ends with noInstrument().
        if (!link.isConnected())
            continue;
        ++found;
        const QString where = QString::fromLocal8Bit(path);
        if (link.isUpdateMode()) {
            // An instrument in its update mode counts as found. The two dashes stand for serial
            // number and type, so the row keeps the four tab-separated fields of a normal one.
            cli.out() << where << "\t-\t-\tupdate mode" << Qt::endl;
            continue;
        }
        cli.out() << where << '\t' << link.serialNumber() << '\t' << typeText(link) << '\t'
                  << firmwareText(link) << Qt::endl;
    }
    // Undoes the restriction to the last candidate, so that the directory again follows the device
    // path given for the whole run.
    cli.directory().restrictToPath(cli.devicePath());
    // The cast gives both arms of the conditional the type int.
    return found > 0 ? int(ExitOk) : cli.noInstrument();
}

// There are no arguments or options to look at, so runList itself is the Work. Other prepare
// functions return either a closure or the exit status from cli.fail().
Work prepareList(Cli &, const QCommandLineParser &, const QStringList &)
{
    return runList;
}

int runInfo(Cli &cli, bool json)
{
    QCalibrator &link = cli.link();
    // Key lock, sleep time and coefficients are all taken from this one image, and nothing in this
    // function asks the instrument for its status.
    const unsigned char *image = link.settingsImage();
    const bool keyLock = image[ImageLayout::KeyLock] != 0;
    // One byte, so 0 to 255. Zero is printed as "off" in the text form, while the JSON keeps the
    // plain 0.
    const int sleep = image[ImageLayout::SleepMinutes];
    QList<quint32> coefficients;
    for (int i = 0; i < ImageLayout::CoefficientCount; ++i)
        coefficients << imageU32(image, ImageLayout::coefficientOffset(i));

    if (json) {
        QJsonArray values;
        // qint64 holds the whole unsigned 32-bit range; as an int, a value of 4294967295 would
        // come out as -1.
        for (quint32 v : std::as_const(coefficients))
            values.append(qint64(v));
        // Here "type" is the bare designation and is empty when there is none, since typeCode
        // already carries the number. The text form uses typeText() instead.
        printJson(cli,
                  {{"serialNumber", link.serialNumber()},
                   {"typeCode", qint64(typeCode(link))},
                   {"type", deviceTypeDesignation(link.deviceType())},
                   {"firmware", firmwareText(link)},
                   {"keyLock", keyLock},
                   {"sleepMinutes", sleep},
                   {"coefficientsKOhm", values}});
        return ExitOk;
    }
    QTextStream &out = cli.out();
    out << "serial number: " << link.serialNumber() << '\n'
        << "type: " << typeCode(link) << ' ' << typeText(link) << '\n'
        << "firmware: " << firmwareText(link) << '\n'
        << "key lock: " << (keyLock ? "on" : "off") << '\n'
        << "sleep: " << (sleep == 0 ? QStringLiteral("off") : QStringLiteral("%1 min").arg(sleep))
        << '\n';
    // The addition binds tighter than the stream operator, so index 0 is printed as R1, index 1 as
    // R2.
    for (int i = 0; i < coefficients.size(); ++i)
        out << 'R' << i + 1 << ": " << coefficients[i] << " kOhm\n";
    out.flush();
    return ExitOk;
}

Work prepareInfo(Cli &, const QCommandLineParser &parser, const QStringList &)
{
    // Only the flag is captured, so the Work does not depend on the parser after this function has
    // returned.
    return [json = parser.isSet(JsonOption)](Cli &cli) {
        return runInfo(cli, json);
    };
}

// The position in the table is the mode number, so the order must stay: runStatus() compares with
// 1, "working", to decide whether a page is shown. A mode of 6 lies past the end and gives
// "unknown (6)".
QString modeName(int mode)
{
    static const char *const Names[]
        = {"idle", "working", "sleep", "ready for update", "direct lock", "logo"};
    return mode >= 0 && mode < int(std::size(Names)) ? QLatin1String(Names[mode])
                                                     : QStringLiteral("unknown (%1)").arg(mode);
}

// Pages 1 to 4 keep their number in the name, so 3 gives "programs 3"; a page of 6 gives "unknown
// (6)".
QString pageName(int page)
{
    if (page == 0)
        return QStringLiteral("entry");
    if (page >= 1 && page <= 4)
        return QStringLiteral("programs %1").arg(page);
    if (page == 5)
        return QStringLiteral("recording");
    return QStringLiteral("unknown (%1)").arg(page);
}

// Views with and without a unit share one name, because runStatus() reports the unit separately
// through viewShowsUnit(). Any view not listed here reads as "blank".
QString viewName(int view)
{
    switch (view) {
    case ScreenView::ViewLines:
    case ScreenView::ViewLinesUnit:
        return QStringLiteral("lines");
    case ScreenView::ViewValue:
    case ScreenView::ViewValueUnit:
        return QStringLiteral("value");
    case ScreenView::ViewLogo:
    case ScreenView::ViewLogoAlt:
        return QStringLiteral("logo");
    case ScreenView::ViewSleep:
        return QStringLiteral("sleep");
    case ScreenView::ViewDirectLock:
        return QStringLiteral("direct lock");
    default:
        return QStringLiteral("blank");
    }
}

bool viewShowsUnit(int view)
{
    return view == ScreenView::ViewValueUnit || view == ScreenView::ViewLinesUnit;
}

// The position is the unit number, so the list is not sorted by size: 0 is MOhm and 3 is kOhm. The
// -1 that runStatus() passes when the screen has no unit gives an empty string, and the unit is
// then left out.
QString unitName(int unit)
{
    static const char *const Units[] = {"MOhm", "GOhm", "TOhm", "kOhm"};
    return unit >= 0 && unit < 4 ? QLatin1String(Units[unit]) : QString();
}

int runStatus(Cli &cli, bool json)
{
    unsigned char report[Protocol::StatusLength] = {};
    if (!cli.link().readStatus(report))
        return cli.fail(ExitFailed, QStringLiteral("The VRC's status could not be read."));
    namespace St = Protocol::Status;
    const int mode = report[St::Mode];
    // Read for every report but put out only in mode 1, in the text and in the JSON alike.
    const int page = report[St::Page];
    // What one report shows on a screen that showed nothing before.
    const ScreenContent screen = screenContent(report, cli.link().settingsImage());
    // The members of ScreenContent are optional. One that is absent falls back to a blank view, no
    // lines or an empty value, so both output forms work with plain values from here on.
    const int view = screen.view.value_or(ScreenView::ViewBlank);
    const QStringList lines = screen.lines.value_or(QStringList());
    const QString value = screen.valueText.value_or(QString());
    // Left empty unless the view shows a unit, so the code below needs to test only for emptiness.
    const QString unit = viewShowsUnit(view) ? unitName(screen.unit.value_or(-1)) : QString();
    const bool running = St::programRunning(report);

    if (json) {
        QJsonObject shown {{"view", viewName(view)}, {"alert", screen.alert}};
        // Only the field that belongs to the view is inserted: a lines view has "lines" and no
        // "value", a value view the reverse, and the other views neither.
        if (view == ScreenView::ViewLines || view == ScreenView::ViewLinesUnit)
            shown.insert("lines", QJsonArray::fromStringList(lines));
        if (view == ScreenView::ViewValue || view == ScreenView::ViewValueUnit)
            shown.insert("value", value);
        if (!unit.isEmpty())
            shown.insert("unit", unit);
        QJsonObject object {{"mode", mode},
                            {"modeName", modeName(mode)},
                            {"screen", shown},
                            {"programRunning", running}};
        if (mode == 1) {
            object.insert("page", page);
            object.insert("pageName", pageName(page));
        }
        printJson(cli, object);
        return ExitOk;
    }
    QTextStream &out = cli.out();
    out << "mode: " << modeName(mode) << '\n';
    if (mode == 1)
        out << "page: " << pageName(page) << '\n';
    out << "screen: " << viewName(view) << (screen.alert ? " (alert)" : "") << '\n';
    // The text form trims each line and drops blank ones; the JSON keeps them as the screen
    // content holds them.
    if (view == ScreenView::ViewLines || view == ScreenView::ViewLinesUnit)
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                out << "  " << line.trimmed() << '\n';
    if (view == ScreenView::ViewValue || view == ScreenView::ViewValueUnit)
        out << "  " << value << '\n';
    if (!unit.isEmpty())
        out << "unit: " << unit << '\n';
    out << "program running: " << (running ? "yes" : "no") << '\n';
    out.flush();
    return ExitOk;
}

Work prepareStatus(Cli &, const QCommandLineParser &parser, const QStringList &)
{
    return [json = parser.isSet(JsonOption)](Cli &cli) {
        return runStatus(cli, json);
    };
}

// Every name is turned into its code before the Work is returned, so a misspelt third key stops
// the command before the first two are pressed.
Work prepareKeys(Cli &cli, const QCommandLineParser &, const QStringList &names)
{
    if (names.isEmpty())
        return cli.fail(ExitUsage,
                        QStringLiteral("keys: name at least one key (%1).")
                            .arg(KeyNames::all().join(QStringLiteral(", "))));
    QList<int> codes;
    for (const QString &name : names) {
        const std::optional<int> code = KeyNames::code(name);
        if (!code)
            return cli.fail(ExitUsage,
                            QStringLiteral("keys: no key is named \"%1\" (%2).")
                                .arg(name, KeyNames::all().join(QStringLiteral(", "))));
        // Codes and names stay index for index, which lets the Work name the key that failed by
        // the same `i`.
        codes << *code;
    }
    return [codes, names](Cli &cli) {
        // Keys go out in the order given and the loop stops at the first failure. If the third of
        // five fails, two were sent and the last two are not tried.
        for (int i = 0; i < codes.size(); ++i)
            if (!cli.link().sendButtonPress(codes[i]))
                return cli.fail(ExitFailed,
                                QStringLiteral("The key \"%1\" did not reach the VRC; the "
                                               "keys before it did.")
                                    .arg(names[i]));
        // The cast makes this return type match that of cli.fail(); a lambda without a declared
        // return type needs both to be the same.
        return int(ExitOk);
    };
}

} // namespace

QList<Command> deviceCommands()
{
    // Each entry gives the name, argument text, summary, help, need for an instrument, option hook
    // and prepare function, in that order. The list command is marked No because runList() opens
    // links of its own instead of using cli.link().
    return {
        {QStringLiteral("list"),
         QString(),
         QStringLiteral("every VRC found"),
         QStringLiteral("Lists every VRC found, one line each: path, serial number, type and "
                        "firmware version, separated by tabs."),
         NeedsInstrument::No,
         {},
         prepareList},
        {QStringLiteral("info"), QString(), QStringLiteral("identity, options and coefficients"),
         QStringLiteral("Shows the VRC's serial number, type, firmware version, key lock, sleep "
                        "timeout and its 29 calibration coefficients in kOhm."),
         NeedsInstrument::Yes, addJson, prepareInfo},
        {QStringLiteral("status"), QString(), QStringLiteral("mode, page and screen"),
         QStringLiteral("Shows the VRC's mode, page and what its screen shows."),
         NeedsInstrument::Yes, addJson, prepareStatus},
        {QStringLiteral("keys"),
         QStringLiteral("KEY..."),
         QStringLiteral("press panel keys"),
         QStringLiteral("Presses panel keys in order: 0..9, comma, start, stop, shift, range1, "
                        "range2, range3."),
         NeedsInstrument::Yes,
         {},
         prepareKeys},
    };
}
