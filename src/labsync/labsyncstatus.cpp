/*
 * Puts a status into words: line() picks a phrase by state and adds the refused count, details()
 * gathers the next attempt, the error and a note on refusals, one to a line. `unpushed` includes
 * the refused entries, so both counts are kept apart by subtraction: 5 unpushed with 2 refused
 * reads as 3 not yet sent and 2 refused.
 */
#include "labsync/labsyncstatus.h"

#include <QLocale>

namespace {
// Gives the free functions below a tr() with a translation context of its own.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(LabSyncText)
};
} // namespace

namespace LabSyncText {

QString line(const LabSyncStatus &s)
{
    QString text;
    switch (s.state) {
    case LabSyncStatus::State::Off:
        // Returns at once, so that no refused count is added when there is no server.
        return QString();
    case LabSyncStatus::State::Connecting:
        text = Tr::tr("Results server: connecting...");
        break;
    case LabSyncStatus::State::Sending:
        text = Tr::tr("Results server: sending, %n not yet sent", nullptr, s.unpushed - s.refused);
        break;
    case LabSyncStatus::State::AllSent:
        text = Tr::tr("Results server: all sent");
        break;
    case LabSyncStatus::State::Waiting:
        // The number is left out when nothing but refused entries remains, or nothing was counted,
        // rather than saying 0 not yet sent.
        text = s.unpushed > s.refused
            ? Tr::tr("Results server not reached: %n not yet sent", nullptr, s.unpushed - s.refused)
            : Tr::tr("Results server not reached");
        break;
    case LabSyncStatus::State::NotAnswering:
        text = s.unpushed > s.refused ? Tr::tr("Results server does not answer: %n not yet sent",
                                               nullptr, s.unpushed - s.refused)
                                      : Tr::tr("Results server does not answer");
        break;
    }
    if (s.refused > 0)
        text += Tr::tr("; %n refused by the server", nullptr, s.refused);
    return text;
}

QString details(const LabSyncStatus &s)
{
    QStringList lines;
    // nextTry is kept in UTC and shown as local time of day, without the date.
    if (s.state == LabSyncStatus::State::Waiting && s.nextTry.isValid())
        lines << Tr::tr("Next attempt at %1.")
                     .arg(QLocale().toString(s.nextTry.toLocalTime().time(), QLocale::ShortFormat));
    if (!s.error.isEmpty())
        lines << s.error;
    if (s.refused > 0)
        lines << Tr::tr("A refused session differs from the one the server holds under its id; "
                        "it stays in this bench's results database.");
    return lines.join(u'\n');
}

} // namespace LabSyncText
