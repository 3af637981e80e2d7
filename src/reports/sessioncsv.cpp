#include "reports/sessioncsv.h"

#include "reports/reportnumber.h"
#include "verification/decimaltext.h"
#include "verification/pointtext.h"
#include "verification/tolerance.h"

#include <QStringList>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// RFC 4180: a field with a separator, a quote or a line end is quoted and
// its quotes doubled; blanks at either end are kept by quoting too, and so
// is a tab, which a spreadsheet's import may take for a separator.
QString quoted(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r') && !text.contains(u'\t') && text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A minus, digits and at most one decimal point or comma: a number, never a
// formula, whoever wrote it.
bool isPlainNumber(const QString &text)
{
    bool digits = false;
    bool separator = false;
    for (qsizetype i = text.startsWith(u'-') ? 1 : 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if ((c == u'.' || c == u',') && !separator)
            separator = true;
        else
            return false;
    }
    return digits;
}

// Every field goes through here, so that no column can carry a formula:
// text that a spreadsheet would run ("=HYPERLINK(...)" as a customer's name)
// is kept as text by a leading apostrophe; a negative number stays a number.
QString field(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !isPlainNumber(text))
        return quoted(u'\'' + text);
    return quoted(text);
}

QString timeText(const QDateTime &utc)
{
    return utc.isValid() ? utc.toUTC().toString(TimeFormat) : QString();
}

// The typed digits with a decimal point, whichever separator was typed.
QString readingText(const QString &typed)
{
    if (readDecimal(typed, Tolerance::MaxReadingLength))
        return QString(typed).replace(u',', u'.');
    return typed;
}

// A number typed by the operator with a decimal point; text that is no
// number is kept as typed.
QString typedNumber(const QString &typed)
{
    const QString number = PointText::typedDecimal(typed);
    return number.isEmpty() ? typed : number;
}

QString verdictText(const QList<VerificationPoint> &points)
{
    switch (verdict(points)) {
    case Verdict::Pass:
        return QStringLiteral("pass");
    case Verdict::Fail:
        return QStringLiteral("fail");
    case Verdict::NoPoints:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

QByteArray sessionCsv(const VerificationSession &s)
{
    QStringList lines;
    const auto identity = [&](const char *what, const QString &value) {
        lines.append(QStringLiteral("# ") + QLatin1String(what) + u',' + field(value));
    };
    identity("Report", reportNumber(s.id));
    identity("Session", s.id.toString(QUuid::WithoutBraces));
    identity("State", stateName(s.state));
    identity("Verdict", verdictText(s.points));
    identity("Laboratory", s.labName);
    identity("Laboratory address", s.labAddress ? *s.labAddress : QStringLiteral("not recorded"));
    identity("Customer", s.customer);
    identity("UUT model", s.uutModel);
    identity("UUT serial number", s.uutSerial);
    identity("Operator", s.operatorName);
    identity("Started (UTC)", timeText(s.startedUtc));
    identity("Finished (UTC)", timeText(s.finishedUtc));
    identity("Temperature (C)", typedNumber(s.temperatureC));
    identity("Temperature as typed", s.temperatureC);
    identity("Relative humidity (%)", typedNumber(s.humidityPercent));
    identity("Relative humidity as typed", s.humidityPercent);
    identity("Tolerance (% of reading)", typedNumber(s.tolerancePercent));
    identity("Tolerance as typed", s.tolerancePercent);
    identity("Tolerance (digits)", QString::number(s.toleranceDigits));
    identity("Reference", s.vrcDesignation);
    identity("Reference serial number", QString::number(s.vrcSerial));
    identity("Reference firmware", s.vrcFirmware);
    identity("Reference settings byte sum", QString::number(s.vrcImageSum));
    identity("Reference expanded uncertainty (%; k = 2)", typedNumber(s.uncertaintyPercent));
    identity("Reference expanded uncertainty as typed", s.uncertaintyPercent);
    identity(
        "Method",
        s.isManual()
            ? QStringLiteral("manual")
            : QStringLiteral("program P%1 %2").arg(s.programSlot).arg(s.programName.trimmed()));
    identity("Decision rule", s.decisionRule);
    for (const SessionEvent &e : s.events)
        identity("Taken up again (UTC)", timeText(e.atUtc) + u' ' + e.detail);
    if (s.state == SessionState::Withdrawn) {
        identity("Withdrawn (UTC)", timeText(s.withdrawnUtc));
        identity("Withdrawal reason", s.withdrawalReason);
    }

    lines.append(QStringLiteral("number,voltageV,nominalOhm,reading,unit,readingOhm,errorPercent,"
                                "limitPercent,pass,struck,takenUtc,readingTyped,source,"
                                "programSlot,programName,struckUtc,struckBy,struckReason"));
    const QString yes = QStringLiteral("true");
    const QString no = QStringLiteral("false");
    for (const VerificationPoint &p : s.points) {
        const QStringList fields = {
            QString::number(p.number),
            p.voltageV ? QString::number(*p.voltageV) : QString(),
            PointText::scaledDecimal(quint64(std::max<qint64>(p.nominal10k, 0)), 4),
            readingText(p.readingText),
            PointText::unitSymbol(p.readingUnitPower),
            PointText::readingOhmsText(p.readingText, p.readingUnitPower),
            PointText::percentDecimal(p.errorPercent),
            PointText::percentDecimal(p.limitPercent),
            p.pass ? yes : no,
            p.struck ? yes : no,
            timeText(p.takenUtc),
            p.readingText,
            sourceName(p.source),
            p.source == PointSource::Program ? QString::number(p.programSlot) : QString(),
            p.source == PointSource::Program ? p.programName : QString(),
            timeText(p.struckUtc),
            p.struckBy,
            p.struckReason,
        };
        QStringList cells;
        for (const QString &f : fields)
            cells.append(field(f));
        lines.append(cells.join(u','));
    }
    // A byte-order mark: without it a spreadsheet takes UTF-8 for the
    // system's 8-bit code page and garbles Cyrillic names.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8()
        + QByteArrayLiteral("\r\n");
}
