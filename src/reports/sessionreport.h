#pragma once

#include "reports/errorchart.h"
#include "verification/previoussession.h"
#include "verification/session.h"

#include <QString>

#include <optional>

// What the report needs beyond the session: the language, and the UUT's
// previous verification for the drift. The laboratory is the one the
// session recorded: a report printed again names the same.
struct ReportContext
{
    bool russian = false; // the interface's language
    // The UUT's previous finished session, for the drift column; none when there is none.
    std::optional<VerificationSession> previous;
};

// Whether the user chose Russian for the window (as it starts: unless
// English was chosen).
bool reportsInRussian();

// The context of `session`'s report: the language chosen for the window and
// the UUT's previous verification in `history` (the bench's database, or the
// lab's record for a session of the lab's; see previousVerification()).
template<typename History>
ReportContext reportContext(History &history, const VerificationSession &session)
{
    ReportContext context;
    context.russian = reportsInRussian();
    context.previous = previousVerification(history, session);
    return context;
}

// Writes the PDF report of a finished or withdrawn session to `path` through
// saveWholeFile (common/savefile.h): whole or not at all; false with a
// sentence in *error. The texts come through the installed translator
// (contexts ReportBody, ReportWords, ErrorChart and SessionReport);
// `context.russian` sets dates and decimal commas to match. An open or
// abandoned session is refused: it is no verification to report. Needs a
// QApplication (its fonts need a GUI application).
bool writeSessionReport(const VerificationSession &session, const ReportContext &context,
                        const QString &path, QString *error);

// "<UUT serial>_<yyyy-MM-dd>_<report number>.pdf", the date the session
// finished (or started, while open) in local time, cleaned of characters a
// file system refuses and of path separators; never empty, never hidden, at
// most 255 bytes.
QString reportFileName(const VerificationSession &session);
